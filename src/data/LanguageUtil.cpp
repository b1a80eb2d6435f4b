/*
 * Parses the language files into one id-to-text table per language and answers look-ups from the
 * current one. Loading is lazy: an empty `tables_` means nothing has been read yet, and the next
 * look-up fills all three tables. Changing the language only selects another table, while changing
 * the reader empties them.
 */
#include "data/LanguageUtil.h"

#include <utility>

#include "base/Log.h"

LanguageUtil::LanguageUtil(AssetReader reader) : reader_(std::move(reader)) {}

// The instance starts without a reader. A look-up made before setAssetReader finds only blank
// texts, and setting the reader then discards them.
LanguageUtil* LanguageUtil::getInstance() {
    static LanguageUtil instance;
    return &instance;
}

void LanguageUtil::setAssetReader(AssetReader reader) {
    reader_ = std::move(reader);
    // What was read (or found missing) through the old reader is read again through the new one.
    tables_.clear();
}

void LanguageUtil::setLanguage(GameLangType language) {
    language_ = language;
}

const char* LanguageUtil::fileForLanguage(GameLangType language) {
    switch (language) {
    case lang_cn:
        return "lang/cn.txt";
    case lang_en:
        return "lang/en.txt";
    case lang_hk:
        return "lang/hk.txt";
    }
    return "";
}

std::optional<GameLangType> LanguageUtil::languageForCode(std::string_view code) {
    if (code == "cn")
        return lang_cn;
    if (code == "en")
        return lang_en;
    if (code == "hk")
        return lang_hk;
    return std::nullopt;
}

void LanguageUtil::processLangFile(std::string& content, Table& table) {
    // This has to go before the first line is split off, or its three bytes would become part of
    // the first id, or hide a leading '#'.
    if (content.size() > 2 && content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view line(content.data() + start, end - start);
        // Advanced before the skips below, so a `continue` cannot repeat the same line. After a
        // last line without a newline, start is size + 1 and the loop ends.
        start = end + 1;

        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq + 1 == line.size())
            continue;
        std::string text;
        text.reserve(line.size() - eq - 1);
        for (size_t i = eq + 1; i < line.size(); ++i) {
            // Only the pair backslash, n is replaced, so the four characters a\nb become three.
            // Any other backslash is kept, including one at the end of the line.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        table.insert_or_assign(std::string(line.substr(0, eq)), std::move(text));
    }
}

void LanguageUtil::loadTables() {
    for (GameLangType language : {lang_cn, lang_en, lang_hk}) {
        const char* name = fileForLanguage(language);
        std::string content = reader_ ? reader_(name) : std::string();
        if (content.empty())
            KbLog("lang: %s is missing or empty; its texts will be blank", name);
        // Indexing creates the language's table even from empty content. `tables_` is therefore no
        // longer empty, and a missing file is not read again at each look-up.
        processLangFile(content, tables_[language]);
    }
}

std::string LanguageUtil::getLocalizedString(std::string_view id) {
    if (tables_.empty())
        loadTables();
    Table& table = tables_[language_];
    const auto it = table.find(id);
    if (it != table.end())
        return it->second;
    // Remembered as empty, so a missing text is reported once, not every frame.
    KbLog("lang: no text for %.*s in %s", static_cast<int>(id.size()), id.data(), fileForLanguage(language_));
    table.emplace(std::string(id), std::string());
    return std::string();
}
