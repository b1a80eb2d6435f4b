#pragma once

#include <cstdint>
#include <vector>

#include "match/MatchSession.h"

// The golden matches: whole seeded matches whose final state hashes are pinned. Any change of the
// match's behaviour moves at least one of them; a change made on purpose updates the table in the
// same commit and says why. The same table is checked in the dev and in the release build, so it
// also proves that optimisation does not change a match.
struct GoldenMatch {
    const char* name;
    long seed;
    bool autopilot;
    const char* items;   // as --items takes them
    const char* hazards; // as --hazards takes them
    int matchSeconds;
    uint64_t stateHash; // of the final world
    int redGoals;
    int blueGoals;
};

const std::vector<GoldenMatch>& GoldenMatches();

// Plays one golden match from its description.
MatchSummary PlayGoldenMatch(const GoldenMatch& g);
