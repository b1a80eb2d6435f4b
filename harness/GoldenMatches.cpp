#include "harness/GoldenMatches.h"

#include <string>

#include "match/MatchSwitches.h"

const std::vector<GoldenMatch>& GoldenMatches() {
    // Recorded after the move to one match session; the values are those of the landed world.
    static const std::vector<GoldenMatch> kTable = {
        {"plain", 7, true, "none", "none", 180, 0x52111c99145afeb8ull, 5, 0},
        {"autopilot", 11, true, "none", "none", 180, 0x70028c113ca1e372ull, 5, 0},
        {"no autopilot", 7, false, "none", "none", 180, 0x0f14380e2273a8a0ull, 0, 3},
        {"every item and hazard", 3, true, "all", "all", 180, 0xeb3ac85178e54fb3ull, 5, 1},
        {"short clock", 5, true, "none", "none", 30, 0x675147e26e27d5cdull, 1, 0},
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
