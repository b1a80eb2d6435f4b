// The same seed plays the same match, bit for bit, however many matches ran before it. The pinned
// matches are the golden table (harness/GoldenMatches.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "match/MatchSession.h"
#include "match/StateHash.h"
#include "world/SoccerPitch.h"

namespace {

struct Trace {
    std::vector<uint64_t> hashes; // every 60 pitch ticks
    uint64_t finalHash = 0;
    MatchSummary summary;
};

// Steps the session frame by frame instead of calling Run, so that the pitch can be hashed while
// the match is going on.
Trace Play(long seed, int matchSeconds = 180, bool autopilot = true) {
    GameParam game;
    game.reset();
    game.match_time = matchSeconds;
    MatchSession session(game, seed, autopilot);
    session.StartMatch();
    Trace t;
    uint64_t lastSampled = 0;
    while (session.Frame()) {
        const uint64_t tick = session.Pitch().TickCount();
        // A frame can leave the tick count where it was, and lastSampled keeps such a tick from
        // being hashed twice. Starting at 0 it also leaves out tick 0, so hashes[0] belongs to
        // tick 60 and entry i to second i + 1.
        if (tick % 60 == 0 && tick != lastSampled) {
            lastSampled = tick;
            t.hashes.push_back(StateHash(session.Pitch()));
        }
    }
    t.finalHash = StateHash(session.Pitch());
    t.summary = session.Summary();
    return t;
}

class Determinism : public ::testing::Test {
  protected:
    void SetUp() override { SetLogSink(nullptr); }
};

TEST_F(Determinism, SameSeedSameMatchOneAfterTheOther) {
    for (bool autopilot : {true, false}) {
        const Trace a = Play(11, 60, autopilot);
        const Trace b = Play(11, 60, autopilot);
        // A 60-second match gives about 59 samples; far fewer would mean that there was little to
        // compare.
        ASSERT_GE(a.hashes.size(), 55u);
        ASSERT_EQ(a.hashes.size(), b.hashes.size());
        for (size_t i = 0; i < a.hashes.size(); ++i)
            ASSERT_EQ(a.hashes[i], b.hashes[i])
                << "autopilot " << autopilot << ", first difference at second " << i + 1;
        EXPECT_EQ(a.finalHash, b.finalHash);
        EXPECT_EQ(a.summary.ticks, b.summary.ticks);
    }
}

// Without this, a hash that ignored the pitch, or a seed that was never used, would still pass the
// test above.
TEST_F(Determinism, DifferentSeedsDiffer) {
    const Trace a = Play(11, 60);
    const Trace b = Play(12, 60);
    EXPECT_NE(a.hashes, b.hashes);
    EXPECT_NE(a.finalHash, b.finalHash);
}

} // namespace
