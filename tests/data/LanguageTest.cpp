// The language file format, the look-up, and the game's own three language files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/LanguageUtil.h"

namespace {

// Binary mode keeps line ends as they are on disk, so the check for '\r' further down sees the
// real bytes. A file that can't be opened comes back as an empty string, not an error, so callers
// have to test for emptiness themselves.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each call starts from an empty table, so the result holds only what this content gave and
// nothing from an earlier parse.
LanguageUtil::Table Parse(std::string content) {
    LanguageUtil::Table table;
    LanguageUtil::processLangFile(content, table);
    return table;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte promises: 0xxxxxxx gives 0, 110xxxxx
        // 1, 1110xxxx 2, 11110xxx 3. A stray continuation byte or a lead from 0xF8 up gets 99 and
        // is refused below.
        size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 99;
        // The last byte of the sequence sits at i + n and must exist before the loop reads it. For
        // "\xE4\xBD", i = 0 and n = 2 with size 2, so the cut-off character fails here.
        if (n == 99 || (n > 0 && i + n >= s.size()))
            return false;
        // The shift leaves just the payload bits of the lead byte: mask 0x1F for n = 1, 0x0F for
        // 2, 0x07 for 3. E4 BD A0 runs 0x4, then 0x13D, then 0x4F60.
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // kMin[n] is the smallest code point that needs n + 1 bytes, which is how overlong forms
        // are caught: C0 80 decodes to 0, below 0x80, and is refused.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

} // namespace

TEST(LanguageFile, FormatRules) {
    struct Case {
        const char* what;
        std::string content;
        std::map<std::string, std::string> expect;
    };
    // In these literals "\\n" is a backslash and an n in the file, while "\n" ends the line. The
    // last row therefore holds a\tb\\n as typed characters: the first backslash of the pair stays
    // because a backslash follows it, and the second joins the n to make a line break.
    const std::vector<Case> cases = {
        {"plain entries", "LS_001=Hello\nLS_002=World\n", {{"LS_001", "Hello"}, {"LS_002", "World"}}},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFLS_001=Hello\n", {{"LS_001", "Hello"}}},
        {"a lone mark is an empty file", "\xEF\xBB\xBF", {}},
        {"two bytes of a mark stay", "\xEF\xBB", {}},
        {"backslash n is a line break", "LS_001=One\\nTwo\\n\n", {{"LS_001", "One\nTwo\n"}}},
        {"only the first = splits", "LS_001=a=b==c\n", {{"LS_001", "a=b==c"}}},
        {"a line ending at its first = is skipped", "LS_001=\nLS_002==\n", {{"LS_002", "="}}},
        {"a comment may contain =", "#LS_001=commented\nLS_002=kept\n", {{"LS_002", "kept"}}},
        {"a line without = is skipped", "just words\nLS_002=kept\n", {{"LS_002", "kept"}}},
        {"empty lines are skipped", "\n\nLS_001=x\n\n", {{"LS_001", "x"}}},
        {"nothing is trimmed", "LS_001 = spaced \r\n", {{"LS_001 ", " spaced \r"}}},
        {"the later duplicate wins", "LS_001=first\nLS_001=second\n", {{"LS_001", "second"}}},
        {"the last line needs no newline", "LS_001=end", {{"LS_001", "end"}}},
        {"an empty id is an id", "=orphan\n", {{"", "orphan"}}},
        {"a backslash before anything else stays", "LS_001=a\\tb\\\\n\n", {{"LS_001", "a\\tb\\\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LanguageUtil::Table table = Parse(c.content);
        // Copying into a std::map gives both sides the same type and makes a failure print in id
        // order.
        const std::map<std::string, std::string> got(table.begin(), table.end());
        EXPECT_EQ(got, c.expect);
    }
    EXPECT_EQ(Parse("\xEF\xBB\xBFLS_001=x\nLS_002=y\n"), Parse("LS_001=x\nLS_002=y\n"));
}

TEST(LanguageUtil, LooksUpTheCurrentLanguageAndReadsTheFilesOnce) {
    // Counts reader calls, one for each file asked for. The first look-up must bring it to 3,
    // since all three languages load together, and nothing after that may raise it until the
    // reader is replaced.
    int reads = 0;
    LanguageUtil lang([&](const std::string& name) -> std::string {
        ++reads;
        if (name == "lang/en.txt")
            return "LS_001=Hello\nLS_002=Bye\n";
        if (name == "lang/cn.txt")
            return "LS_001=\xE4\xBD\xA0\xE5\xA5\xBD\n";
        return std::string(); // hk missing
    });
    EXPECT_EQ(lang.getLanguage(), lang_cn) << "starts at value 0";
    EXPECT_EQ(reads, 0) << "nothing is read before the first look-up";
    lang.setLanguage(lang_en);
    EXPECT_EQ(lang.getLocalizedString("LS_001"), "Hello");
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(lang.getLocalizedString("LS_999"), "");
    EXPECT_EQ(lang.getLocalizedString("LS_999"), "") << "and every later ask";
    lang.setLanguage(lang_cn);
    EXPECT_EQ(lang.getLocalizedString("LS_001"), "\xE4\xBD\xA0\xE5\xA5\xBD");
    // LS_002 exists in English only, so the empty answer shows there is no fallback to another
    // language.
    EXPECT_EQ(lang.getLocalizedString("LS_002"), "");
    lang.setLanguage(lang_hk);
    EXPECT_EQ(lang.getLocalizedString("LS_001"), "") << "a missing file reads as empty";
    lang.setLanguage(lang_en);
    EXPECT_EQ(lang.getLocalizedString("LS_002"), "Bye");
    EXPECT_EQ(reads, 3) << "switching languages reads nothing again";

    // A new reader's texts replace what the old one gave or lacked, missing ones included.
    lang.setAssetReader([](const std::string& name) {
        // The current language is still English here. LS_999 was asked for and missing under the
        // old reader, so finding it now proves that an earlier miss isn't remembered across a
        // change of reader.
        return name == "lang/en.txt" ? std::string("LS_002=Later\nLS_999=Found\n") : std::string();
    });
    EXPECT_EQ(lang.getLocalizedString("LS_002"), "Later");
    EXPECT_EQ(lang.getLocalizedString("LS_999"), "Found");
    EXPECT_EQ(lang.getLocalizedString("LS_001"), "");
}

// Codes match exactly and in lower case. An unknown or empty code gives nullopt rather than a
// default language, so the caller has to choose one.
TEST(LanguageUtil, LanguageCodes) {
    EXPECT_EQ(LanguageUtil::languageForCode("en"), lang_en);
    EXPECT_EQ(LanguageUtil::languageForCode("cn"), lang_cn);
    EXPECT_EQ(LanguageUtil::languageForCode("hk"), lang_hk);
    EXPECT_EQ(LanguageUtil::languageForCode("EN"), std::nullopt);
    EXPECT_EQ(LanguageUtil::languageForCode(""), std::nullopt);
}

// Every id the code asks for, and every id the screens show, has a real text in all three files.
TEST(LanguageAssets, EveryIdInUseHasATextInEveryLanguage) {
    // KB_SOURCE_DIR must name the directory that holds src, tests and assets, because the test
    // reads the source tree itself.
    const std::filesystem::path root = KB_SOURCE_DIR;
    std::set<std::string> ids;
    const std::regex idPattern("LS_[0-9]{3}");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = ReadFile(entry.path());
        // The iterator points into text, so text has to be a named string that outlives the loop.
        // Ids in source comments are collected too.
        for (std::sregex_iterator it(text.begin(), text.end(), idPattern), end; it != end; ++it)
            ids.insert(it->str());
    }
    std::istringstream fixture(ReadFile(root / "tests/fixtures/data/lang_ids_in_use.txt"));
    size_t listed = 0;
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // regex_match needs the whole line to be an id, so a trailing space or a fourth digit
        // stops the test.
        ASSERT_TRUE(std::regex_match(line, idPattern)) << line;
        ids.insert(line);
        ++listed;
    }
    // Guards against a missing or shortened fixture, which would otherwise read as fewer ids and
    // let the test pass. It counts lines, not distinct ids, so adding a line means raising this
    // number.
    ASSERT_EQ(listed, 107u);

    std::set<std::string> firstIds;
    for (const char* file : {"en.txt", "cn.txt", "hk.txt"}) {
        SCOPED_TRACE(file);
        std::string content = ReadFile(root / "assets/lang" / file);
        ASSERT_FALSE(content.empty());
        EXPECT_EQ(content.find('\r'), std::string::npos) << "LF line ends only: a CR would be part of a text";
        EXPECT_TRUE(ValidUtf8(content));

        // Duplicates are looked for in the raw lines because the parsed table keeps just the later
        // one and would hide them.
        std::set<std::string> seen;
        std::istringstream lines(content);
        for (std::string line; std::getline(lines, line);) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos)
                continue;
            EXPECT_TRUE(seen.insert(line.substr(0, eq)).second) << "duplicate " << line.substr(0, eq);
        }

        const LanguageUtil::Table table = Parse(content);
        for (const std::string& id : ids) {
            const auto it = table.find(id);
            EXPECT_TRUE(it != table.end() && !it->second.empty()) << id << " has no text";
        }
        std::set<std::string> fileIds;
        for (const auto& [id, text] : table)
            fileIds.insert(id);
        // The first file's ids become the reference for the others, so an id added to or dropped
        // from a single file fails even if no code uses it.
        if (firstIds.empty())
            firstIds = fileIds;
        EXPECT_EQ(fileIds, firstIds) << "all three files carry the same ids";
    }
}
