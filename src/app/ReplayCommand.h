#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

struct ReplayOptions {
    std::string file;
    bool json = false;
};

// Adds the `replay` command and its options to `app`, filling `options` when parsed.
CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& options);

// Plays a recording made by `simulate --record` headless and prints the same line per match as
// `simulate`. Exit 1 with one line on a bad recording, or when a match ends in another state than
// the one recorded.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);
