/*
 * Codes whole byte strings in memory with zlib, in the gzip or the zlib wrapper. The public
 * methods just choose the window value. Compress makes a single deflate call into a buffer sized
 * for the worst case, while Uncompress loops over a growing one because the final size is unknown.
 * Both work in a local buffer and swap it into out on success.
 */
#include "online/ZlibUtil.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// zlib takes 16 added to the window bits as a request for the gzip wrapper: 15 + 16 = 31.
constexpr int kGzipWindow = 31; // 15 bits of window, gzip wrapper
constexpr int kZlibWindow = 15; // 15 bits of window, zlib wrapper

bool Compress(std::string_view in, std::string& out, int windowBits) {
    // Empty input gives empty output with no header or trailer, and Uncompress accepts that in
    // return.
    if (in.empty()) {
        out.clear();
        return true;
    }
    // avail_in is a uInt, so a larger size would be cut short by the cast.
    if (in.size() > UINT_MAX)
        return false;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::string buf(deflateBound(&zs, static_cast<uLong>(in.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(buf.data());
    zs.avail_out = static_cast<uInt>(buf.size());
    const int ret = deflate(&zs, Z_FINISH);
    buf.resize(zs.total_out);
    deflateEnd(&zs);
    if (ret != Z_STREAM_END)
        return false;
    out.swap(buf);
    return true;
}

// Grows the buffer by doubling, up to one byte past the limit so a stream that produces exactly
// maxOut bytes is told apart from one that produces more.
bool Uncompress(std::string_view in, std::string& out, std::size_t maxOut, int windowBits) {
    if (in.empty()) {
        out.clear();
        return true;
    }
    if (in.size() > UINT_MAX)
        return false;
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return false;
    // Adding one to SIZE_MAX would wrap to 0 and leave no buffer at all.
    const std::size_t ceiling = maxOut < SIZE_MAX ? maxOut + 1 : maxOut;
    std::string buf(std::min(ceiling, std::max<std::size_t>(in.size() * 2, 256)), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    bool ok = false;
    for (;;) {
        std::size_t produced = zs.total_out;
        if (produced > maxOut)
            break;
        // Grows when the buffer is full: 100 input bytes with a maxOut of 300 start at 256 and go
        // to 301, not 512.
        if (produced == buf.size())
            buf.resize(std::min(ceiling, buf.size() * 2));
        const std::size_t room = std::min<std::size_t>(buf.size() - produced, UINT_MAX);
        // Set afresh each round, because resize may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef*>(buf.data() + produced);
        zs.avail_out = static_cast<uInt>(room);
        const int ret = inflate(&zs, Z_NO_FLUSH);
        if (ret == Z_STREAM_END) {
            // The stream may end on the one extra byte, so the limit is tested here as well.
            ok = zs.total_out <= maxOut;
            break;
        }
        // Z_BUF_ERROR with room left means the input ran out before the stream's end: truncated.
        if (ret != Z_OK && !(ret == Z_BUF_ERROR && zs.avail_out == 0))
            break;
    }
    const std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (!ok)
        return false;
    buf.resize(produced);
    out.swap(buf);
    return true;
}

} // namespace

bool ZlibUtil::gzipCompress(std::string_view in, std::string& out) {
    return Compress(in, out, kGzipWindow);
}

bool ZlibUtil::deflateCompress(std::string_view in, std::string& out) {
    return Compress(in, out, kZlibWindow);
}

bool ZlibUtil::gzipUncompress(std::string_view in, std::string& out, std::size_t maxOut) {
    return Uncompress(in, out, maxOut, kGzipWindow);
}

bool ZlibUtil::inflateUncompress(std::string_view in, std::string& out, std::size_t maxOut) {
    return Uncompress(in, out, maxOut, kZlibWindow);
}
