#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match/MatchSession.h"
#include "simulation/GameParam.h"

class SoccerPitch;

// What the invariant checks remember from one frame to the next. One tracker per match.
struct InvariantTracker {
    static constexpr float kMaxKickOffPrepareSeconds = 10.0f;
    static constexpr float kMaxKeeperHoldSeconds = 15.0f;
    static constexpr float kMaxStillInMovingStateSeconds = 1.0f;

    uint64_t lastTick = 0;
    // Pitch ticks spent in the current kick-off preparation; reported once per preparation.
    uint64_t prepareTicks = 0;
    bool prepareReported = false;
    // The keeper holding the ball (entity id, 0 for none) and for how many ticks without a break.
    int keeperId = 0;
    uint64_t keeperTicks = 0;
    bool keeperReported = false;
    // Per field player (by entity id): ticks in a moving state with its steering off, and whether
    // that stretch was reported.
    std::map<int, uint64_t> stillTicks;
    std::map<int, bool> stillReported;
};

// Checks the match world after a frame: no NaN or infinity anywhere (positions, velocities, steering
// targets, action times, buffs, the ball), field players inside their bounds, the ball inside the
// pitch and nets, one controlling side at most, every player in a state, no endless kick-off
// preparation, no keeper sitting on the ball, no field player in a moving state (an order, a chase,
// the way home) with its steering off for more than a second. Returns one line per violation,
// empty when the world is sound.
std::vector<std::string> CheckMatchInvariants(const SoccerPitch& pitch, InvariantTracker& tracker);

// A whole match played by the headless driver with the invariants checked after the kick-off and
// after every frame. At most `maxLines` violation lines are kept (each prefixed with the seed and
// the autopilot setting); `violations` counts them all.
struct CheckedMatch {
    MatchSummary summary;
    std::vector<std::string> lines;
    size_t violations = 0;
};
CheckedMatch PlayCheckedMatch(GameParam& game, long seed, bool autopilot, size_t maxLines = 20);
