#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The language of the texts. The values are those of the language files' table.
enum GameLangType {
    lang_cn = 0, // "lang/cn.txt", simplified Chinese
    lang_en = 1, // "lang/en.txt"
    lang_hk = 2, // "lang/hk.txt", traditional Chinese
};

// Every text the player reads, by id ("LS_" and three digits), in the chosen language. The three
// language files are read from the assets at the first look-up and kept for the process, so
// switching the language later reads nothing again.
class LanguageUtil {
  public:
    // Reads a whole asset by name ("lang/en.txt"); "" when it cannot.
    using AssetReader = std::function<std::string(const std::string& name)>;
    using Table = std::map<std::string, std::string, std::less<>>;

    explicit LanguageUtil(AssetReader reader = nullptr);

    // The process's texts. The platform gives it the asset reader at start-up.
    static LanguageUtil* getInstance();

    // Where the texts come from; a new reader drops what the old one gave (read again at the next
    // look-up).
    void setAssetReader(AssetReader reader);
    void setLanguage(GameLangType language);
    GameLangType getLanguage() const { return language_; }

    // The text of `id` in the current language; "" for an id the file does not have (logged once).
    std::string getLocalizedString(std::string_view id);

    // Parses one language file into `table`: UTF-8 lines "id=text"; a leading byte-order mark is
    // dropped; empty lines and lines starting with '#' are skipped, as are lines without '=' or
    // whose only '=' ends them; only the first '=' splits; "\n" (backslash, n) in a text is a line
    // break; a later line wins over an earlier one with the same id. Nothing else is trimmed.
    static void processLangFile(std::string& content, Table& table);

    // "cn", "en", "hk" (the --lang values) to the language.
    static std::optional<GameLangType> languageForCode(std::string_view code);
    static const char* fileForLanguage(GameLangType language);

  private:
    void loadTables();

    GameLangType language_ = lang_cn;
    AssetReader reader_;
    std::map<GameLangType, Table> tables_;
};
