// Header blocks as a server might send them: parsing must end, never read past the bytes, and
// every header it keeps must be found again by its own name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Log.h"
#include "online/EzHttp.h"
#include "online/HTTPResponse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const HTTPResponse r(raw);
    for (const auto& [name, value] : r.headers()) {
        if (name.find(':') != std::string::npos || name.find_first_of("\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            abort();
        if (r.getHeaderValue(name) != value)
            abort();
    }
    EzHttpResponse resp;
    resp.status = 200;
    resp.headers = r;
    resp.data = std::string(raw);
    (void)EzHttp::getBody(resp);
    return 0;
}
