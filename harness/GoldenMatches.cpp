#include "harness/GoldenMatches.h"

#include <string>

#include "match/MatchSwitches.h"

const std::vector<GoldenMatch>& GoldenMatches() {
    // Re-recorded once for the mends of the user's footballer and the world's latent faults:
    // orders and hurts that survive a state change, the attack kept through a second tap, taps
    // clamped into the footballers' bounds, markers keeping their weave, the clock in whole ticks,
    // the dribbled ball across the whole scoring box and the item areas of the stated size.
    static const std::vector<GoldenMatch> kTable = {
        {"plain", 7, true, "none", "none", 180, 0xccdac72000c3403full, 5, 0},
        {"autopilot", 11, true, "none", "none", 180, 0x1d8dfb6e38398cf9ull, 5, 0},
        {"no autopilot", 7, false, "none", "none", 180, 0x696db3c74174b5e1ull, 0, 2},
        {"every item and hazard", 3, true, "all", "all", 180, 0x99d7866d24714af4ull, 5, 0},
        {"short clock", 5, true, "none", "none", 30, 0x775f002287894c63ull, 1, 0},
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
