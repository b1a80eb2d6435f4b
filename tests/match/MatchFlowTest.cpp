// The match flow: goals, the celebration, the kick-off walk, the clock, the lead rule and the
// result figures, on real pitches and through the headless driver.
#include <gtest/gtest.h>

#include "harness/TestWorld.h"
#include "match/MatchSession.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "players/PlayerBase.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

bool InState(const SoccerPitch& p, const State<SoccerPitch>& s) {
    return p.GetFSM()->IsInState(s);
}

// Frames until `done` holds or the frame budget runs out; false when it never did.
template <typename Pred> bool FramesUntil(MatchSession& d, Pred done, int budget) {
    for (int i = 0; i < budget; ++i) {
        if (done())
            return true;
        if (!d.Frame())
            return done();
    }
    return done();
}

TEST(MatchFlow, GoalInTheRightNetCountsOnceThenKickOffWithEveryoneHome) {
    SetLogSink(nullptr);
    GameParam game;
    game.reset();
    MatchSession d(game, 5, false);
    SoccerPitch& pitch = d.Pitch();
    d.StartMatch();
    ASSERT_TRUE(InState(pitch, *PitchMatching::Instance()));
    // Five seconds of play take the footballers away from home; then the ball is driven into the
    // right net from close in, with no kicker, so nobody can save it.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(d.Frame());
    ASSERT_TRUE(InState(pitch, *PitchMatching::Instance()));
    pitch.SetGoalKeeperHasBall(false);
    pitch.Ball()->SetDribblingPlayer(nullptr);
    pitch.Ball()->PlaceAtPosition(Vector2(3300.0f, 487.0f));
    pitch.Ball()->Kick(nullptr, Vector2(1.0f, 0.0f), 9.5f);
    ASSERT_TRUE(FramesUntil(
        d, [&] { return InState(pitch, *PitchMatchScored::Instance()); }, 60));
    EXPECT_EQ(pitch.RightGoal()->NumGoalsScored(), 1);
    EXPECT_EQ(pitch.ScoringTeam(), pitch.RedTeam());
    EXPECT_FALSE(pitch.GameOn());
    const bool awayFromHome = !pitch.RedTeam()->AllPlayersAtHome() || !pitch.BlueTeam()->AllPlayersAtHome();

    // The celebration holds the score; the kick-off spot is 200 units toward the side that conceded.
    ASSERT_TRUE(FramesUntil(
        d, [&] { return !InState(pitch, *PitchMatchScored::Instance()); }, MatchSession::kRedCelebrationFrames + 10));
    EXPECT_EQ(pitch.RightGoal()->NumGoalsScored(), 1) << "a goal is counted once";
    EXPECT_EQ(pitch.Ball()->Pos(), Vector2(1910.0f, 435.0f));

    // Play resumes only once everybody is home, well within ten seconds.
    int walk = 0;
    while (!InState(pitch, *PitchMatching::Instance()) && walk < 600) {
        EXPECT_FALSE(pitch.GameOn());
        ASSERT_TRUE(d.Frame());
        ++walk;
    }
    EXPECT_LT(walk, 600);
    EXPECT_TRUE(pitch.GameOn());
    EXPECT_TRUE(pitch.RedTeam()->AllPlayersAtHome());
    EXPECT_TRUE(pitch.BlueTeam()->AllPlayersAtHome());
    // The walk home starts with the celebration, so it may already be over here.
    EXPECT_TRUE(awayFromHome) << "the scene must start with footballers away from home";
}

