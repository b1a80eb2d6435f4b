/*
 * Checks SmartString's number formatting and parsing, URL encoding, case changes, matching,
 * replacing and splitting. Most tests walk through pairs of input and expected text, and each
 * builds its own strings, so they don't depend on one another. Calls that change the string in
 * place have both their returned value and the stored text checked.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/SmartString.h"

TEST(SmartString, ConstructionAndFormatting) {
    EXPECT_EQ(SmartString(42).str(), "42");
    EXPECT_EQ(SmartString(-7L).str(), "-7");
    EXPECT_EQ(SmartString(2.004f).str(), "2.00");
    EXPECT_EQ(SmartString(-0.5f).str(), "-0.50");
    EXPECT_EQ(SmartString(1.5f).str(), "1.50");

    SmartString s("x=");
    // The calls chain on one string. The width of 5 pads 2.25 to "  2.2", then come "3.142" and
    // "2" with no separator, which gives the run "  2.23.1422".
    s.appendInt(-3).appendFormat(",%s,%5.1f", "y", 2.25).appendFloat(3.14159f, 3).appendFloat(2.0f, 0);
    EXPECT_EQ(s.str(), "x=-3,y,  2.23.1422");

    // Longer than the first 64-byte buffer, through several retries.
    const std::string big(1000, 'z');
    SmartString grown;
    grown.appendFormat("[%s|%s]", big.c_str(), big.c_str());
    EXPECT_EQ(grown.str(), "[" + big + "|" + big + "]");
}

// Parsing skips leading spaces, takes a sign and stops at the first character that doesn't fit;
// text without digits gives 0. An integer out of range sticks at INT_MAX or INT_MIN, while the
// double keeps its size.
TEST(SmartString, Conversions) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    for (const Case& c : std::vector<Case>{{"42", 42, 42},
                                           {"  -17abc", -17, -17},
                                           {"+8", 8, 8},
                                           {"3.9", 3, 3.9},
                                           {"abc", 0, 0},
                                           {"", 0, 0},
                                           {"99999999999", INT_MAX, 99999999999.0},
                                           {"-99999999999", INT_MIN, -99999999999.0}}) {
        EXPECT_EQ(SmartString(c.text).convertToInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(SmartString(c.text).convertToDouble(), c.asDouble) << c.text;
    }
    EXPECT_FLOAT_EQ(SmartString("0.25").convertToFloat(), 0.25f);
}

TEST(SmartString, UrlEncodeKeepsTheUnreservedAndEncodesUnsignedBytes) {
    EXPECT_EQ(SmartString("AZaz09-_.~").UrlEncode(), "AZaz09-_.~");
    EXPECT_EQ(SmartString("Linux 6.1").UrlEncode(), "Linux+6.1");
    EXPECT_EQ(SmartString("a/b+c=d&e%").UrlEncode(), "a%2Fb%2Bc%3Dd%26e%25");
    // These bytes are above 127 and would be negative in a signed char, so they must be read as
    // unsigned to give two hex digits each.
    EXPECT_EQ(SmartString("\xE4\xBD\xA0").UrlEncode(), "%E4%BD%A0");
    // The length is given because the text starts with a zero byte, which must be encoded and not
    // end the string.
    EXPECT_EQ(SmartString(std::string("\0\n", 2)).UrlEncode(), "%00%0A");
}

TEST(SmartString, CaseAndComparison) {
    SmartString s("MiXeD \xC3\x84");
    EXPECT_EQ(s.toLower(), "mixed \xC3\x84") << "ASCII letters only";
    EXPECT_EQ(s.str(), "mixed \xC3\x84");
    // toLower has already changed the string, so this starts from the lowercase text.
    EXPECT_EQ(s.toUpper(), "MIXED \xC3\x84");

    const SmartString name("Kickbrawl.JSON");
    EXPECT_TRUE(name.beginWith("Kick"));
    EXPECT_FALSE(name.beginWith("kick"));
    EXPECT_TRUE(name.beginWith("kick", false));
    EXPECT_TRUE(name.endWith(".JSON"));
    EXPECT_FALSE(name.endWith(".json"));
    EXPECT_TRUE(name.endWith(".json", false));
    // An ending longer than the text must simply not match; taking its length from the text's
    // would go below zero.
    EXPECT_FALSE(name.endWith("a much longer text than the name"));
    EXPECT_TRUE(name.beginWith(""));
    EXPECT_TRUE(name.contains("brawl"));
    EXPECT_FALSE(name.contains("Brawl"));
}

TEST(SmartString, ReplaceAllResumesAfterTheInsertedText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expect;
    };
    // Each "a" of "aaa" is replaced once, giving six letters; searching the inserted text again
    // would never end. An empty search text changes nothing.
    for (const Case& c : std::vector<Case>{{"a-b-c", "-", "--", "a--b--c"},
                                           {"aaa", "a", "aa", "aaaaaa"},
                                           {"abab", "ab", "", ""},
                                           {"line\\nnext", "\\n", "\n", "line\nnext"},
                                           {"same", "", "x", "same"},
                                           {"none", "z", "y", "none"}}) {
        SmartString s(c.text);
        EXPECT_EQ(s.replaceAll(c.from, c.to), c.expect) << c.text;
        EXPECT_EQ(s.str(), c.expect);
    }
}

// A separator closes the piece before it, so ";" gives one empty piece and empty text gives none.
TEST(SmartString, SplitKeepsEmptyPiecesButNothingAfterATrailingSeparator) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SmartString("01;05;").split(';'), (V{"01", "05"}));
    EXPECT_EQ(SmartString("01;;05").split(';'), (V{"01", "", "05"}));
    EXPECT_EQ(SmartString(";01").split(';'), (V{"", "01"}));
    EXPECT_EQ(SmartString("01").split(';'), (V{"01"}));
    EXPECT_EQ(SmartString("").split(';'), V{});
    EXPECT_EQ(SmartString(";").split(';'), (V{""}));
}
