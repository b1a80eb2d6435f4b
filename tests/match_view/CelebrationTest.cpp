#include "SceneFixture.h"
#include "match_view/GoalCeleLayer.h"
#include "match_view/ResultLayers.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"

class CelebrationTest : public SceneTest {
  public:
    // A match from `red`-`blue` in which, after the kick-off, one side puts the ball in at once.
    void scoreFrom(int red, int blue, bool redScores) {
        SceneMatchSetup setup = missionSetup(102, 9, false);
        setup.game.red_start_score = red;
        setup.game.blue_start_score = blue;
        ASSERT_TRUE(run(std::move(setup)));
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(2);
        SoccerPitch& p = scene->pitch();
        p.SetGoalKeeperHasBall(false);
        p.Ball()->SetDribblingPlayer(nullptr);
        p.Ball()->PlaceAtPosition(Vector2(redScores ? 3100.0f : 320.0f, 487.0f));
        p.Ball()->Kick(nullptr, Vector2(redScores ? 1.0f : -1.0f, 0.0f), 9.5f);
        ASSERT_TRUE(framesUntil([&] { return scene->isCelebrating(); }, 120));
        start = scene->session().FrameCount();
    }
    // Session frames from the celebration's start to its end.
    int celebrationFrames() {
        framesUntil([&] { return !scene->session().Celebrating(); }, 600);
        return static_cast<int>(scene->session().FrameCount() - start);
    }
    uint64_t start = 0;
};

// The overlay times the celebration: a red goal waits for all six dancers' frame event, a blue
// one only fades. A match without a view holds its celebration exactly as long.
TEST_F(CelebrationTest, TheOverlayLastsWhatTheSessionHoldsForEitherSide) {
    for (bool red : {true, false}) {
        SCOPED_TRACE(red ? "red goal" : "blue goal");
        scoreFrom(0, 0, red);
        auto* layer = dynamic_cast<GoalCeleLayer*>(scene->topOverlay());
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->isRedGoal(), red);
        EXPECT_EQ(effects(red ? "sound/playergoal.mp3" : "sound/opponentgoal.mp3"), 1);
        if (red) {
            frames(Frames(1.0));
            EXPECT_EQ(layer->getDancers().size(), 6u) << "three pairs by 0.8 s";
            EXPECT_LT(layer->dancersWaiting(), 6) << "the last pair raises its hands at 1.3 s";
            frames(Frames(0.4));
            EXPECT_EQ(layer->dancersWaiting(), 6);
            for (auto& d : layer->getDancers())
                EXPECT_TRUE(d->getAnimation().isPaused());
        }
        EXPECT_TRUE(scene->pitch().GetFSM()->IsInState(*PitchMatchScored::Instance()));
        EXPECT_EQ(celebrationFrames(), MatchSession::CelebrationFrames(red));
        EXPECT_FALSE(scene->isCelebrating());
        EXPECT_FALSE(scene->pitch().GetFSM()->IsInState(*PitchMatchScored::Instance()));
        EXPECT_EQ(scene->topOverlay(), nullptr) << "the overlay removed itself";
        EXPECT_FALSE(scene->isResultShown());
    }
    EXPECT_EQ(MatchSession::kRedCelebrationFrames, Frames(0.8 + 0.5 + 1.0 + 0.8 + 1.5));
    EXPECT_EQ(MatchSession::kBlueCelebrationFrames, Frames(0.5 + 0.8 + 1.5));
}

// A fifth goal of lead ends the match when its celebration is over; a blue lead never does.
TEST_F(CelebrationTest, AFiveGoalRedLeadEndsTheMatchAfterTheCelebration) {
    scoreFrom(4, 0, true);
    EXPECT_EQ(scene->getRedScoreLabel()->getString(), "05");
    frames(MatchSession::kRedCelebrationFrames - 2);
    EXPECT_FALSE(scene->isResultShown()) << "a result never overlaps a celebration";
    frames(3);
    EXPECT_TRUE(scene->isResultShown());
    EXPECT_TRUE(scene->summary().endedByLead);
    EXPECT_TRUE(dynamic_cast<ScoreLayer*>(scene->topOverlay()));
    EXPECT_EQ(career.matchResult.stars, 3);

    scoreFrom(0, 4, false);
    frames(MatchSession::kBlueCelebrationFrames + Frames(2));
    EXPECT_FALSE(scene->isResultShown());
    EXPECT_FALSE(scene->session().Ended());
}

// While the celebration runs it takes every touch: the pause button and the pitch get nothing.
TEST_F(CelebrationTest, TouchesAreSwallowedWhileItRuns) {
    scoreFrom(0, 0, true);
    const Vector2 pause = scene->getPauseButton()->convertToWorldSpaceAR({0, 0});
    engine.tap(pause);
    EXPECT_FALSE(scene->isPaused());
    const int commands = scene->session().Gestures().CommandsSent();
    engine.tap({640, 300});
    frames(2);
    EXPECT_EQ(scene->session().Gestures().CommandsSent(), commands);
    // Afterwards the same button pauses.
    framesUntil([&] { return !scene->isCelebrating(); }, 600);
    engine.tap(pause);
    EXPECT_TRUE(scene->isPaused());
}

// A pause during the celebration holds it: the celebration lasts its frames of play, so the match
// goes on as it would have without the pause.
TEST_F(CelebrationTest, APauseHoldsTheCelebration) {
    scoreFrom(0, 0, false);
    frames(30);
    scene->menuPauseCallback();
    frames(Frames(5));
    EXPECT_TRUE(scene->session().Celebrating());
    scene->onResumeGame();
    EXPECT_EQ(celebrationFrames(), MatchSession::kBlueCelebrationFrames);
}