// A ball that has just come to rest behind the line next to the keeper is a goal: goals are judged
// right after the ball's own update, before the keeper can pick it up in the same tick.
TEST(MatchFlow, KeeperPickingUpABallBehindTheLineDoesNotHideTheGoal) {
    TestWorld w(2);
    SoccerPitch& pitch = w.Build();
    StartPitchMatch(pitch);
    PlayerBase* keeper = pitch.RedTeam()->GoalKeeper();
    ASSERT_NE(keeper, nullptr);
    keeper->SetPos(Vector2(20.0f, 485.0f));
    SoccerBall& ball = *pitch.Ball();
    ball.PlaceAtPosition(Vector2(-1.0f, 485.0f));
    ball.Kick(nullptr, Vector2(-1.0f, 0.0f), 0.5f);
    pitch.Tick();
    EXPECT_LE(ball.Pos().x, -2.0f);
    EXPECT_TRUE(keeper->BallWithinKeeperRange()) << "the keeper could have taken it this tick";
    EXPECT_TRUE(InState(pitch, *PitchMatchScored::Instance()));
    EXPECT_EQ(pitch.LeftGoal()->NumGoalsScored(), 1);
    EXPECT_EQ(pitch.ScoringTeam(), pitch.BlueTeam());
}

// A ball dribbled into the net goes in across the whole mouth that scores (the goal's scoring box,
// 10 units beyond each post), so a ball walked in beside a post counts; beyond the box the goal
// line stops it.
TEST(MatchFlow, ADribbledBallScoresAcrossTheWholeScoringBox) {
    struct Case {
        float ballY; // the ball rides 10 units above its dribbler's feet
        bool goal;
    };
    const Case cases[] = {{485, true}, {640, true}, {645, true}, {328, true}, {655, false}, {320, false}};
    for (const Case& c : cases) {
        SetLogSink(nullptr);
        TestWorld w(6);
        SoccerPitch& pitch = w.Build();
        StartPitchMatch(pitch);
        PlayerBase* d = FieldPlayers(pitch.RedTeam())[0];
        auto* fp = dynamic_cast<FieldPlayer*>(d);
        ASSERT_NE(fp, nullptr);
        pitch.SetControlledPlayer(d);
        fp->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
        float x = 200.0f;
        for (SoccerTeam* t : {pitch.RedTeam(), pitch.BlueTeam()})
            for (PlayerBase* p : t->Members())
                if (p != d) {
                    Put(p, Vector2(x, 60.0f));
                    x += 300.0f;
                }
        // At the right edge of the footballers' ground, facing the blue goal: the ball is carried
        // 60 units ahead, past the line.
        Put(d, Vector2(pitch.PlayerBounds().MaxX(), c.ballY + 10.0f));
        d->SetFaceTo(PlayerBase::face_right);
        pitch.RedTeam()->SetControllingPlayer(d);
        pitch.Ball()->SetDribblingPlayer(d);
        for (int i = 0; i < 3; ++i)
            pitch.Tick();
        EXPECT_EQ(pitch.RightGoal()->NumGoalsScored(), c.goal ? 1 : 0) << c.ballY;
        EXPECT_EQ(InState(pitch, *PitchMatchScored::Instance()), c.goal) << c.ballY;
        if (!c.goal) {
            EXPECT_LE(pitch.Ball()->Pos().x, pitch.Param().width) << c.ballY;
        }
    }
}

TEST(MatchFlow, KeeperHoldingTheBallSuppressesGoals) {
    TestWorld w(2);
    SoccerPitch& pitch = w.NoPlayers().Build();
    StartPitchMatch(pitch);
    pitch.SetGoalKeeperHasBall(true);
    pitch.Ball()->PlaceAtPosition(Vector2(-100.0f, 485.0f));
    w.Ticks(30);
    EXPECT_TRUE(InState(pitch, *PitchMatching::Instance()));
    EXPECT_EQ(pitch.LeftGoal()->NumGoalsScored(), 0);
    pitch.SetGoalKeeperHasBall(false);
    pitch.Tick();
    EXPECT_EQ(pitch.LeftGoal()->NumGoalsScored(), 1);
}

struct LeadCase {
    int redStart, blueStart;
    bool redScores;
    bool endsByLead;
};

