#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "data/LanguageUtil.h"

class GameSettings;

// What the desktop keeps in the settings file beside the phone's keys: the key bindings, the
// window and the language (the volumes are the sound switches'). Every value has a default, so a
// file from before these keys loads as it always did.
namespace desktop_settings {

// The bindings of the file (or the built-in ones) become the keys of the game; and back.
void LoadKeyBindings(const GameSettings& settings);
void SaveKeyBindings(GameSettings& settings);

struct WindowChoice {
    bool fullscreen = false;
    Vector2 size{1280, 720}; // window coordinates, for when it is not full screen
    bool operator==(const WindowChoice&) const = default;
};
WindowChoice StoredWindow(const GameSettings& settings);
void StoreWindow(GameSettings& settings, const WindowChoice& choice);
// "WxH" with each side 1 to 99999; nothing for anything else.
std::optional<Vector2> ParseWindowSize(const std::string& text);
std::string WindowSizeText(const Vector2& size);
// The sizes the settings screen offers, smallest first.
const std::vector<Vector2>& WindowSizes();

GameLangType StoredLanguage(const GameSettings& settings);
void StoreLanguage(GameSettings& settings, GameLangType language);
const char* LanguageCode(GameLangType language);

} // namespace desktop_settings
