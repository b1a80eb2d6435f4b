/*
 * Translates between the online features' requests and answers and the engine's HTTP client.
 * send() copies a request into the engine's form and wraps its callback so that each raw answer
 * arrives with parsed headers; the body stays encoded until getBody() is called.
 */
#include "online/EzHttp.h"

#include "online/ZlibUtil.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

EzHttpRequest::EzHttpRequest(engine::HttpMethod type) : type_(type) {
    // A default that setHeaderValue() can replace; getBody() undoes this coding.
    headers_["accept-encoding"] = "deflate";
}

void EzHttpRequest::setHeaderValue(const char* name, const char* value) {
    if (!name || !value)
        return;
    // Lower-casing the key makes "Content-Type" and "content-type" one entry, where the last value
    // set wins.
    headers_[Lower(name)] = value;
}

std::vector<std::string> EzHttpRequest::getHeadersRawString() const {
    std::vector<std::string> lines;
    lines.reserve(headers_.size());
    for (const auto& [name, value] : headers_)
        lines.push_back(name + ": " + value);
    return lines;
}

void EzHttp::send(const EzHttpRequest& request) {
    engine::HttpRequest r;
    r.method = request.type();
    r.url = request.url();
    r.headers = request.getHeadersRawString();
    r.body = request.body();
    r.tag = request.tag();
    r.timeoutSeconds = request.timeout();
    r.maxBodyBytes = request.maxBodyBytes();
    engine::HttpCompletion done;
    // The completion holds its own copy of the callback, since the request may be gone when the
    // answer comes: CheckinManager::checkin() passes a local one.
    if (const EzRespCallback& callback = request.getEzRespCallback())
        // Headers are parsed from each answer's own bytes on every completion: nothing is cached
        // between answers, so no answer can be read with another's headers.
        done = [callback](const engine::HttpResponse& raw) {
            EzHttpResponse resp;
            resp.status = raw.status;
            resp.tag = raw.tag;
            resp.headers.parseHeaders(raw.headers);
            resp.data = raw.body;
            resp.error = raw.error;
            callback(resp);
        };
    client_.Send(std::move(r), std::move(done));
}

std::string EzHttp::getRespHeaderValue(const EzHttpResponse& response, const char* name) {
    return name ? response.headers.getHeaderValue(name) : std::string();
}

std::string EzHttp::getBody(const EzHttpResponse& response) {
    const std::string enc = Lower(response.headers.getHeaderValue("content-encoding"));
    std::string decoded;
    // The whole header value must match, so a list such as "gzip, deflate" takes neither branch
    // and the body is returned as received.
    if (enc == "gzip" && ZlibUtil::gzipUncompress(response.data, decoded))
        return decoded;
    if (enc == "deflate" && ZlibUtil::inflateUncompress(response.data, decoded))
        return decoded;
    return response.data;
}
