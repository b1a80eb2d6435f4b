#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

double DistSq(Vector2 a, Vector2 b) {
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Three red field players against `blue` blue ones, no keepers; everybody parked far apart on the
// far touch line and the ball in the red half's corner until a test places them.
class PassFixture : public ::testing::Test {
  protected:
    void Build(int blueFieldPlayers, int redFieldPlayers = 3) {
        world.game.red_keeper = world.game.blue_keeper = false;
        world.game.red_field_players = redFieldPlayers;
        world.game.blue_field_players = blueFieldPlayers;
        pitch = &world.Build();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
        ball = pitch->Ball();
        float x = 100.0f;
        for (SoccerTeam* t : {red, blue})
            for (PlayerBase* p : t->Members()) {
                Put(p, Vector2(x, 860.0f));
                p->SetMaxSpeed(200.0);
                x += 400.0f;
            }
        ball->PlaceAtPosition(Vector2(50.0f, 20.0f));
    }
    PlayerBase* Red(size_t i) const { return FieldPlayers(red).at(i); }
    PlayerBase* Blue(size_t i) const { return FieldPlayers(blue).at(i); }

    // The reach of a 200-unit/s opponent level with a point `along` units down a pass.
    double Reach(double along, double force) const {
        return ball->TimeToCoverDistance(Vector2(), Vector2(static_cast<float>(along), 0.0f), force) * 200.0 +
               ball->BRadius() + 10.0;
    }

    TestWorld world{5};
    SoccerPitch* pitch = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
    SoccerBall* ball = nullptr;
};

TEST_F(PassFixture, PassSafetyFromOneOpponent) {
    Build(1);
    PlayerBase* opp = Blue(0);
    PlayerBase* receiver = Red(1);
    const Vector2 from(1000.0f, 435.0f), target(2000.0f, 435.0f);
    const double force = Prm().max_pass_force;
    ASSERT_DOUBLE_EQ(opp->BRadius(), 10.0);
    ASSERT_DOUBLE_EQ(ball->BRadius(), 9.0);
    const double near = Reach(100.0, force), far = Reach(800.0, force);
    // The ball takes longer to draw level with a farther opponent, who then has longer to step in.
    ASSERT_GT(far, near + 50.0);
    ASSERT_LT(800.0 * 800.0 + (far + 1.0) * (far + 1.0), 1000.0 * 1000.0); // still short of the target

    struct Case {
        std::string name;
        Vector2 opp;
        std::optional<Vector2> receiver;
        bool safe;
    };
    const float y = 435.0f;
    const std::vector<Case> cases = {
        {"behind the passer", {990.0f, y}, {}, true},
        {"behind and off to the side", {900.0f, 600.0f}, {}, true},
        // Exactly level counts as in front: the ball needs no time, the reach is both radii.
        {"beside, inside both radii", {1000.0f, y + 15.0f}, {}, false},
        {"beside, at both radii", {1000.0f, y + 19.0f}, {}, true},
        {"beside below, inside both radii", {1000.0f, y - 18.5f}, {}, false},
        {"beyond the target, no receiver", {2100.0f, y}, {}, true},
        {"beyond, receiver nearer the target", {2100.0f, y}, Vector2(1980.0f, y), true},
        {"beyond, receiver farther from the target", {2100.0f, y}, Vector2(2000.0f, 700.0f), false},
        {"beyond, receiver as far as the opponent", {2100.0f, y}, Vector2(1900.0f, y), false},
        {"in the lane near the passer", {1100.0f, y}, {}, false},
        {"in the lane near, receiver makes no difference", {1100.0f, y}, Vector2(2000.0f, y), false},
        {"near, just out of reach", {1100.0f, static_cast<float>(y + near + 0.5)}, {}, true},
        {"near, just in reach", {1100.0f, static_cast<float>(y + near - 0.5)}, {}, false},
        {"far, just out of reach", {1800.0f, static_cast<float>(y + far + 0.5)}, {}, true},
        {"far, just out of reach below", {1800.0f, static_cast<float>(y - far - 0.5)}, {}, true},
        {"far, just in reach", {1800.0f, static_cast<float>(y + far - 0.5)}, {}, false},
        {"far, where the near reach would have been safe", {1800.0f, static_cast<float>(y + near + 0.5)}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(opp, c.opp);
        const PlayerBase* r = nullptr;
        if (c.receiver) {
            Put(receiver, *c.receiver);
            r = receiver;
        }
        EXPECT_EQ(red->isPassSafeFromOpponent(from, target, r, opp, force), c.safe);
    }
}

TEST_F(PassFixture, BusyOpponentsCannotCutOutAPass) {
    Build(2);
    const Vector2 from(1000.0f, 435.0f), target(2000.0f, 435.0f);
    Put(Blue(0), Vector2(1300.0f, 435.0f));
    Put(Blue(1), Vector2(1500.0f, 800.0f));
    EXPECT_FALSE(red->isPassSafeFromAllOpponents(from, target, nullptr, 5.0));
    Blue(0)->StartAction(PlayerBase::action_hit_a, 1.0f);
    EXPECT_TRUE(red->isPassSafeFromAllOpponents(from, target, nullptr, 5.0));
    // The second one in the list blocks as well once it stands in the lane.
    Put(Blue(1), Vector2(1500.0f, 440.0f));
    EXPECT_FALSE(red->isPassSafeFromAllOpponents(from, target, nullptr, 5.0));
}

TEST_F(PassFixture, ReceiverInAHitReactionGetsNoPass) {
    Build(0);
    PlayerBase* receiver = Red(1);
    Put(receiver, Vector2(1500.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1000.0f, 435.0f));
    Vector2 t;
    EXPECT_TRUE(red->GetBestPassToReceiver(Red(0), receiver, t, 5.0));
    for (int a = PlayerBase::action_knocked_down; a <= PlayerBase::action_blown_away; ++a) {
        receiver->StartAction(static_cast<PlayerBase::player_action>(a), 1.0f);
        EXPECT_FALSE(red->GetBestPassToReceiver(Red(0), receiver, t, 5.0)) << "action " << a;
    }
    receiver->StartAction(PlayerBase::action_run, 1.0f);
    EXPECT_TRUE(red->GetBestPassToReceiver(Red(0), receiver, t, 5.0));
}

TEST_F(PassFixture, NoForceNoPass) {
    Build(0);
    Put(Red(1), Vector2(1500.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1000.0f, 435.0f));
    Vector2 t(7.0f, 7.0f);
    EXPECT_FALSE(red->GetBestPassToReceiver(Red(0), Red(1), t, 0.0));
    EXPECT_FALSE(red->GetBestPassToReceiver(Red(0), Red(1), t, -0.5));
    EXPECT_EQ(t, Vector2(7.0f, 7.0f));
}

// Every negative force is no force, including a whole one.
TEST_F(PassFixture, ForceOfMinusOneIsNoForceEither) {
    Build(0);
    Put(Red(1), Vector2(1500.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1000.0f, 435.0f));
    EXPECT_LT(ball->TimeToCoverDistance(ball->Pos(), Red(1)->Pos(), -1.0), 0.0);
    Vector2 t;
    EXPECT_FALSE(red->GetBestPassToReceiver(Red(0), Red(1), t, -1.0));
}

TEST_F(PassFixture, ForwardPassGoesToTheReceiverItself) {
    Build(0);
    Put(Red(1), Vector2(1500.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1000.0f, 435.0f));
    Vector2 t;
    ASSERT_TRUE(red->GetBestPassToReceiver(Red(0), Red(1), t, 5.0));
    // Both tangent points lie on the ball's side of the receiver, farther from the goal.
    EXPECT_EQ(t, Red(1)->Pos());
}

TEST_F(PassFixture, BackPassLeadsTheReceiverToTheFirstTangentPoint) {
    Build(0);
    const Vector2 C(1500.0f, 435.0f);
    Put(Red(1), C);
    ball->PlaceAtPosition(Vector2(2000.0f, 435.0f));
    const Vector2 P = ball->Pos();
    const double range = ball->TimeToCoverDistance(P, C, 5.0) * 200.0 * 0.3;
    ASSERT_GT(range, 1.0);
    Vector2 t;
    ASSERT_TRUE(red->GetBestPassToReceiver(Red(0), Red(1), t, 5.0));
    // On the circle the receiver can reach, where the line from the ball touches it, on the goal
    // side; of the two tangent points, the first (the upper one) wins the tie.
    EXPECT_NEAR(std::sqrt(DistSq(t, C)), range, 1e-2);
    const double dot = (static_cast<double>(t.x) - C.x) * (t.x - P.x) + (static_cast<double>(t.y) - C.y) * (t.y - P.y);
    EXPECT_NEAR(dot, 0.0, 1.0);
    EXPECT_GT(t.x, C.x);
    EXPECT_GT(t.y, C.y);
}

TEST_F(PassFixture, BallWithinTheInterceptionRangeLeavesOnlyTheReceiverAndTheEdgeRejectsIt) {
    Build(0);
    PlayerBase* receiver = Red(1);
    receiver->SetMaxSpeed(5000.0); // reaches farther in the ball's flight than the ball has to go
    for (float y : {435.0f, 0.0f}) {
        SCOPED_TRACE(y);
        const Vector2 C(1500.0f, y);
        Put(receiver, C);
        ball->PlaceAtPosition(Vector2(1530.0f, y));
        const Vector2 P = ball->Pos();
        const double range = ball->TimeToCoverDistance(P, C, 5.0) * 5000.0 * 0.3;
        ASSERT_GE(range * range, DistSq(P, C));
        Vector2 t(-1.0f, -1.0f);
        const bool ok = red->GetBestPassToReceiver(Red(0), receiver, t, 5.0);
        if (y > 0.0f) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(t, C);
        } else {
            // The receiver stands on the touch line: the only candidate is not strictly inside.
            EXPECT_FALSE(ok);
            EXPECT_EQ(t, Vector2(-1.0f, -1.0f));
        }
    }
}

TEST_F(PassFixture, OpponentAtTheBallBlocksEveryCandidate) {
    Build(1);
    Put(Red(1), Vector2(1500.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(2000.0f, 435.0f));
    Put(Blue(0), Vector2(1995.0f, 435.0f));
    Vector2 t;
    EXPECT_FALSE(red->GetBestPassToReceiver(Red(0), Red(1), t, 5.0));
    Put(Blue(0), Vector2(2300.0f, 100.0f));
    EXPECT_TRUE(red->GetBestPassToReceiver(Red(0), Red(1), t, 5.0));
}

TEST_F(PassFixture, FindPassPrefersTheTargetNearestTheGoalBeyondTheMinimumDistance) {
    Build(0);
    PlayerBase* passer = Red(0);
    const Vector2 at(1000.0f, 435.0f);
    Put(passer, at);
    ball->PlaceAtPosition(at);
    PlayerBase* a = Red(1);
    PlayerBase* b = Red(2);
    Put(a, Vector2(300.0f, 435.0f));  // 700 away, back toward the own goal
    Put(b, Vector2(1480.0f, 795.0f)); // 600 away, nearer the blue goal

    PlayerBase* receiver = nullptr;
    Vector2 target;
    ASSERT_TRUE(red->FindPass(passer, receiver, target, 5.0, 599.9));
    EXPECT_EQ(receiver, b);
    Vector2 direct;
    ASSERT_TRUE(red->GetBestPassToReceiver(passer, b, direct, 5.0));
    EXPECT_EQ(target, direct);

    // Exactly the minimum distance is too near.
    receiver = nullptr;
    ASSERT_TRUE(red->FindPass(passer, receiver, target, 5.0, 600.0));
    EXPECT_EQ(receiver, a);

    receiver = nullptr;
    EXPECT_FALSE(red->FindPass(passer, receiver, target, 5.0, 700.0));
    EXPECT_EQ(receiver, nullptr);

    EXPECT_FALSE(red->FindPassTo(passer, passer, target, 5.0, 0.0));
    EXPECT_FALSE(red->FindPassTo(passer, b, target, 5.0, 600.0));
    Vector2 to;
    ASSERT_TRUE(red->FindPassTo(passer, b, to, 5.0, 599.9));
    EXPECT_EQ(to, direct);
}

TEST_F(PassFixture, ShotFromOutOfRangeFailsButStillAimsIntoTheGoalMouth) {
    Build(0);
    Random48 twin = world.rng;
    Vector2 t;
    EXPECT_FALSE(red->CanShoot(Vector2(3420.0f - 801.0f, 485.0f), 9.0, t));
    EXPECT_EQ(t, Vector2(3420.0f, static_cast<float>(twin.RandInt(626 - 344 + 1) + 344)));
    EXPECT_EQ(world.rng.State(), twin.State()); // one draw

    for (int i = 0; i < 50; ++i) {
        red->CanShoot(Vector2(1000.0f, 485.0f), 9.0, t);
        const int y = twin.RandInt(283) + 344;
        EXPECT_EQ(t.y, static_cast<float>(y));
        EXPECT_GE(t.y, 344.0f);
        EXPECT_LE(t.y, 626.0f);
    }
    // The blue side aims at the left goal.
    EXPECT_FALSE(blue->CanShoot(Vector2(801.0f, 485.0f), 9.0, t));
    EXPECT_EQ(t.x, 0.0f);
}

TEST_F(PassFixture, ShotInRangeTakesTheFirstSafeTarget) {
    Build(1);
    Random48 twin = world.rng;
    Vector2 t;
    EXPECT_TRUE(red->CanShoot(Vector2(3420.0f - 800.0f, 485.0f), 9.0, t));
    EXPECT_EQ(t.y, static_cast<float>(twin.RandInt(283) + 344));
    EXPECT_EQ(world.rng.State(), twin.State());
}

TEST_F(PassFixture, BlockedShotTriesFiveTimesAndKeepsTheLastTarget) {
    Build(1);
    const Vector2 from(3000.0f, 485.0f);
    Put(Blue(0), Vector2(3010.0f, 485.0f)); // right in front of the shooter
    Random48 twin = world.rng;
    Vector2 t;
    EXPECT_FALSE(red->CanShoot(from, 9.0, t));
    int last = 0;
    for (int i = 0; i < 5; ++i)
        last = twin.RandInt(283) + 344;
    EXPECT_EQ(world.rng.State(), twin.State());
    EXPECT_EQ(t, Vector2(3420.0f, static_cast<float>(last)));

    // Without force the ball never arrives, whoever stands where.
    Put(Blue(0), Vector2(100.0f, 860.0f));
    EXPECT_FALSE(red->CanShoot(from, 0.0, t));
    EXPECT_TRUE(red->CanShoot(from, 9.0, t));
}

TEST_F(PassFixture, RunSafety) {
    Build(2);
    PlayerBase* opp = Blue(0);
    const Vector2 from(1000.0f, 435.0f), to(1500.0f, 435.0f);
    struct Case {
        const char* name;
        Vector2 opp;
        bool busy;
        bool safe;
    };
    const Case cases[] = {
        {"busy, right in the way", {1200.0f, 435.0f}, true, true},
        {"behind", {990.0f, 435.0f}, false, true},
        {"beside counts as ahead and is nearer", {1000.0f, 445.0f}, false, false},
        {"ahead, nearer than the destination", {1200.0f, 700.0f}, false, false},
        {"ahead, as far as the destination", {1300.0f, 835.0f}, false, false},
        {"ahead, beyond the destination", {1501.0f, 435.0f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(opp, c.opp);
        opp->StartAction(PlayerBase::action_stand, c.busy ? 1.0f : 0.0f);
        EXPECT_EQ(red->isMovingSafeFromOpponent(from, to, opp), c.safe);
    }
    // Every opponent counts: the second one alone makes the run unsafe.
    Put(opp, Vector2(990.0f, 435.0f));
    Put(Blue(1), Vector2(1200.0f, 435.0f));
    EXPECT_FALSE(red->isMovingSafeFromAllOpponents(from, to));
    Put(Blue(1), Vector2(1600.0f, 435.0f));
    EXPECT_TRUE(red->isMovingSafeFromAllOpponents(from, to));
}

TEST_F(PassFixture, OpponentWithinRadiusIsStrict) {
    Build(1);
    Put(Blue(0), Vector2(1300.0f, 835.0f));
    const Vector2 at(1000.0f, 435.0f); // 500 away
    EXPECT_FALSE(red->isOpponentWithinRadius(at, 500.0));
    EXPECT_TRUE(red->isOpponentWithinRadius(at, 500.01));
}

// A red holder that is not the user's footballer, dribbling at (1000, 435), and a red team-mate
// asking for the ball from (1400, 435).
class PassRequestFixture : public PassFixture {
  protected:
    void SetUp() override {
        Build(1);
        pitch->SetGameOn();
        std::vector<PlayerBase*> ai;
        for (PlayerBase* p : FieldPlayers(red))
            if (p->isAIControlled())
                ai.push_back(p);
        ASSERT_GE(ai.size(), 2u);
        holder = ai[0];
        requester = dynamic_cast<FieldPlayer*>(ai[1]);
        ASSERT_NE(requester, nullptr);
        Put(holder, Vector2(1000.0f, 435.0f));
        Put(requester, Vector2(1400.0f, 435.0f));
        ball->SetDribblingPlayer(holder);
        red->SetControllingPlayer(holder);
    }
    // Moves the match generator on until its next draw is (or is not) a request.
    void NextDrawAsks(bool ask) {
        for (int guard = 0; guard < 1000; ++guard) {
            Random48 peek = world.rng;
            if ((peek.RandFloat() <= 0.1) == ask)
                return;
            world.rng.Next();
        }
        FAIL() << "no suitable draw";
    }

    PlayerBase* holder = nullptr;
    FieldPlayer* requester = nullptr;
};

TEST_F(PassRequestFixture, OneCallInTenAsksAndTheHolderPasses) {
    NextDrawAsks(false);
    uint64_t before = world.rng.State();
    red->RequestPass(requester);
    EXPECT_NE(world.rng.State(), before);
    EXPECT_EQ(ball->Dribbler(), holder);

    NextDrawAsks(true);
    red->RequestPass(requester);
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_EQ(ball->LastKicker(), holder);
    EXPECT_TRUE(requester->GetFSM()->IsInState(*AIPlayerReceiveBall::Instance()));
}

TEST_F(PassRequestFixture, NoRequestThroughABlockedLaneOrWithoutAHolder) {
    Put(Blue(0), Vector2(1200.0f, 435.0f));
    NextDrawAsks(true);
    red->RequestPass(requester);
    EXPECT_EQ(ball->Dribbler(), holder);

    Put(Blue(0), Vector2(100.0f, 860.0f));
    red->ClearControllingPlayer();
    NextDrawAsks(true);
    const uint64_t before = world.rng.State();
    red->RequestPass(requester);
    EXPECT_NE(world.rng.State(), before); // the draw comes first
    EXPECT_EQ(ball->Dribbler(), holder);
}

TEST_F(PassFixture, BestSupportingAttackerIsTheMateNearestTheSupportSpot) {
    Build(0);
    PlayerBase* holder = Red(0);
    Put(holder, Vector2(1710.0f, 435.0f));
    red->SetControllingPlayer(holder);
    const Random48 saved = world.rng;
    const Vector2 spot = red->GetSupportSpot();
    world.rng = saved;
    Put(Red(1), spot + Vector2(150.0f, 0.0f));
    Put(Red(2), spot + Vector2(0.0f, -120.0f));
    // The mates do not count toward the spot's score, so it stays where it was.
    EXPECT_EQ(red->DetermineBestSupportingAttacker(), Red(2));
    world.rng = saved;
    EXPECT_EQ(red->GetSupportSpot(), spot);

    // Only the holder is a field player: nobody to support it.
    Build(0, 1);
    red->SetControllingPlayer(Red(0));
    EXPECT_EQ(red->DetermineBestSupportingAttacker(), nullptr);
}

} // namespace
