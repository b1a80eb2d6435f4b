/*
 * Pins down how a request body is made from a field map: the values are hashed in key order with
 * the salt at the end, the digest goes into the map as "hash", and the map is written out as a
 * form-encoded query string. Fixed vectors cover signing and encoding; repeated draws cover the
 * sequence numbers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "online/Md5.h"
#include "online/RequestUtil.h"

TEST(RequestUtil, TheWorkedVectorSignsAndEncodesInKeyOrder) {
    std::map<std::string, std::string> fields = {
        {"did", "abc"},         {"os", "100"}, {"osver", "Linux 6.1"}, {"gamever", "1.0.0"},
        {"channel", "android"}, {"seq", "0"},  {"sig", "desktop"},
    };
    // The caller's map is changed by this call: it gains the "hash" entry read on the next line.
    const std::string body = RequestUtil::generateReqString(fields, "TESTSALT1234567");
    EXPECT_EQ(fields.at("hash"), "c041eca7d7a11a7f5255de53464665ca");
    EXPECT_EQ(body, "channel=android&did=abc&gamever=1.0.0&hash=c041eca7d7a11a7f5255de53464665ca&os=100&"
                    "osver=Linux+6.1&seq=0&sig=desktop");
    // Signing again replaces the hash rather than hashing it in.
    EXPECT_EQ(RequestUtil::generateReqString(fields, "TESTSALT1234567"), body);
    // Values are hashed before encoding; the salt changes everything.
    fields["osver"] = "a/b";
    const std::string other = RequestUtil::generateReqString(fields, "OTHERSALT123456");
    EXPECT_NE(other.find("osver=a%2Fb&"), std::string::npos);
    // Keys run channel, did, gamever, os, osver, seq, sig, so the hashed text is android, abc,
    // 1.0.0, 100, a/b, 0, desktop and then the salt. The old hash is left out.
    EXPECT_EQ(fields.at("hash"), MD5("androidabc1.0.0100a/b0desktopOTHERSALT123456").hexdigest());
}

TEST(RequestUtil, QueryStringsOfSmallMaps) {
    EXPECT_EQ(RequestUtil::buildQueryString({}), "");
    EXPECT_EQ(RequestUtil::buildQueryString({{"a b", "c&d"}}), "a+b=c%26d");
    // Byte order of keys: upper case before lower case, and a byte >= 0x80 after both.
    EXPECT_EQ(RequestUtil::buildQueryString({{"b", "1"}, {"B", "2"}, {"\xc3\xa4", "3"}}), "B=2&b=1&%C3%A4=3");
}

TEST(RequestUtil, SequenceNumbersAreFreshDecimalNumbersADoubleHoldsExactly) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string s = RequestUtil::generateSequenceNumber();
        ASSERT_FALSE(s.empty());
        // 2^53 is 9007199254740992, which has 16 digits. The bound also keeps stoull below from
        // overflowing.
        ASSERT_LE(s.size(), 16u);
        ASSERT_NE(s[0], '0');
        ASSERT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
        const unsigned long long n = std::stoull(s);
        ASSERT_LT(n, 1ull << 53);
        ASSERT_EQ(static_cast<unsigned long long>(static_cast<double>(n)), n);
        seen.insert(s);
    }
    // The set drops repeats, so a full count means no number came twice.
    EXPECT_EQ(seen.size(), 2000u);
}
