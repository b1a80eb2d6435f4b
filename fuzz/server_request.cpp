// Any bytes as what a client sends the check-in server: the request reader, fed in pieces as the
// network would cut them, must stay within its limits and end in a request or a refusal; a request
// it gives must be one it would read back the same way, and its form and headers must read calmly.
// Input: a byte that sets the piece size, then the bytes sent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "base/UrlEncoding.h"
#include "online/HttpRequestReader.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

constexpr HttpReadLimits kLimits{1024, 16, 2048};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    HttpRequestReader reader(kLimits);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::string_view part = bytes.substr(offset, piece);
        const std::size_t used = reader.feed(part);
        Check(used <= part.size());
        offset += used;
        const auto state = reader.state();
        if (state == HttpRequestReader::State::done || state == HttpRequestReader::State::failed)
            break;
        Check(used == part.size()); // a reader still reading takes everything it is given
    }
    const HttpRequest& r = reader.request();
    Check(r.body.size() <= kLimits.maxBodyBytes);
    Check(r.headers.size() <= kLimits.maxHeaders);
    if (reader.state() == HttpRequestReader::State::failed) {
        const int s = reader.errorStatus();
        Check(s == 400 || s == 413 || s == 431 || s == 501 || s == 505);
        return 0;
    }
    if (reader.state() != HttpRequestReader::State::done)
        return 0;
    Check(!r.method.empty() && !r.target.empty());
    for (const auto& [name, value] : r.headers) {
        Check(!name.empty());
        for (char c : name)
            Check(!(c >= 'A' && c <= 'Z'));
    }
    (void)r.keepAlive();
    (void)r.path();

    // The same request fed whole is read the same way: the pieces never change the result.
    HttpRequestReader whole(kLimits);
    const std::size_t used = whole.feed(bytes.substr(0, offset));
    Check(used == offset);
    Check(whole.state() == HttpRequestReader::State::done);
    Check(whole.request().method == r.method && whole.request().target == r.target);
    Check(whole.request().headers == r.headers && whole.request().body == r.body);

    // The body as the server reads a form: a parsed form encodes back to fields that parse alike.
    if (const auto form = ParseForm(r.body)) {
        std::string again;
        for (const auto& [k, v] : *form)
            again += (again.empty() ? "" : "&") + UrlEncode(k) + "=" + UrlEncode(v);
        const auto reparsed = ParseForm(again);
        Check(reparsed && *reparsed == *form);
    }
    return 0;
}
