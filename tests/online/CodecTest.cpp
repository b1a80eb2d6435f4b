#include <gtest/gtest.h>

#include <string>

#include "base/UrlEncoding.h"
#include "online/Base64.h"
#include "online/Md5.h"

TEST(Md5, Rfc1321TestSuite) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(MD5(text).hexdigest(), hex) << text;
        EXPECT_EQ(MD5(text).md5(), hex);
    }
    // Bytes past a NUL count.
    EXPECT_NE(MD5(std::string("a\0b", 3)).hexdigest(), MD5("a").hexdigest());
}

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(base64_encode(plain), coded);
        EXPECT_EQ(base64_decode(coded), plain);
    }
    // Every byte value survives the round trip, "+" and "/" included.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string coded = base64_encode(all);
    EXPECT_NE(coded.find('+'), std::string::npos);
    EXPECT_NE(coded.find('/'), std::string::npos);
    EXPECT_EQ(base64_decode(coded), all);
}

TEST(Base64, DecodingStopsAtPaddingOrAForeignCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v=YmFy", "foo"},        // the first "=" ends it, even mid-text
        {"Zm9vYg==Zm9v", "foob"},    // nothing after the padding is read
        {"Zm9v YmFy", "foo"},        // a blank is outside the alphabet
        {"Zm9vYmFy\n", "foobar"},    // so is a line break
        {"Zm9v-_8", "foo"},          // the URL-safe alphabet is not this one
        {"Zm9v\xc3\xa4YmFy", "foo"}, // nor is a non-ASCII byte
        {"Zg", "f"},                 // padding is not required
        {"Zm8", "fo"},
        {"Z", ""}, // six bits make no byte
        {"QQ==", "A"},
        {"QR==", "A"}, // leftover bits are dropped: two texts, the same bytes
        {"=", ""},
    };
    for (const auto& [coded, plain] : cases)
        EXPECT_EQ(base64_decode(coded), plain) << coded;
}

TEST(UrlEncoding, KeepsUnreservedAndEscapesEveryOtherByteInUpperCaseHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {" ", "+"},
        {"Linux 6.1", "Linux+6.1"},
        {"a/b", "a%2Fb"},
        {"+&=%", "%2B%26%3D%25"},
        {"*'()!", "%2A%27%28%29%21"},
        {"\xc3\xa4\xe4\xb8\xad", "%C3%A4%E4%B8%AD"}, // UTF-8 bytes, never sign-extended
        {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(UrlEncode(plain), coded) << coded;
        EXPECT_EQ(UrlDecode(coded), plain) << coded;
    }
    EXPECT_EQ(UrlDecode("%2f%c3%A4"), "/\xc3\xa4"); // either case of hex reads
    for (const char* bad : {"%", "%4", "a%G1", "%%41"})
        EXPECT_FALSE(UrlDecode(bad).has_value()) << bad;
}

TEST(UrlEncoding, FormBodiesParseInTheOrderSent) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ParseForm("b=2&a=x+y%2F"), (Fields{{"b", "2"}, {"a", "x y/"}}));
    EXPECT_EQ(ParseForm(""), Fields{});
    EXPECT_EQ(ParseForm("a=&=b&a=3"), (Fields{{"a", ""}, {"", "b"}, {"a", "3"}}));
    for (const char* bad : {"a", "a=1&", "a=1&&b=2", "a=%ZZ", "a%=1"})
        EXPECT_FALSE(ParseForm(bad).has_value()) << bad;
}
