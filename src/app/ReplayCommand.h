#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"
#include "app/WindowOptions.h"

struct ReplayOptions {
    std::string file;
    bool json = false;
    bool window = false;       // --window: watch it
    WindowOptions windowSetup; // the window and the assets (from the global options)
};

// Adds the `replay` command and its options to `app`, filling `options` when parsed.
CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& options);

// Plays a recording (of `simulate --record`, or of matches played in the window with `--record`)
// headless, through the match scene for a windowed one, and prints the same line per match as
// `simulate`; with --window it is shown in a window as it was played. Exit 1 with one line on a
// bad recording, or when a match ends in another state than the one recorded.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);
