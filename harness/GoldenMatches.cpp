#include "harness/GoldenMatches.h"

#include <string>

#include "match/MatchSwitches.h"

const std::vector<GoldenMatch>& GoldenMatches() {
    // Recorded after the move to one match session; the values are those of the landed world.
    static const std::vector<GoldenMatch> kTable = {
        {"plain", 7, true, "none", "none", 180, 0x79b56f521ea4581eull, 4, 0},
        {"autopilot", 11, true, "none", "none", 180, 0xbe36ce036eca2264ull, 3, 0},
        {"no autopilot", 7, false, "none", "none", 180, 0x63e861243ea24f40ull, 0, 2},
        {"every item and hazard", 3, true, "all", "all", 180, 0xbe24719eb8c1ee03ull, 5, 0},
        {"short clock", 5, true, "none", "none", 30, 0x3e3955e0bf102e45ull, 1, 0},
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
