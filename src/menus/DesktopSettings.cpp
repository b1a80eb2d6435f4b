/*
 * Turns the settings entries for key bindings, window and language into typed values and back. A
 * window size or language that does not parse falls back to a default. Each writer uses the text
 * form its reader understands, so the two halves of a pair must change together.
 */
#include "menus/DesktopSettings.h"

#include <cmath>
#include <cstdio>

#include "data/store/GameSettings.h"
#include "widgets/KeyBindings.h"

namespace desktop_settings {

void LoadKeyBindings(const GameSettings& settings) {
    KeyBindings::active() = KeyBindings::FromText(settings.getStringForKey(SettingsKey::kKeyBindings));
}

void SaveKeyBindings(GameSettings& settings) {
    settings.setStringForKey(SettingsKey::kKeyBindings, KeyBindings::active().toText(), true);
}

std::optional<Vector2> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches trailing text: "1280x720" fills two fields and passes, while "1280x720p"
    // fills three and is refused. The range tests run only once both numbers are filled.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 99999 || h > 99999)
        return std::nullopt;
    return Vector2(float(w), float(h));
}

std::string WindowSizeText(const Vector2& size) {
    // Rounding gives whole numbers that the %d fields of ParseWindowSize can read back: 1279.6 by
    // 720 becomes "1280x720".
    return std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y));
}

const std::vector<Vector2>& WindowSizes() {
    static const std::vector<Vector2> kSizes = {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    return kSizes;
}

WindowChoice StoredWindow(const GameSettings& settings) {
    WindowChoice c;
    c.fullscreen = settings.getBoolForKey(SettingsKey::kFullscreen);
    // When the stored text is refused, c.size keeps the 1280 by 720 that WindowChoice starts with.
    if (std::optional<Vector2> size = ParseWindowSize(settings.getStringForKey(SettingsKey::kWindowSize)))
        c.size = *size;
    return c;
}

void StoreWindow(GameSettings& settings, const WindowChoice& choice) {
    settings.setBoolForKey(SettingsKey::kFullscreen, choice.fullscreen, false);
    settings.setStringForKey(SettingsKey::kWindowSize, WindowSizeText(choice.size), true);
}

GameLangType StoredLanguage(const GameSettings& settings) {
    // Text that matches no language code gives English.
    return LanguageUtil::languageForCode(settings.getStringForKey(SettingsKey::kLanguage)).value_or(lang_en);
}

void StoreLanguage(GameSettings& settings, GameLangType language) {
    settings.setStringForKey(SettingsKey::kLanguage, LanguageCode(language), true);
}

const char* LanguageCode(GameLangType language) {
    switch (language) {
    case lang_cn:
        return "cn";
    case lang_hk:
        return "hk";
    default:
        return "en";
    }
}

} // namespace desktop_settings
