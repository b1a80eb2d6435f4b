// The settings cipher and the file format it freezes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/store/BuildSettings.h"
#include "data/store/JsonConfigMan.h"
#include "data/store/JsonText.h"
#include "data/store/SettingsCipher.h"

namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KB_FIXTURES_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Code(std::string& bytes, const std::string& key) {
    FuckCode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), key.data(), key.size());
}

} // namespace

// golden_settings.bin was made from golden_settings.json by a separate script that follows the
// cipher's description step by step, under the shipped key and table. If this fails, existing
// saves no longer load: restore the key, the table or the cipher, never the fixture.
TEST(SettingsCipher, GoldenVectorFreezesTheFileFormat) {
    const std::string plain = ReadFixture("golden_settings.json");
    const std::string cipher = ReadFixture("golden_settings.bin");
    ASSERT_GT(plain.size(), 256u) << "the vector must reach every table cell and wrap around";
    ASSERT_EQ(plain.size(), cipher.size());
    ASSERT_EQ(BuildSettings::settingsKey(), "Hq8!nTz4&uWy");

    std::string bytes = plain;
    const std::string key(BuildSettings::settingsKey());
    FuckEncode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), key.data(), key.size());
    EXPECT_TRUE(bytes == cipher) << "enciphering the golden document changed";

    // The writer's form is part of the format too: the document re-serialises to the same bytes.
    Json::Value doc;
    ASSERT_TRUE(JsonText::parse(plain, doc));
    EXPECT_EQ(JsonText::writeCompact(doc), plain);
    EXPECT_TRUE(JsonConfigMan::encodeDocument(doc, key) == cipher);

    Json::Value decoded;
    ASSERT_TRUE(JsonConfigMan::decodeDocument(cipher, key, decoded));
    EXPECT_EQ(decoded, doc);
    EXPECT_EQ(decoded["KEY9000"].asString(), "K\xc3\xa4se \xe2\x9a\xbd");
}

TEST(SettingsCipher, RoundTripsRandomBuffersUnderRandomKeys) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 511u, 1100u}) {
        for (int k = 0; k < 8; ++k) {
            std::string key(1 + static_cast<size_t>(k) * 3, '\0');
            for (char& c : key)
                c = static_cast<char>(byte(rng)); // high bytes included: the table math must stay unsigned
            std::string original(length, '\0');
            for (char& c : original)
                c = static_cast<char>(byte(rng));
            std::string bytes = original;
            Code(bytes, key);
            if (length >= 64) {
                EXPECT_NE(bytes, original) << "length " << length;
            }
            Code(bytes, key);
            EXPECT_EQ(bytes, original) << "length " << length << " key length " << key.size();
        }
    }
}

TEST(SettingsCipher, TableIsAPermutationAndRepeatsEvery256Bytes) {
    for (const std::string& key : {std::string("Hq8!nTz4&uWy"), std::string("\xff\x80\x01\x7f", 4), std::string()}) {
        CipherTable table;
        GetCypher(key.data(), key.size(), table);
        std::vector<uint8_t> sorted(table.begin(), table.end());
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(sorted[static_cast<size_t>(i)], i) << "the shuffle only exchanges cells";

        std::string zeros(600, '\0');
        Code(zeros, key);
        for (size_t i = 0; i + 256 < zeros.size(); ++i)
            ASSERT_EQ(zeros[i], zeros[i + 256]) << "byte " << i + 256 << " must use the cell of byte " << i;
        EXPECT_EQ(static_cast<uint8_t>(zeros[5]), table[5]);
    }
}

TEST(SettingsCipher, AnotherKeyCannotReadTheFile) {
    Json::Value doc(Json::objectValue);
    doc["KEY4000"] = 100.0;
    const std::string bytes = JsonConfigMan::encodeDocument(doc, "Hq8!nTz4&uWy");
    Json::Value out;
    EXPECT_TRUE(JsonConfigMan::decodeDocument(bytes, "Hq8!nTz4&uWy", out));
    EXPECT_FALSE(JsonConfigMan::decodeDocument(bytes, "Hq8!nTz4&uWz", out));
    EXPECT_TRUE(out.isObject() && out.empty());
}
