#include "harness/GoldenMatches.h"

#include <string>

#include "match/MatchSwitches.h"

const std::vector<GoldenMatch>& GoldenMatches() {
    // Re-recorded for the mends of the user's footballer and the world's latent faults: orders
    // and hurts that survive a state change, the attack kept through a second tap, taps clamped
    // into the footballers' bounds, markers keeping their weave, the clock in whole ticks, the
    // dribbled ball across the whole scoring box and the item areas of the stated size; and again
    // when the headless celebration took the length of the match scene's overlay.
    static const std::vector<GoldenMatch> kTable = {
        {"plain", 7, true, "none", "none", 180, 0xe1f7737c44870e41ull, 5, 0},
        {"autopilot", 11, true, "none", "none", 180, 0xf104ec3878fc1fe2ull, 5, 0},
        {"no autopilot", 7, false, "none", "none", 180, 0x8b23eb8d034f0959ull, 0, 3},
        {"every item and hazard", 3, true, "all", "all", 180, 0xbbb37b9b376d4c09ull, 5, 0},
        {"short clock", 5, true, "none", "none", 30, 0x186679c55c3baf55ull, 3, 0},
    };
    return kTable;
}

MatchSummary PlayGoldenMatch(const GoldenMatch& g) {
    MatchSetup setup;
    setup.matchSeconds = g.matchSeconds;
    setup.items = g.items;
    setup.hazards = g.hazards;
    GameParam game;
    std::string error;
    PrepareMatch(setup, game, error);
    MatchSession session(game, g.seed, g.autopilot);
    return session.Run();
}