TEST(MatchFlow, OnlyAFiveGoalRedLeadEndsTheMatchAfterTheCelebration) {
    SetLogSink(nullptr);
    for (const LeadCase c : {LeadCase{4, 0, true, true}, LeadCase{0, 4, false, false}, LeadCase{3, 0, true, false}}) {
        GameParam game;
        game.reset();
        game.red_start_score = c.redStart;
        game.blue_start_score = c.blueStart;
        MatchSession d(game, 9, false);
        SoccerPitch& pitch = d.Pitch();
        d.StartMatch();
        const float x = c.redScores ? 3100.0f : 320.0f;
        pitch.Ball()->PlaceAtPosition(Vector2(x, 487.0f));
        pitch.Ball()->Kick(nullptr, Vector2(c.redScores ? 1.0f : -1.0f, 0.0f), 9.5f);
        ASSERT_TRUE(FramesUntil(
            d, [&] { return InState(pitch, *PitchMatchScored::Instance()); }, 120));
        const int celebration = MatchSession::CelebrationFrames(c.redScores);
        for (int i = 0; i < celebration + 5 && d.Frame(); ++i) {
        }
        EXPECT_EQ(d.Ended(), c.endsByLead) << c.redStart << "-" << c.blueStart;
        const MatchSummary s = d.Summary();
        EXPECT_EQ(s.endedByLead, c.endsByLead);
        EXPECT_EQ(s.redGoals, c.redStart + (c.redScores ? 1 : 0));
        EXPECT_EQ(s.blueGoals, c.blueStart + (c.redScores ? 0 : 1));
    }
}

TEST(MatchFlow, TheClockEndsTheMatchWithTheLastWholeSecond) {
    SetLogSink(nullptr);
    GameParam game;
    game.reset();
    game.match_time = 20;
    MatchSession d(game, 4, false);
    const MatchSummary s = d.Run();
    EXPECT_TRUE(d.Ended());
    EXPECT_FALSE(s.endedByLead);
    // The clock counts whole ticks: the match ends on the first tick with less than a whole second
    // left, 19 s and one tick into a 20-s match (with no goal the clock never stopped).
    EXPECT_EQ(d.Pitch().MatchTicks(), 19u * 60u + 1u);
    EXPECT_EQ(s.matchSeconds, (19.0 * 60.0 + 1.0) / 60.0);
    EXPECT_FALSE(d.Frame()) << "an ended match stays ended";
    EXPECT_TRUE(d.Pitch().IsPaused());
}

TEST(MatchResult, StarsAndCoinsFollowTheScore) {
    struct Case {
        int red, blue, ko;
        float level;
        int stageCode;
        bool win;
        int stars, coins;
    };
    const Case cases[] = {
        {1, 1, 3, 1.0f, 100, false, 0, 28}, // a draw is a loss: level * 25 + ko
        {0, 2, 0, 2.0f, 100, false, 0, 50}, //
        {2, 1, 0, 1.0f, 100, true, 1, 42},  // level * 40 + 2 * diff^2 + 5 * ko
        {3, 1, 2, 1.0f, 100, true, 2, 58},  //
        {4, 0, 1, 1.5f, 100, true, 3, 97},  //
        {6, 1, 0, 1.0f, 2, true, 2, 90},    // stars limited by the stage code
    };
    for (const Case& c : cases) {
        GameParam game;
        game.reset();
        game.reward_level = c.level;
        game.stage_code = c.stageCode;
        MatchSummary s;
        s.redGoals = c.red;
        s.blueGoals = c.blue;
        ApplyResultRules(s, game, c.ko);
        EXPECT_EQ(s.win, c.win) << c.red << "-" << c.blue;
        EXPECT_EQ(s.stars, c.stars) << c.red << "-" << c.blue;
        EXPECT_EQ(s.coins, c.coins) << c.red << "-" << c.blue;
        EXPECT_EQ(s.koCount, c.ko);
    }
    // The first lesson always pays the same.
    GameParam tutorial;
    tutorial.reset();
    tutorial.tutorial_mode = true;
    tutorial.tutorial_id = 100;
    MatchSummary s;
    ApplyResultRules(s, tutorial, 4);
    EXPECT_TRUE(s.win);
    EXPECT_EQ(s.stars, 3);
    EXPECT_EQ(s.coins, 10);
}

} // namespace
