// The decoders over any bytes: gzip and zlib within their bound, Base64 with its stop rules, URL
// and form decoding. Whatever decodes must survive a round trip through the matching encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "base/UrlEncoding.h"
#include "online/Base64.h"
#include "online/ZlibUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    return 0;
}

namespace {

void Inflate(std::string_view in, std::size_t cap, bool gzip) {
    std::string out;
    const bool ok = gzip ? ZlibUtil::gzipUncompress(in, out, cap) : ZlibUtil::inflateUncompress(in, out, cap);
    if (!ok)
        return;
    if (out.size() > cap)
        abort();
    std::string packed, back;
    if (!(gzip ? ZlibUtil::gzipCompress(out, packed) : ZlibUtil::deflateCompress(out, packed)))
        abort();
    if (!(gzip ? ZlibUtil::gzipUncompress(packed, back, cap) : ZlibUtil::inflateUncompress(packed, back, cap)) ||
        back != out)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The game's bound most of the time; a small one to reach the bound's edge cheaply.
    const std::size_t cap = (mode & 8) ? 4096 : ZlibUtil::kMaxDecodedBytes;
    switch (mode & 7) {
    case 0:
        Inflate(in, cap, true);
        break;
    case 1:
        Inflate(in, cap, false);
        break;
    case 2: {
        const std::string bytes = base64_decode(in);
        if (base64_decode(base64_encode(bytes)) != bytes)
            abort();
        break;
    }
    case 3:
        if (const auto text = UrlDecode(in); text && UrlDecode(UrlEncode(*text)) != *text)
            abort();
        break;
    default:
        if (const auto form = ParseForm(in)) {
            std::string again;
            for (const auto& [k, v] : *form)
                again += (again.empty() ? "" : "&") + UrlEncode(k) + "=" + UrlEncode(v);
            if (ParseForm(again) != form)
                abort();
        }
        break;
    }
    return 0;
}
