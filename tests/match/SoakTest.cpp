// Whole seeded matches with the world's invariants checked after every frame. scripts/soak runs
// the same checks over many more seeds in a release build.
#include <gtest/gtest.h>

#include <string>

#include "harness/MatchInvariants.h"
#include "harness/TestWorld.h"
#include "match/MatchSwitches.h"

namespace {

constexpr long kSeeds = 20;
constexpr long kItemSeeds = 10;

struct SoakResult {
    size_t violations = 0;
    int withGoal = 0;
};

SoakResult PlaySeeds(long first, long count, bool autopilot, bool everything) {
    SoakResult r;
    for (long seed = first; seed < first + count; ++seed) {
        GameParam game;
        game.reset();
        if (everything) {
            std::string bad;
            EXPECT_TRUE(ApplyItemSwitches(game.pitch, "all", bad));
            EXPECT_TRUE(ApplyHazardSwitches(game.pitch, "all", bad));
        }
        const CheckedMatch m = PlayCheckedMatch(game, seed, autopilot, 5);
        for (const std::string& line : m.lines)
            ADD_FAILURE() << line;
        r.violations += m.violations;
        if (m.summary.redGoals + m.summary.blueGoals > 0)
            ++r.withGoal;
        if (!m.summary.endedByLead) {
            EXPECT_GT(m.summary.matchSeconds, 179.0f) << "seed " << seed << " ended early";
        }
    }
    return r;
}

class Soak : public ::testing::Test {
  protected:
    // Forty matches of diagnostics are of no use here; the violations say what went wrong.
    void SetUp() override { SetLogSink(nullptr); }
};

TEST_F(Soak, AutopilotMatchesKeepTheInvariantsAndScore) {
    const SoakResult r = PlaySeeds(1, kSeeds, true, false);
    EXPECT_EQ(r.violations, 0u);
    EXPECT_GE(r.withGoal, 12) << "of " << kSeeds << " seeds";
}

TEST_F(Soak, AiOnlyMatchesKeepTheInvariants) {
    const SoakResult r = PlaySeeds(1, kSeeds, false, false);
    EXPECT_EQ(r.violations, 0u);
}

TEST_F(Soak, EveryItemAndHazardKeepsTheInvariants) {
    const SoakResult r = PlaySeeds(101, kItemSeeds, true, true);
    EXPECT_EQ(r.violations, 0u);
}

// Seed 38 with everything on once left a keeper holding the ball to the end: its only good
// receiver stood marked by an opponent that had no reason to move.
TEST_F(Soak, KeeperNeverSitsOnTheBallWhenItsReceiverStaysMarked) {
    const SoakResult r = PlaySeeds(38, 1, false, true);
    EXPECT_EQ(r.violations, 0u);
}

} // namespace
