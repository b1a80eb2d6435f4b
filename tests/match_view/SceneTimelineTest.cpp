#include "SceneFixture.h"
#include "match_view/PauseLayer.h"
#include "world/PitchStates.h"

namespace {

constexpr const char* kWhistle = "sound/startmatch.mp3";
constexpr const char* kLastSecond = "sound/endmatch.mp3";

// What a match scene did, frame by frame, from the frame it was entered (frame 0).
struct Timeline {
    int kickOff = -1;         // the frame the match started in
    int whistles = 0;         // whistles by then
    std::string firstClock;   // the clock before the kick-off
    std::vector<int> pulses;  // the seconds shown when the clock jumped to three times its size
    int lastSecondSounds = 0; // over the whole match
    int resultFrame = -1;     // the frame the result came up in
    float clockAtResult = 0;  // the world's match clock then
    std::string lastClock;
};

} // namespace

class SceneTimelineTest : public SceneTest {
  public:
    // Plays a match scene frame by frame until its result (or `limit` frames).
    Timeline play(SceneMatchSetup setup, int limit) {
        Timeline t;
        SoccerScene* s = run(std::move(setup));
        EXPECT_TRUE(s);
        if (!s)
            return t;
        frames(1); // entered: frame 0
        t.firstClock = s->getTimeLabel()->getString();
        for (int f = 1; f < limit && !s->isResultShown(); ++f) {
            const int shown = s->shownSeconds();
            frames(1);
            if (t.kickOff < 0 && s->isMatchStarted()) {
                t.kickOff = f;
                t.whistles = effects(kWhistle);
            }
            if (s->shownSeconds() != shown && s->getTimeLabel()->getScale() == 3.0f)
                t.pulses.push_back(s->shownSeconds());
            if (s->isResultShown() && t.resultFrame < 0) {
                t.resultFrame = f;
                t.clockAtResult = s->pitch().MatchTime();
            }
        }
        t.lastSecondSounds = effects(kLastSecond);
        t.lastClock = s->getTimeLabel()->getString();
        return t;
    }
};

// The count-down, the clock, its last ten seconds and the result, at 1/60 s a frame.
TEST_F(SceneTimelineTest, ACountDownAClockAndOneResult) {
    SceneMatchSetup setup = missionSetup(102, 11, false);
    setup.game.match_time = 14;
    // A goalless match: the clock is all that ends it.
    setup.game.red_field_players = 0;
    setup.game.blue_field_players = 0;
    const Timeline t = play(std::move(setup), Frames(30));

    EXPECT_EQ(t.firstClock, "00:14");
    EXPECT_NEAR(t.kickOff, Frames(3.0), 1) << "the kick-off comes 3 s after the scene entered";
    EXPECT_EQ(t.whistles, 1);
    EXPECT_EQ(t.pulses, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(t.lastSecondSounds, 1);
    ASSERT_GE(t.resultFrame, 0);
    // The clock shows whole seconds left, so it runs out (00:00) once less than a second is left.
    EXPECT_NEAR(t.resultFrame - t.kickOff, Frames(13.0), 1) << "the result in the frame the clock ran out";
    EXPECT_GT(t.clockAtResult, 13.0f);
    EXPECT_LT(t.clockAtResult, 13.0f + 2 * kTickSeconds);
    EXPECT_EQ(t.lastClock, "00:00");
    EXPECT_EQ(effects(kWhistle), 1);

    // Once shown, the result stays alone: nothing advances and no second one comes.
    const float clock = scene->pitch().MatchTime();
    const uint64_t ticks = scene->pitch().TickCount();
    frames(60);
    EXPECT_EQ(scene->pitch().MatchTime(), clock);
    EXPECT_EQ(scene->pitch().TickCount(), ticks);
    int overlays = 0;
    for (auto& c : scene->getChildren())
        overlays += c->getLocalZOrder() == SoccerScene::kOverlayZ;
    EXPECT_EQ(overlays, 1);
}

TEST_F(SceneTimelineTest, AFullMatchShowsThreeMinutesBeforeTheKickOff) {
    SceneMatchSetup setup = missionSetup(102, 11, false);
    setup.game.match_time = 180;
    ASSERT_TRUE(run(std::move(setup)));
    frames(1);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "03:00");
    EXPECT_TRUE(scene->getClockBoard()->isVisible());
    EXPECT_EQ(scene->getRedScoreLabel()->getString(), "00");
    EXPECT_EQ(scene->getBlueScoreLabel()->getString(), "00");
}

// The first tutorial kicks off at once, without a whistle and without a clock.
TEST_F(SceneTimelineTest, TheFirstTutorialStartsAtOnceWithoutWhistleOrClock) {
    SceneMatchSetup setup = missionSetup(100, 11, false);
    ASSERT_TRUE(setup.game.InTutorial(tutorial_first));
    ASSERT_TRUE(run(std::move(setup)));
    frames(1);
    EXPECT_TRUE(scene->isMatchStarted());
    EXPECT_FALSE(scene->getClockBoard()->isVisible());
    EXPECT_TRUE(scene->pitch().GetFSM()->IsInState(*PitchTutorial::Instance()));
    frames(Frames(4));
    EXPECT_EQ(effects(kWhistle), 0);
    EXPECT_TRUE(scene->getSkillButtons().empty());
}

// Paused during the count-down: the count-down runs on and kicks off, but the world waits for
// the resume.
TEST_F(SceneTimelineTest, APauseDuringTheCountDownHoldsTheWorldNotTheCountDown) {
    ASSERT_TRUE(run(missionSetup(102, 11, false)));
    frames(Frames(1.0));
    scene->menuPauseCallback();
    EXPECT_TRUE(scene->isPaused());
    EXPECT_EQ(effects("sound/pause.mp3"), 1);
    EXPECT_TRUE(logged("============= Pitch Info ============="));
    EXPECT_TRUE(logged("Team : [ red ]"));
    auto* pause = dynamic_cast<PauseLayer*>(scene->topOverlay());
    ASSERT_TRUE(pause);
    frames(Frames(3.0));
    EXPECT_TRUE(scene->isMatchStarted()) << "the count-down's actions keep running";
    EXPECT_EQ(scene->pitch().MatchTime(), 0.0f);
    EXPECT_EQ(scene->pitch().TickCount(), 0u);

    scene->menuPauseCallback();
    EXPECT_EQ(effects("sound/pause.mp3"), 1) << "no second pause while paused";
    pause->closePressed();
    EXPECT_FALSE(scene->isPaused());
    frames(Frames(1.0));
    EXPECT_GT(scene->pitch().MatchTime(), 0.9f);
}

// Exit from the pause panel leads to the mission list and pays nothing.
TEST_F(SceneTimelineTest, ExitFromThePauseGoesToTheMissionsAndPaysNothing) {
    ASSERT_TRUE(run(missionSetup(102, 11, true)));
    frames(Frames(8.0));
    const double coins = settings.getCoinsCount();
    scene->menuPauseCallback();
    auto* pause = dynamic_cast<PauseLayer*>(scene->topOverlay());
    ASSERT_TRUE(pause);
    pause->exitPressed();
    pause->exitPressed();
    EXPECT_EQ(exits, (std::vector<SceneExit>{SceneExit::missions}));
    EXPECT_EQ(settings.getCoinsCount(), coins);
    EXPECT_EQ(career.matchResult.coins, 0);
    EXPECT_FALSE(scene->isResultShown());
}
