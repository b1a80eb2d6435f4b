/*
 * Checks the gzip and zlib codecs by round trip, by damaged input and by output limit, then the
 * decoding of an HTTP body by its Content-Encoding header. The codec tests run one set of checks
 * over both wrappers through a table of function pointers. Failed decoding must leave the output
 * string alone, which shows because the tests fill it beforehand. At the HTTP level a failure
 * shows differently: the body comes back as received.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/EzHttp.h"
#include "online/ZlibUtil.h"

namespace {

// Builds exactly n repeatable bytes, cutting the last word if needed. The numbers run 0, 919, 838,
// 757 and so on, so the text compresses well without being one repeated phrase.
std::string Text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += "check-in " + std::to_string(i * 7919 % 1000) + " ";
    s.resize(n);
    return s;
}

using Codec = bool (*)(std::string_view, std::string&);
using Decoder = bool (*)(std::string_view, std::string&, std::size_t);

// The two function types differ because decoding takes a limit on the output size as its last
// argument.
struct Pair {
    const char* name;
    Codec compress;
    Decoder uncompress;
};
const Pair kPairs[] = {{"gzip", ZlibUtil::gzipCompress, ZlibUtil::gzipUncompress},
                       {"zlib", ZlibUtil::deflateCompress, ZlibUtil::inflateUncompress}};

} // namespace

TEST(ZlibUtil, RoundTripsAndGrowsPastTheInputSize) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        // One byte packs into more than it holds, because of the wrapper, while 200000 repetitive
        // bytes unpack into far more than came in. Neither direction can size its buffer by the
        // input alone.
        for (std::size_t n : {std::size_t(1), std::size_t(300), std::size_t(200000)}) {
            const std::string plain = Text(n);
            std::string packed, back;
            ASSERT_TRUE(p.compress(plain, packed));
            ASSERT_TRUE(p.uncompress(packed, back, ZlibUtil::kMaxDecodedBytes));
            EXPECT_EQ(back, plain);
        }
        // Empty input is a success with empty output both ways, so compressing nothing yields no
        // header or trailer. The old text shows that the output is really cleared.
        std::string out = "old";
        EXPECT_TRUE(p.compress("", out));
        EXPECT_EQ(out, "");
        out = "old";
        EXPECT_TRUE(p.uncompress("", out, ZlibUtil::kMaxDecodedBytes));
        EXPECT_EQ(out, "");
    }
}

TEST(ZlibUtil, FailsOnTruncatedCorruptOrForeignStreams) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        const std::string plain = Text(5000);
        std::string packed;
        ASSERT_TRUE(p.compress(plain, packed));
        std::string corrupt = packed;
        // XOR with a non-zero value is sure to change the byte, whatever the compressor put there.
        corrupt[corrupt.size() / 2] ^= 0x55;
        std::string trailerFlipped = packed;
        // In gzip the last byte belongs to the length, in zlib to the Adler-32 checksum, so one
        // flip tests a different check in each.
        trailerFlipped.back() ^= 1; // the checksum or length at the end

        // With just the last byte missing, the whole text may already be decoded; the stream still
        // counts as unfinished and must fail.
        for (const std::string& bad : {packed.substr(0, packed.size() / 2), packed.substr(0, packed.size() - 1),
                                       packed.substr(0, 1), corrupt, trailerFlipped, std::string("plain text")}) {
            std::string out = "untouched";
            EXPECT_FALSE(p.uncompress(bad, out, ZlibUtil::kMaxDecodedBytes)) << bad.size();
            EXPECT_EQ(out, "untouched");
        }
        // Bytes after a complete stream are ignored.
        std::string out;
        EXPECT_TRUE(p.uncompress(packed + "tail", out, ZlibUtil::kMaxDecodedBytes));
        EXPECT_EQ(out, plain);
    }
    // Each wrapper is its own: a gzip stream is not a zlib one and back.
    std::string gz, zl, out;
    ASSERT_TRUE(ZlibUtil::gzipCompress("abc", gz));
    ASSERT_TRUE(ZlibUtil::deflateCompress("abc", zl));
    // A gzip stream starts with the bytes 1F 8B, which do not form a valid zlib header.
    EXPECT_FALSE(ZlibUtil::inflateUncompress(gz, out));
    EXPECT_FALSE(ZlibUtil::gzipUncompress(zl, out));
}

TEST(ZlibUtil, OutputIsCappedExactlyAtTheLimit) {
    // 8 MiB of zeros pack into a few kilobytes: a small answer must not claim that much memory.
    const std::string bomb(8u << 20, '\0');
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        std::string packed, out = "untouched";
        ASSERT_TRUE(p.compress(bomb, packed));
        // 65536 bytes is 1/128 of the 8388608 that went in.
        EXPECT_LT(packed.size(), 64u * 1024u);
        // This holds only while kMaxDecodedBytes is below 8388608; raising the limit that far
        // needs a larger input here.
        EXPECT_FALSE(p.uncompress(packed, out, ZlibUtil::kMaxDecodedBytes));
        EXPECT_EQ(out, "untouched");

        const std::string exact(1000, 'x');
        ASSERT_TRUE(p.compress(exact, packed));
        // The limit is inclusive: 1000 bytes fit a limit of 1000 and fail at 999.
        EXPECT_TRUE(p.uncompress(packed, out, 1000));
        EXPECT_EQ(out, exact);
        EXPECT_FALSE(p.uncompress(packed, out, 999));
    }
}

TEST(EzHttp, BodiesDecodeByTheirContentEncodingInAnyCase) {
    const std::string plain = R"({"content":"e30=","signature":""})";
    std::string gz, zl;
    ASSERT_TRUE(ZlibUtil::gzipCompress(plain, gz));
    ASSERT_TRUE(ZlibUtil::deflateCompress(plain, zl));
    struct Case {
        const char* headers;
        std::string body;
        std::string expected;
    };
    // The Deflate row carries a zlib-wrapped stream, which is what HTTP means by that encoding,
    // not bare deflate data.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", gz, plain},
        {"HTTP/1.1 200 OK\r\nCONTENT-ENCODING: GZIP\r\n\r\n", gz, plain},
        {"HTTP/1.1 200 OK\r\ncontent-encoding: Deflate\r\n\r\n", zl, plain},
        {"HTTP/1.1 200 OK\r\n\r\n", gz, gz},                           // no encoding: as received
        {"HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\n", gz, gz},   // unknown encoding
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", zl, zl}, // wrong wrapper: as received
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", gz.substr(0, 20), gz.substr(0, 20)}, // truncated
    };
    for (const Case& c : cases) {
        EzHttpResponse r;
        r.status = 200;
        r.headers.parseHeaders(c.headers);
        r.data = c.body;
        // The result alone does not say whether decoding worked, since a body that fails to decode
        // is handed back unchanged.
        EXPECT_EQ(EzHttp::getBody(r), c.expected) << c.headers;
    }
}
