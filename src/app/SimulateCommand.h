#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "match/MatchSession.h"
#include "match/MatchSwitches.h"
#include "simulation/GameParam.h"

struct SimulateOptions {
    std::optional<long> seed;   // from the clock when not given
    std::optional<int> matches; // 1, or 20 a stage with --ladder
    bool json = false;
    bool autopilot = true;
    std::optional<double> minutes;
    std::optional<std::string> items; // "all", "none" or a list; unset keeps the match defaults
    std::optional<std::string> hazards;
    std::optional<std::string> record;             // file for the recording of every match
    std::optional<std::string> autopilotLevel;     // "novice", "casual" or "expert"; every level with --ladder
    bool versus = false;                           // two people: blue played by an autopilot too
    std::optional<std::string> blueAutopilotLevel; // blue's level in a versus match (default: red's)

    // The career: a mission or cup stage, the footballer, a level buff, or the whole ladder.
    std::optional<int> stage;
    std::optional<int> cup;
    std::optional<std::string> profile;
    std::optional<std::string> levelBuff;
    bool ladder = false;
    // Whole careers: the spending policy, matches a simulated day, how many careers and processes.
    bool career = false;
    std::optional<std::string> policy;
    std::optional<int> perDay;
    std::optional<int> runs;
    std::optional<int> jobs;
    std::string dataDir;    // the player's save for career matches; "" plays a fresh career
    bool scene = false;     // through the headless match scene rather than the bare session
    std::string assetsRoot; // the game's assets, for --scene ("" beside the executable)
};

// Adds the `simulate` command and its options to `app`, filling `options` when parsed.
CLI::App* AddSimulateCommand(CLI::App& app, SimulateOptions& options);

// Match length from --minutes (more than 0, at most a day): whole seconds, at least one. False
// when the value is not a usable length.
bool MinutesToMatchSeconds(double minutes, int& seconds);

// The default seed when none is given: from the wall clock, non-negative.
long ClockSeed();

// One match line in the text and JSON forms, shared by `simulate` and `replay`. Everything but
// elapsed_ms is a pure function of the summary, so two runs of a seed print the same bytes apart
// from the timing.
// The longest wait from a goal to the kick-off after it, in seconds; negative when no kick-off
// followed a goal.
double LongestRestart(const MatchSummary& s);
std::string FormatMatchText(int index, long seed, const MatchSummary& s, double elapsedMs);
std::string FormatMatchJson(long seed, const MatchSummary& s, double elapsedMs);

// `simulate --career`: plays the careers and prints their matches and summaries.
int RunSimulateCareer(const SimulateOptions& options, long firstSeed, std::optional<int> matchSeconds,
                      autopilot_level level, std::ostream& out, std::ostream& err);

// Plays the matches (or the ladder) and prints them to `out`; reasons for failure go to `err` as
// one line.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);
