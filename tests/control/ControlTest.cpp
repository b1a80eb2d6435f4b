// Who the user steers, what a swipe selects, and how the autopilot plays through gestures only.
#include <gtest/gtest.h>

#include <set>

#include "control/AutoSwitch.h"
#include "control/Autopilot.h"
#include "control/GestureCommands.h"
#include "control/GestureTargets.h"
#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/EntityManager.h"
#include "simulation/ParamLoader.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

// Places everyone, then refreshes the team's closest-player bookkeeping as a tick would.
void Place(SoccerPitch& pitch, const std::vector<std::pair<PlayerBase*, Vector2>>& where, Vector2 ball) {
    for (const auto& [p, at] : where)
        p->SetPos(at);
    pitch.Ball()->PlaceAtPosition(ball);
    for (SoccerTeam* t : {pitch.RedTeam(), pitch.BlueTeam()})
        t->CalculateClosestFieldPlayerToBall();
}

TEST(ControlledPlayer, TheRedBallOwnerIsAlwaysTheOneSteered) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* keeper = pitch.RedTeam()->GoalKeeper();
    pitch.Ball()->SetDribblingPlayer(keeper);
    AdjustControlledPlayer(pitch);
    EXPECT_EQ(pitch.ControlledPlayer(), keeper);
    // A blue owner changes nothing by itself.
    PlayerBase* before = pitch.ControlledPlayer();
    pitch.Ball()->SetDribblingPlayer(pitch.BlueTeam()->Members().back());
    AdjustControlledPlayer(pitch);
    EXPECT_NE(pitch.ControlledPlayer(), pitch.BlueTeam()->Members().back());
    EXPECT_TRUE(pitch.ControlledPlayer() == before || pitch.ControlledPlayer()->IsFieldPlayer());
}

TEST(ControlledPlayer, AFallenOrKeeperControlledGivesWayToTheNearestStandingFieldPlayer) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    auto f = FieldPlayers(pitch.RedTeam());
    ASSERT_EQ(f.size(), 3u);
    Place(pitch, {{f[0], {1000, 400}}, {f[1], {1300, 400}}, {f[2], {1500, 400}}}, Vector2(1600, 400));
    pitch.SetControlledPlayer(f[2]);
    f[2]->StartAction(PlayerBase::action_knocked_down, 2.0f);
    AdjustControlledPlayer(pitch);
    EXPECT_EQ(pitch.ControlledPlayer(), f[1]) << "the nearest one that is not down";
    pitch.SetControlledPlayer(pitch.RedTeam()->GoalKeeper());
    AdjustControlledPlayer(pitch);
    EXPECT_EQ(pitch.ControlledPlayer(), f[1]);
}

TEST(ControlledPlayer, ATeamMateMustBeClearlyCloserToTakeOver) {
    struct Case {
        float ballX;
        float mateGain; // how much nearer to the ball the mate is than the controlled one
        bool switches;
    };
    // The margins are taken off squared distances: 40000 in most of the pitch, 160000 in the far
    // quarter. From 700 units away that asks for a mate about 30 (or 126) units nearer.
    const Case cases[] = {{1600, 20, false}, {1600, 40, true}, {3000, 100, false}, {3000, 150, true}};
    for (const Case& c : cases) {
        TestWorld w;
        SoccerPitch& pitch = w.Build();
        auto f = FieldPlayers(pitch.RedTeam());
        const Vector2 ball(c.ballX, 400);
        // The controlled one stands 700 behind the ball; the mate `mateGain` nearer.
        Place(pitch,
              {{f[0], ball - Vector2(700, 0)},
               {f[1], ball - Vector2(700 - c.mateGain, 0)},
               {f[2], ball - Vector2(900, 200)}},
              ball);
        pitch.SetControlledPlayer(f[0]);
        AdjustControlledPlayer(pitch);
        EXPECT_EQ(pitch.ControlledPlayer() == f[1], c.switches) << c.ballX << " " << c.mateGain;
    }
}

