#pragma once

#include <optional>
#include <string>

#include "base/Vector2.h"

// Settings for the game in a window, from the global options.
struct WindowOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> assets; // the folder holding "phone-en/"; unset: "assets" beside the binary
    std::optional<std::string> lang;   // "en", "cn" or "hk"; unset: the player's (en for commands)
    std::optional<std::string> window; // "WxH", checked by the parser
    bool fullscreen = false;
};

// The window size of a checked "WxH" (1280 × 720 when unset).
Vector2 WindowSizeOf(const WindowOptions& o);
