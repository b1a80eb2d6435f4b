#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One-shot gzip and zlib coding of byte strings. Each returns whether it succeeded; on failure the
// output is left as it was.
struct ZlibUtil {
    // The most a decoder will produce: a check-in answer is a few hundred bytes, and a small
    // compressed body must not be able to claim unbounded memory.
    static constexpr std::size_t kMaxDecodedBytes = std::size_t(1) << 20;

    static bool gzipCompress(std::string_view in, std::string& out);
    static bool deflateCompress(std::string_view in, std::string& out);

    // Succeed only on a complete stream whose output fits in maxOut bytes; empty input gives empty
    // output. Bytes after the end of the stream are ignored.
    static bool gzipUncompress(std::string_view in, std::string& out, std::size_t maxOut = kMaxDecodedBytes);
    static bool inflateUncompress(std::string_view in, std::string& out, std::size_t maxOut = kMaxDecodedBytes);
};
