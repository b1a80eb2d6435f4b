#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Snapshots.h"
#include "app/WindowOptions.h"

struct DebugSceneOptions {
    bool run = false;
    bool headless = false;
    int frames = 0;         // 0: until the window is closed (600 headless)
    std::string frameStats; // a file for the window's frame figures (the bench reads it)
    std::vector<Snapshot> snapshots;
};

// Adds --debug-scene, --headless, --frames, --frame-stats and --snapshot to `app`.
void AddDebugSceneOptions(CLI::App& app, DebugSceneOptions& options);

// Runs the debug scene in a window, or headless when asked or when no window can be opened, and
// prints one summary line. In a window it also says, once, where the dialog's OK button is (window
// coordinates), for scripts that click it.
int RunDebugScene(const DebugSceneOptions& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

// The default frames of a headless run.
constexpr int kHeadlessDebugFrames = 600;
