#include "SceneFixture.h"
#include "match/MatchSwitches.h"
#include "match/StateHash.h"
#include "match_view/SceneMatch.h"

// Whole matches through the scene, the autopilot playing red, end in exactly the state the bare
// session reaches with the same seed: the presentation never shifts the match.
TEST_F(SceneTest, WholeMatchesThroughTheSceneEndAsTheBareSession) {
    struct Case {
        long seed;
        const char* items;
        const char* hazards;
    };
    for (const Case c : {Case{7, "none", "none"}, Case{11, "none", "none"}, Case{3, "all", "all"},
                         Case{40, "all", "none"}, Case{41, "none", "all"}}) {
        SCOPED_TRACE(c.seed);
        MatchSetup switches;
        switches.items = c.items;
        switches.hazards = c.hazards;
        SceneMatchSetup setup;
        std::string error;
        ASSERT_TRUE(PrepareMatch(switches, setup.game, error)) << error;
        setup.seed = c.seed;
        setup.autopilot = true;
        GameParam bareGame = setup.game;
        bool ok = false;
        const MatchSummary viewed = PlaySceneMatch(engine.director(), std::move(setup), &ok);
        ASSERT_TRUE(ok);
        const MatchSummary bare = MatchSession(bareGame, c.seed, true).Run();
        EXPECT_EQ(StateHashText(viewed.stateHash), StateHashText(bare.stateHash));
        EXPECT_EQ(viewed.frames, bare.frames);
        EXPECT_EQ(viewed.redGoals, bare.redGoals);
        EXPECT_EQ(viewed.blueGoals, bare.blueGoals);
        EXPECT_EQ(viewed.coins, bare.coins);
    }
}

// The same for a career stage, set up as the mission screen sets it up.
TEST_F(SceneTest, ACareerStageThroughTheSceneEndsAsTheBareSession) {
    for (int stage : {104, 305}) {
        SCOPED_TRACE(stage);
        SceneMatchSetup setup = missionSetup(stage, 17);
        setup.bridge = &MatchBridge::quiet();
        GameParam bareGame = setup.game;
        bool ok = false;
        const MatchSummary viewed = PlaySceneMatch(engine.director(), std::move(setup), &ok);
        ASSERT_TRUE(ok);
        const MatchSummary bare = MatchSession(bareGame, 17, true).Run();
        EXPECT_EQ(StateHashText(viewed.stateHash), StateHashText(bare.stateHash));
        EXPECT_EQ(career.matchResult.redGoals, bare.redGoals);
    }
}
