#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/MainQueue.h"

namespace engine {

enum class HttpMethod { Get, Post };

// Statuses of requests that got no HTTP answer. Negative, so they can never be mistaken for a
// status a server sent.
constexpr int kHttpCouldNotConnect = -1; // refused, or no route to the host
constexpr int kHttpTimedOut = -2;        // the whole exchange took longer than the request allows
constexpr int kHttpHostNotFound = -3;    // the name did not resolve
constexpr int kHttpTransportError = -4;  // anything else: TLS, a reset, a malformed URL, a scheme not allowed
constexpr int kHttpBodyTooLarge = -5;    // the body grew past the request's limit

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;                  // http:// or https:// only
    std::vector<std::string> headers; // whole lines, "name: value", sent as given
    std::string body;                 // sent with Post
    std::string tag;                  // handed back untouched in the response
    double timeoutSeconds = 10.0;     // for the whole exchange, connecting included
    std::size_t maxBodyBytes = 0;     // 0: no limit
};

struct HttpResponse {
    int status = 0;      // the HTTP status, or one of the negative statuses above
    std::string tag;     // the request's tag
    std::string headers; // raw header bytes of the final answer, status line included
    std::string body;    // the body bytes as they came, never decoded
    std::string error;   // why there was no answer, for the log; empty when there was one

    bool answered() const { return status > 0; }
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

// The engine's asynchronous HTTP client: requests run on one worker thread (many at once), and
// each completion runs on the game thread through the queue it was given. Redirects are not
// followed and nothing is decoded: the caller sees the answer as the server sent it.
class HttpClient {
  public:
    explicit HttpClient(MainQueue& queue = MainQueue::Shared());
    // Stops the worker. Requests still running are dropped, and completions already queued but not
    // yet run are skipped, so no completion runs after the client is gone.
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Game thread. Every request gets exactly one completion while the client lives; an empty
    // completion is allowed and the answer is then dropped.
    void Send(HttpRequest request, HttpCompletion done);

    // Requests sent whose completion has not been queued yet.
    std::size_t InFlight() const;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace engine
