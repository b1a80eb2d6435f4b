// The golden matches: their final states are pinned. .ci/run runs this in the release build too.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "harness/GoldenMatches.h"
#include "match/StateHash.h"

namespace {

TEST(Golden, EveryGoldenMatchEndsInItsPinnedState) {
    SetLogSink(nullptr);
    for (const GoldenMatch& g : GoldenMatches()) {
        const MatchSummary s = PlayGoldenMatch(g);
        EXPECT_EQ(StateHashText(s.stateHash), StateHashText(g.stateHash))
            << g.name << ": now red " << s.redGoals << " blue " << s.blueGoals;
        EXPECT_EQ(s.redGoals, g.redGoals) << g.name;
        EXPECT_EQ(s.blueGoals, g.blueGoals) << g.name;
    }
}

} // namespace
