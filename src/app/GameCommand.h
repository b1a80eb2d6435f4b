#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Snapshots.h"
#include "app/WindowOptions.h"
#include "platform/DesktopPlatform.h"

// How a bare `kickbrawl` runs the game.
struct GameRunOptions {
    bool headless = false;                           // without a window (also when none can be opened)
    int frames = 0;                                  // 0: until the window is closed (600 headless)
    std::string frameStats;                          // a file for the launch figures (the bench reads it)
    std::string checkinUrl;                          // the check-in server ("" the built-in one; "off" for none)
    std::optional<std::string> checkinSalt;          // the built-in salt when not given
    std::optional<std::string> checkinPublicKeyFile; // PEM file; the built-in key when not given
    std::vector<Snapshot> snapshots;                 // screens saved at given frames
};

// Launches the whole game: start-up, the loading scene, the home scene, in a window (or headless),
// until it is closed or the player exits. Prints nothing on success.
int RunGame(const GameRunOptions& options, const WindowOptions& window, const PlatformConfig& platform,
            std::optional<long> seed, std::ostream& out, std::ostream& err);

// The default frames of a headless run.
constexpr int kHeadlessGameFrames = 600;
