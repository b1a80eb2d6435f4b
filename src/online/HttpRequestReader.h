#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP/1.x request as the check-in server reads it.
struct HttpRequest {
    std::string method;
    std::string target;                                       // as sent, query included
    int minorVersion = 1;                                     // HTTP/1.0 or HTTP/1.1
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case, in the order sent
    std::string body;                                         // de-chunked

    // The first header of that name (lower case), or nullptr.
    const std::string* header(std::string_view lowerName) const;
    // The target without its query.
    std::string_view path() const;
    // Whether the client lets the connection live after the answer.
    bool keepAlive() const;
};

struct HttpReadLimits {
    std::size_t maxHeadBytes = 8 * 1024; // request line, headers and chunk trailers together
    std::size_t maxHeaders = 64;
    std::size_t maxBodyBytes = 16 * 1024; // counted as the bytes arrive, chunked or not
};

// Reads one request from bytes as they arrive, never holding more than the limits allow: a body
// announced or grown past its cap fails at once with 413, before the rest is read.
class HttpRequestReader {
  public:
    enum class State { head, body, done, failed };

    explicit HttpRequestReader(HttpReadLimits limits = {}) : limits_(limits) {}

    // Takes bytes; returns how many belong to this request (the rest is the next one's on a
    // kept-alive connection). Takes nothing once done or failed.
    std::size_t feed(std::string_view bytes);

    State state() const { return state_; }
    bool started() const { return started_; }
    // 400, 413, 431, 501 or 505 once failed.
    int errorStatus() const { return error_; }
    // The head is read and the client waits for "100 Continue" before it sends the body.
    bool wantsContinue() const;

    const HttpRequest& request() const { return request_; }
    HttpRequest& request() { return request_; }

    void reset();

  private:
    enum class Chunk { size, data, dataEnd, trailers };

    std::size_t feedHead(std::string_view bytes);
    std::size_t feedBody(std::string_view bytes);
    std::size_t feedChunked(std::string_view bytes);
    // Collects one line (LF-ended, CR stripped) within the head budget; false while incomplete.
    bool takeLine(std::string_view bytes, std::size_t& used, std::string& line);
    bool parseRequestLine(const std::string& line);
    bool parseHeaderLine(const std::string& line);
    void headEnded();
    void fail(int status);

    HttpReadLimits limits_;
    State state_ = State::head;
    bool started_ = false;
    int error_ = 0;
    HttpRequest request_;
    std::string line_;
    std::size_t headBytes_ = 0;
    bool sawRequestLine_ = false;
    bool chunked_ = false;
    std::size_t bodyLeft_ = 0; // bytes of the current chunk, or of the whole body by length
    Chunk chunk_ = Chunk::size;
};

// The bytes of an answer: the status line, Content-Type and Content-Length, the extra headers and
// the body; "Connection: close" unless kept alive.
std::string HttpAnswer(int status, std::string_view contentType, std::string_view body, bool keepAlive,
                       const std::vector<std::pair<std::string, std::string>>& extraHeaders = {});
const char* HttpReason(int status);
