#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "match/MatchSession.h"
#include "simulation/GameParam.h"

// Exit codes of the command.
enum ExitCode { exit_ok = 0, exit_failure = 1, exit_usage = 2 };

struct SimulateOptions {
    std::optional<long> seed; // from the clock when not given
    int matches = 1;
    bool json = false;
    bool autopilot = true;
    std::optional<double> minutes;
    std::optional<std::string> items; // "all", "none" or a list; unset keeps the match defaults
    std::optional<std::string> hazards;
    std::optional<std::string> stage;
};

// One match's parameters, built the same way for every match of a run.
struct MatchSetup {
    std::optional<std::string> stage;
    std::optional<int> matchSeconds;
    std::optional<std::string> items;
    std::optional<std::string> hazards;
};

// Fills the match parameters for a career stage. There is no career in this build, so every
// stage is refused with the reason in `error`; the match loader goes here once it exists.
bool PrepareStageMatch(const std::string& stageId, GameParam& game, std::string& error);

// `game` is reset and filled from the setup. False with a one-line reason on bad usage.
bool PrepareMatch(const MatchSetup& setup, GameParam& game, std::string& error);

// Match length from --minutes: whole seconds, at least one. False when the value is not a usable
// length.
bool MinutesToMatchSeconds(double minutes, int& seconds);

// The default seed when none is given: from the wall clock, non-negative.
long ClockSeed();

// One match line in the text and JSON forms. Everything but elapsed_ms is a pure function of the
// summary, so two runs of a seed print the same bytes apart from the timing.
std::string FormatMatchText(int index, long seed, const MatchSummary& s, double elapsedMs);
std::string FormatMatchJson(long seed, const MatchSummary& s, double elapsedMs);

// Plays the matches and prints them to `out`; reasons for failure go to `err` as one line.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);
