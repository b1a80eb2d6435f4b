// The long soak: many seeded full matches, with and without the autopilot, the world's invariants
// checked after every frame. Prints one line per violation and a summary; exit 1 on any violation.
#include <CLI/CLI.hpp>

#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "base/Log.h"
#include "harness/MatchInvariants.h"
#include "match/MatchSwitches.h"
#include "simulation/GameParam.h"

namespace {

// Each line break becomes a space, keeping a parser message to one line of stderr; a CR LF pair
// leaves two spaces.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Seeded full matches with the world's invariants checked after every frame.", "kickbrawl_soak"};
    int seeds = 200;
    long start = 1;
    // Without a value when the option is absent, and prepare then keeps what reset() set.
    std::optional<std::string> items;
    std::optional<std::string> hazards;
    app.add_option("--seeds", seeds, "Number of seeds (each played with and without the autopilot)")
        ->check(CLI::PositiveNumber);
    app.add_option("--start", start, "First seed");
    app.add_option("--items", items, "Pitch items: all, none or fly_shoes,ice_bomb,shield,combo_ball");
    app.add_option("--hazards", hazards, "Hazards: all, none or logs,lightning,shuriken,lava");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by throwing as well, with the success code; app.exit prints the
        // help and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e);
        std::fprintf(stderr, "kickbrawl_soak: %s\n", OneLine(e.what()).c_str());
        return 2;
    }

    // The loop computes start + seeds, which must not overflow a long. With 200 seeds the largest
    // start allowed is LONG_MAX - 200, where the sum is exactly LONG_MAX.
    if (start < 0 || start > LONG_MAX - seeds) {
        std::fprintf(stderr, "kickbrawl_soak: --start: must be between 0 and %ld\n", LONG_MAX - seeds);
        return 2;
    }

    GameParam game;
    // All matches share game, so it is reset before each one and the switches are applied after
    // that. False means a name was not recognised, with the message in error.
    auto prepare = [&](std::string& error) {
        game.reset();
        std::string bad;
        if (items && !ApplyItemSwitches(game.pitch, *items, bad)) {
            error = "--items: unknown item '" + bad + "'";
            return false;
        }
        if (hazards && !ApplyHazardSwitches(game.pitch, *hazards, bad)) {
            error = "--hazards: unknown hazard '" + bad + "'";
            return false;
        }
        return true;
    };
    // A trial call rejects bad names before any match; the option texts do not change afterwards,
    // so the loop can ignore the result.
    if (std::string error; !prepare(error)) {
        std::fprintf(stderr, "kickbrawl_soak: %s\n", error.c_str());
        return 2;
    }

    SetLogSink(nullptr);
    const auto began = std::chrono::steady_clock::now();
    size_t violations = 0;
    int failedMatches = 0;
    int matches = 0;
    int autopilotWithGoal = 0;
    long redGoals = 0;
    long blueGoals = 0;
    for (long seed = start; seed < start + seeds; ++seed) {
        for (bool autopilot : {true, false}) {
            std::string error;
            prepare(error);
            const CheckedMatch m = PlayCheckedMatch(game, seed, autopilot);
            ++matches;
            for (const std::string& line : m.lines)
                std::printf("%s\n", line.c_str());
            // The count can exceed the lines kept: 25 violations with 20 lines print "... 5 more".
            // The test also keeps the unsigned subtraction from wrapping.
            if (m.violations > m.lines.size()) {
                std::printf("seed %ld %s: ... %zu more\n", seed, autopilot ? "autopilot" : "ai only",
                            m.violations - m.lines.size());
            }
            if (m.violations > 0)
                ++failedMatches;
            violations += m.violations;
            redGoals += m.summary.redGoals;
            blueGoals += m.summary.blueGoals;
            // One autopilot match is played per seed, so the summary sets this count against
            // seeds, not matches.
            if (autopilot && m.summary.redGoals + m.summary.blueGoals > 0)
                ++autopilotWithGoal;
        }
        // Flushed after each seed, so progress shows even when stdout is a file or pipe.
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("soak: %d matches (seeds %ld..%ld, autopilot on and off): %zu violations in %d matches; "
                "goals red %ld blue %ld; autopilot matches with a goal %d of %d; %.1f s\n",
                matches, start, start + seeds - 1, violations, failedMatches, redGoals, blueGoals, autopilotWithGoal,
                seeds, seconds);
    // Exit code 2 is kept for bad arguments.
    return violations > 0 ? 1 : 0;
}
