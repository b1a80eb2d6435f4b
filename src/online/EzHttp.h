#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/http/HttpClient.h"
#include "online/HTTPResponse.h"

// One answer as the online features see it: the engine's status, the headers parsed from this
// answer's own bytes, and the body as it came.
struct EzHttpResponse {
    int status = 0; // the HTTP status, or one of the engine's negative statuses
    std::string tag;
    HTTPResponse headers;
    std::string data; // the body, not decoded: EzHttp::getBody decodes it
    std::string error;
};

using EzRespCallback = std::function<void(const EzHttpResponse&)>;

// A request with its headers as a name → value map (names in lower case) and its own completion.
class EzHttpRequest {
  public:
    explicit EzHttpRequest(engine::HttpMethod type);

    void setHeaderValue(const char* name, const char* value);
    // "name: value", one a header, in name order.
    std::vector<std::string> getHeadersRawString() const;

    void setEzRespCallback(EzRespCallback callback) { callback_ = std::move(callback); }
    const EzRespCallback& getEzRespCallback() const { return callback_; }

    engine::HttpMethod type() const { return type_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& body() const { return body_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& tag() const { return tag_; }
    void setTimeout(double seconds) { timeout_ = seconds; }
    double timeout() const { return timeout_; }
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }

  private:
    engine::HttpMethod type_;
    std::map<std::string, std::string> headers_;
    EzRespCallback callback_;
    std::string url_, body_, tag_;
    double timeout_ = 15.0;
    std::size_t maxBodyBytes_ = 0;
};

// Sends requests through the engine's client and hands each answer, headers parsed, to the
// request's callback on the game thread.
class EzHttp {
  public:
    explicit EzHttp(engine::HttpClient& client) : client_(client) {}

    // A request without a callback is still sent; its answer is dropped.
    void send(const EzHttpRequest& request);

    static std::string getRespHeaderValue(const EzHttpResponse& response, const char* name);

    // The body decoded by its content-encoding (gzip or deflate, any letter case); a body that
    // does not decode, or would decode past ZlibUtil's limit, comes back as it was received.
    static std::string getBody(const EzHttpResponse& response);

  private:
    engine::HttpClient& client_;
};
