#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Snapshots.h"
#include "app/WindowOptions.h"
#include "platform/DesktopPlatform.h"

struct RecordedMatch;

// A match of the player's own career in a window, played with the mouse, the keys or a gamepad.
struct WindowMatchOptions {
    bool match = false;                // --match: asked for by name (a bare run plays one too)
    std::optional<int> stage;          // this mission stage, open or not
    std::optional<int> cup;            // this cup stage
    std::optional<std::string> record; // every match played goes to this recording
    bool autoplay = false;             // the autopilot plays red (benchmarks)
    int matches = 0;                   // end after this many matches (0: when the player says so)
    std::optional<double> minutes;     // the match's length instead of the stage's
    bool headless = false;             // no window (also when none can be opened)
    int frames = 0;                    // end after this many frames (0: no limit)
    std::string frameStats;            // the window's frame figures, as JSON
    std::vector<Snapshot> snapshots;   // screens saved at given frames
    bool pressLatency = false;         // --press-latency: time each press asked for (benchmarks)
    bool versus = false;               // --versus: two people, red against blue

    // A match straight away rather than the game from its door.
    bool wanted() const {
        return match || stage || cup || record || autoplay || matches > 0 || minutes || pressLatency || versus;
    }
};

// The keys and pad buttons of the menus and of a match, as --help shows them.
std::string ControlsHelp();

// Adds --match, --stage, --cup, --record, --autoplay, --matches, --minutes and --press-latency to
// `app`.
void AddWindowMatchOptions(CLI::App& app, WindowMatchOptions& options);

// Plays matches of the player's career (its furthest open mission stage unless told) from the
// count-down to the result, paid into the player's settings file, and offers another after each.
// Prints one line per match (as `simulate` does). Exit 1 when the stage cannot be played.
int RunWindowMatch(const WindowMatchOptions& options, const WindowOptions& window, PlatformConfig platform,
                   std::optional<long> seed, std::ostream& out, std::ostream& err);

// Shows a recorded match in a window, as it was played; its final state must be the recorded one.
int RunWindowReplay(const RecordedMatch& m, const WindowOptions& window, std::ostream& out, std::ostream& err);

// The stage a bare run plays: the first tutorial until it is passed, then the furthest open mission
// stage (the tutorials are passed over).
int FurthestOpenStage(class GameDataMgr& career);