TEST(GestureTargets, ASwipePicksTheNearestFootballerOnItsLine) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    auto f = FieldPlayers(pitch.RedTeam());
    PlayerBase* blueKeeper = pitch.BlueTeam()->GoalKeeper();
    const Vector2 origin(1000, 400);
    Place(pitch, {{f[0], origin}, {f[1], {1400, 370}}, {f[2], {1800, 375}}}, origin);
    const double range = Prm().swipe_target_range_sq;
    // Marker points sit 30 above the feet: (1400, 400) and (1800, 405).
    EXPECT_TRUE(IsLineTo(origin, Vector2(1, 0), f[1]));
    EXPECT_FALSE(IsLineTo(origin, Vector2(-1, 0), f[1])) << "behind the swipe";
    EXPECT_FALSE(IsLineTo(origin, Vector2(0, 1), f[1])) << "more than 60 off the line";
    EXPECT_EQ(GetLineToMember(pitch, origin, Vector2(1, 0), f[0], range), f[1]) << "nearest first";
    f[1]->SetPos(Vector2(1400, 200));
    EXPECT_EQ(GetLineToMember(pitch, origin, Vector2(1, 0), f[0], range), f[2]);
    EXPECT_EQ(GetLineToMember(pitch, origin, Vector2(1, 0), f[0], 100.0 * 100.0), nullptr) << "out of reach";
    // Opponents: keepers are never selected.
    blueKeeper->SetPos(Vector2(1200, 370));
    for (PlayerBase* b : pitch.BlueTeam()->Members())
        if (b != blueKeeper)
            b->SetPos(Vector2(100, 100));
    EXPECT_EQ(GetLineToOpponent(pitch, origin, Vector2(1, 0), f[0], range), nullptr);
}

TEST(GestureTargets, OnlyALineThroughTheGoalMouthIsAShot) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* c = FieldPlayers(pitch.RedTeam())[0];
    struct Case {
        Vector2 origin, dir;
        bool shot;
    };
    const Case cases[] = {
        {{2500, 485}, {1, 0}, true},
        {{2500, 485}, {-1, 0}, true}, // the infinite line counts
        {{2500, 100}, {1, 0}, false},
        {{2500, 100}, {0.8f, 0.6f}, false},
        {{2500, 100}, {0.95f, 0.44f}, true},
        {{2500, 485}, {0, 1}, false}, // vertical: never a shot
        {{3420, 485}, {1, 0}, false}, // on the goal line itself
        // The mouth is the opening in the goal line's walls (319.5..654.5), 15.5 wider than the posts
        // (335..635) on each side: a line the ball could go into the net along is a shot.
        {{2500, 319.4f}, {1, 0}, false},
        {{2500, 319.6f}, {1, 0}, true},
        {{2500, 335}, {1, 0}, true},
        {{2500, 635}, {1, 0}, true},
        {{2500, 654.4f}, {1, 0}, true},
        {{2500, 654.6f}, {1, 0}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(IsLineToGoal(pitch, k.origin, k.dir.Normalized(), c), k.shot) << k.origin.x << "," << k.origin.y;
}

TEST(Autopilot, StaysStillWhileTheMatchIsStoppedAndKeepsAPersonsPace) {
    SetLogSink(nullptr);
    GameParam game;
    game.reset();
    Random48 rng(21);
    SoccerPitch pitch(game.pitch, game, rng);
    Autopilot pilot(pitch, 21);
    GestureCommands commands(pitch);
    // Before kick-off the match is not running: no finger does anything.
    for (int i = 0; i < 120; ++i)
        pilot.Frame(static_cast<uint64_t>(i), commands);
    EXPECT_EQ(pilot.GesturesMade(), 0);
    StartPitchMatch(pitch);
    for (int i = 0; i < 60 * 30; ++i) {
        AdjustControlledPlayer(pitch);
        pilot.Frame(static_cast<uint64_t>(i), commands);
        pitch.Tick();
    }
    // A person's pace: at most one gesture per 0.15 s (and none during a goal's celebration,
    // which nobody ends here). Every gesture of the autopilot is one command.
    EXPECT_GT(pilot.GesturesMade(), 0);
    EXPECT_LE(pilot.GesturesMade(), 30 * 60 / 9 + 1);
    EXPECT_EQ(commands.CommandsSent(), pilot.GesturesMade());
}

TEST(Autopilot, ShootsWhenItHoldsTheBallBeforeAnOpenGoal) {
    SetLogSink(nullptr);
    GameParam game;
    game.reset();
    game.blue_keeper = false;
    game.blue_field_players = 0;
    Random48 rng(3);
    SoccerPitch pitch(game.pitch, game, rng);
    StartPitchMatch(pitch);
    auto f = FieldPlayers(pitch.RedTeam());
    PlayerBase* c = f[0];
    pitch.SetControlledPlayer(c);
    c->SetPos(Vector2(3000, 485));
    c->Team()->SetControllingPlayer(c);
    pitch.Ball()->SetDribblingPlayer(c);
    pitch.Tick(); // the ball is placed at the dribbler's feet
    ASSERT_EQ(pitch.Ball()->Dribbler(), c);
    Autopilot pilot(pitch, 3);
    GestureCommands commands(pitch);
    pilot.Frame(0, commands);
    EXPECT_EQ(commands.CommandsSent(), 1);
    EXPECT_EQ(pitch.Ball()->Dribbler(), nullptr) << "the swipe toward the mouth was a shot";
    EXPECT_EQ(c->CurrentAction(), PlayerBase::action_shoot);
    EXPECT_GT(pitch.Ball()->Velocity().x, 0.0f);
}

} // namespace
