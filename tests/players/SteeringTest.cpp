/*
 * Drives a player's steering behaviours (arrive, force, pursuit, interpose and swing) by hand and
 * checks position, facing and aim after each step. A test picks a behaviour with one call on the
 * player, which only sets the goal, and then calls UpdateSteering with a time step, which does the
 * moving. The fixture supplies a pitch, a ball and freshly built players, and gtest creates a new
 * fixture for each test, so no state leaks between tests. Within one test the ball and its
 * dribbling player are shared by all rows and loop rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "harness/TestWorld.h"
#include "players/PlayerBase.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

using PB = PlayerBase;

// Tests that imitate the running game advance by this step; those that probe large time steps pass
// their own.
constexpr float kTick = SoccerPitch::kTickSeconds;

PlayerParam Prepared() {
    PlayerParam p;
    p.prepareData();
    return p;
}

// The tech value has to be set before prepareData runs, so that the values prepared from it, such
// as tech_scale, match it.
PlayerParam ParamWithTech(float tech) {
    PlayerParam p;
    p.tech = tech;
    p.prepareData();
    return p;
}

// Hand-built footballers on an empty pitch: nothing but the test moves them.
class SteeringTest : public ::testing::Test {
  protected:
    // The pitch is obtained from world, so both raw pointers are good only while the fixture
    // lives.
    void SetUp() override {
        pitch = &world.NoPlayers().Build();
        ball = pitch->Ball();
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
    }

    // Returns a borrowed pointer; the fixture keeps ownership. The pointer stays valid when the
    // vector grows, because only the unique_ptr moves, not the player. Position and previous
    // position are set alike, so a new player shows no movement from the frame before.
    PB* Make(SoccerTeam* team, Vector2 at, double maxSpeed, const PlayerParam& param = Prepared()) {
        owned.push_back(std::make_unique<PB>(team, 10, Vector2(0.0f, -1.0f), PB::role_field_player, param));
        PB* p = owned.back().get();
        p->SetPos(at);
        p->SetPrevPos(at);
        p->SetMaxSpeed(maxSpeed);
        return p;
    }
    // The player being steered comes from here, and Blue supplies the ones it chases, blocks or
    // circles.
    PB* Red(Vector2 at, double maxSpeed = 300.0, const PlayerParam& param = Prepared()) {
        return Make(pitch->RedTeam(), at, maxSpeed, param);
    }
    PB* Blue(Vector2 at, double maxSpeed = 300.0) { return Make(pitch->BlueTeam(), at, maxSpeed); }

    TestWorld world{21};
    SoccerPitch* pitch = nullptr;
    SoccerBall* ball = nullptr;
    // Declared after world and so destroyed before it: the players go first, while the teams they
    // were built with still exist.
    std::vector<std::unique_ptr<PB>> owned;
};

// Arrive turns left for anything not clearly rightward; the other behaviours keep the facing
// inside +-0.01, force never turns, and a keeper's update never swings.
TEST_F(SteeringTest, FacingEdgeCases) {
    // With x at 0 an offset such as 0.01f survives the addition and subtraction unrounded, so the
    // rows can hit the turning threshold exactly.
    const Vector2 o(0.0f, 500.0f);
    // One row is one update: the facing is set to start, setup chooses the behaviour, a single
    // tick runs, and the facing is compared with expected.
    struct Row {
        const char* name;
        PB::face_to start;
        std::function<void(PB&, PB&)> setup; // (mover, mark)
        bool allowSwing;
        PB::face_to expected;
    };
    // Moves both positions together, so that the mark appears to stand still and a pursuer sees no
    // velocity to lead.
    const auto markAt = [](PB& mark, Vector2 at) {
        mark.SetPos(at);
        mark.SetPrevPos(at);
    };
    // For arrive the split is at dx 0.01: below it turns left, above it turns right, and exactly
    // 0.01 or already being on the target leaves the facing alone. Hence +0.005 turns left
    // although the target lies slightly to the right.
    const std::vector<Row> rows = {
        {"arrive straight up", PB::face_right, [&](PB& p, PB&) { p.arrive(o + Vector2(0, -200)); }, true,
         PB::face_left},
        {"arrive straight down", PB::face_right, [&](PB& p, PB&) { p.arrive(o + Vector2(0, 200)); }, true,
         PB::face_left},
        {"arrive dx +0.005", PB::face_right, [&](PB& p, PB&) { p.arrive(o + Vector2(0.005f, -200)); }, true,
         PB::face_left},
        {"arrive dx exactly 0.01 keeps right", PB::face_right, [&](PB& p, PB&) { p.arrive(o + Vector2(0.01f, -200)); },
         true, PB::face_right},
        {"arrive dx exactly 0.01 keeps left", PB::face_left, [&](PB& p, PB&) { p.arrive(o + Vector2(0.01f, -200)); },
         true, PB::face_left},
        {"arrive dx 0.02", PB::face_left, [&](PB& p, PB&) { p.arrive(o + Vector2(0.02f, -200)); }, true,
         PB::face_right},
        {"arrive on target", PB::face_right, [&](PB& p, PB&) { p.arrive(o); }, true, PB::face_right},
        {"pursuit straight up", PB::face_right,
         [&](PB& p, PB& m) {
             markAt(m, o + Vector2(0, -200));
             p.pursuit(&m);
         },
         true, PB::face_right},
        {"pursuit dx -0.005", PB::face_right,
         [&](PB& p, PB& m) {
             // Inside the band of 0.01 either way, so the facing is kept; arrive would have turned
             // left here.
             markAt(m, o + Vector2(-0.005f, -200));
             p.pursuit(&m);
         },
         true, PB::face_right},
        {"pursuit dx -0.02", PB::face_right,
         [&](PB& p, PB& m) {
             markAt(m, o + Vector2(-0.02f, -200));
             p.pursuit(&m);
         },
         true, PB::face_left},
        {"interpose straight up", PB::face_right,
         [&](PB& p, PB& m) {
             // The goal is halfway between the mark at (0, 100) and o, that is (0, 300), straight
             // above the player. With no entity to face, the path decides, and its dx of 0 changes
             // nothing.
             markAt(m, o + Vector2(0, -400));
             p.interpose(&m, o, 0.5f, 0.0f, true, nullptr);
         },
         true, PB::face_right},
        {"interpose straight up facing an entity above", PB::face_left,
         [&](PB& p, PB& m) {
             markAt(m, o + Vector2(0, -400));
             p.interpose(&m, o, 0.5f, 0.0f, true, &m);
         },
         true, PB::face_left},
        {"interpose faces its entity, not its path", PB::face_right,
         [&](PB& p, PB& m) {
             markAt(m, o + Vector2(0, -400));
             // The path still runs straight up, so the expected turn to the left can come only
             // from the ball 300 units to the left.
             ball->PlaceAtPosition(o + Vector2(-300, 0));
             p.interpose(&m, o, 0.5f, 0.0f, true, ball);
         },
         true, PB::face_left},
        {"swing around a target straight above", PB::face_right,
         [&](PB& p, PB& m) {
             markAt(m, o + Vector2(0, -200));
             p.SetMaxSpeed(0.0); // stands, so the target stays straight above
             p.swing(&m, 150.0f, 40.0f, 40.0f);
         },
         true, PB::face_right},
        {"force to the left", PB::face_right, [&](PB& p, PB&) { p.force(o + Vector2(-300, 0), 500); }, true,
         PB::face_right},
        {"keeper update skips swing", PB::face_right,
         [&](PB& p, PB& m) {
             // The mark is far to the left, so a swing that ran would move or turn the player.
             // Keeping both position and facing shows the behaviour was skipped.
             markAt(m, o + Vector2(-400, 0));
             p.swing(&m, 150.0f, 40.0f, 40.0f);
         },
         false, PB::face_right},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new pair for each row, so no steering state from an earlier row can influence the
        // next.
        PB* p = Red(o);
        PB* mark = Blue(o + Vector2(1000, 0));
        p->SetFaceTo(row.start);
        row.setup(*p, *mark);
        // Must be read before the update, while it still describes what setup asked for. It holds
        // for an arrive whose goal is the player's own position.
        const bool onTarget = p->Steering() == PB::steer_arrive && p->SteerTarget() == p->Pos();
        const bool keeperSwing = !row.allowSwing;
        p->UpdateSteering(kTick, row.allowSwing);
        EXPECT_EQ(p->Face(), row.expected);
        // In both cases there is nothing to move, so the position is compared exactly, without
        // tolerance.
        if (onTarget || keeperSwing) {
            EXPECT_EQ(p->Pos(), o);
        }
        if (onTarget) {
            EXPECT_EQ(p->SteerTarget(), o);
        }
    }
}

TEST_F(SteeringTest, ArriveLandsExactlyOnItsTargetAndResetsItThere) {
    PB* p = Red(Vector2(100.0f, 100.0f), 300.0);
    const Vector2 target(100.3f, 700.7f);
    const float start = Vec2DDistance(p->Pos(), target);
    p->arrive(target);
    p->UpdateSteering(0.5f, true); // 150 of about 600 units
    EXPECT_NEAR(Vec2DDistance(p->Pos(), target), start - 150.0f, 0.01f);
    EXPECT_EQ(p->SteerTarget(), target);
    // Ten seconds at 300 would cover 3000 units with only about 451 left. The step has to be cut
    // at the target, and the exact comparison demands that it end on the very same floats.
    p->UpdateSteering(10.0f, true);
    EXPECT_EQ(p->Pos(), target);
    EXPECT_EQ(p->SteerTarget(), target);
    EXPECT_TRUE(p->AtTarget());
    // Nothing moves any more, and the facing stays as the last move left it.
    const PB::face_to face = p->Face();
    p->UpdateSteering(1.0f, true);
    EXPECT_EQ(p->Pos(), target);
    EXPECT_EQ(p->Face(), face);
}

TEST_F(SteeringTest, ForceRunsAtItsOwnSpeedAndOnlyItRuns) {
    PB* p = Red(Vector2(1000.0f, 400.0f), 100.0);
    p->SetFaceTo(PB::face_right);
    // Arrive and force share one goal point, so the force call below replaces this goal as well as
    // the behaviour.
    p->arrive(Vector2(1000.0f, 800.0f));
    p->force(Vector2(700.0f, 400.0f), 500.0f);
    p->UpdateSteering(0.1f, true);
    // 50 units at the push speed, not 10 at the maximum speed, and no arrive step on top.
    EXPECT_NEAR(p->Pos().x, 950.0f, 1e-3f);
    EXPECT_EQ(p->Pos().y, 400.0f);
    EXPECT_EQ(p->Steering(), PB::steer_force);
    EXPECT_EQ(p->Face(), PB::face_right);
    // 250 units remain and the push could cover 500, so it too stops on its goal. The facing stays
    // right although the whole push went left.
    p->UpdateSteering(1.0f, true);
    EXPECT_EQ(p->Pos(), Vector2(700.0f, 400.0f));
    EXPECT_EQ(p->SteerTarget(), p->Pos());
    EXPECT_EQ(p->Face(), PB::face_right);
    // Switching back resumes the shared goal point where the push left it.
    p->steeringArriveOn();
    p->UpdateSteering(1.0f, true);
    EXPECT_EQ(p->Pos(), Vector2(700.0f, 400.0f));
}

// The goal is A + ratio * (B - A) with the ratio held to 0..1, after which a positive limit caps
// its distance from A or from B, as fromA says.
TEST_F(SteeringTest, InterposeGoalFollowsRatioAndLimit) {
    struct Case {
        float ratio;
        float limit;
        bool fromA;
        float expectedX; // A at x = 1000, B at x = 2000, both at y = 400
    };
    // A and B are 1000 apart. Ratio 0.5 with limit 200 from B: the midpoint is 500 from B, so it
    // is pulled in to 2000 - 200 = 1800. In the last row the goal is 300 from A, under the limit
    // of 650, so it stays at 1300.
    const Case cases[] = {
        {1.5f, 0.0f, true, 2000.0f},    // ratio above 1 behaves as 1
        {1.0f, 0.0f, true, 2000.0f},    //
        {-0.5f, 0.0f, true, 1000.0f},   // below 0 as 0
        {0.5f, 0.0f, true, 1500.0f},    // limit 0: no limit
        {0.5f, -50.0f, false, 1500.0f}, // negative: no limit
        {0.5f, 200.0f, true, 1200.0f},  // at most 200 from A
        {0.5f, 200.0f, false, 1800.0f}, // at most 200 from B
        {0.5f, 600.0f, false, 1500.0f}, // the limit does not bind
        {0.3f, 650.0f, true, 1300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " limit " << c.limit << " fromA " << c.fromA);
        PB* a = Blue(Vector2(1000.0f, 400.0f));
        PB* p = Red(Vector2(1500.0f, 800.0f), 300.0);
        p->interpose(a, Vector2(2000.0f, 400.0f), c.ratio, c.limit, c.fromA, nullptr);
        // Twenty seconds at 300 is 6000 units, far more than the distance to any goal here, so the
        // final position is the goal itself.
        p->UpdateSteering(20.0f, true);
        EXPECT_NEAR(p->Pos().x, c.expectedX, 1e-3f);
        EXPECT_NEAR(p->Pos().y, 400.0f, 1e-3f);
    }
}

TEST_F(SteeringTest, SwingKeepsItsWeaveForTheSameTargetAndRestartsForAnother) {
    PB* p = Red(Vector2(1500.0f, 400.0f), 250.0);
    PB* carrier = Blue(Vector2(1800.0f, 420.0f));
    PB* other = Blue(Vector2(2200.0f, 300.0f));
    ball->SetDribblingPlayer(carrier);

    // A first call starts the weave from scratch: the destination is the player's own position and
    // the offset is the distance passed in. Updates replace that offset later, here by 200 * 1800
    // / 3420 + 200, about 305.3.
    p->swing(carrier, 150.0f, 40.0f, 40.0f);
    EXPECT_EQ(p->SwingDestination(), p->Pos());
    EXPECT_EQ(p->SwingOffset(), 150.0f);
    float lastRush = 0.0f;
    for (int i = 0; i < 150; ++i) {
        const Vector2 dest = p->SwingDestination();
        const float rush = p->SwingRushTime();
        const bool zone = p->SwingInZone();
        // A repeated call for the same target must leave the weave untouched. If it restarted each
        // frame, the rush time would fall back to 0 and the attack would never come.
        p->swing(carrier, 150.0f, 40.0f, 40.0f); // the states call it every frame
        ASSERT_EQ(p->SwingDestination(), dest);
        ASSERT_EQ(p->SwingRushTime(), rush);
        ASSERT_EQ(p->SwingInZone(), zone);
        p->UpdateSteering(kTick, true);
        // Within one weave the rush time may pause but never runs backwards.
        ASSERT_GE(p->SwingRushTime(), lastRush);
        lastRush = p->SwingRushTime();
    }
    EXPECT_GT(lastRush, 0.0f);
    // Beside a carrier the anchor sits 200 k + 200 toward the own goal, k = |T.x - goal.x| / W.
    EXPECT_FLOAT_EQ(p->SwingOffset(), 200.0f * (1800.0f / 3420.0f) + 200.0f);

    // A different target discards the built-up rush time, the zone flag and the old destination,
    // even though swing was already the active behaviour.
    p->swing(other, 150.0f, 40.0f, 40.0f);
    EXPECT_EQ(p->SwingTarget(), other);
    EXPECT_EQ(p->SwingRushTime(), 0.0f);
    EXPECT_FALSE(p->SwingInZone());
    EXPECT_EQ(p->SwingDestination(), p->Pos());

    p->UpdateSteering(kTick, true);
    // Leaving swing ends the weave, so the next swing call cannot resume it, although it names the
    // same target.
    p->arrive(Vector2(100.0f, 100.0f));
    p->UpdateSteering(kTick, true);
    // Another behaviour in between: the same target starts afresh.
    p->swing(other, 150.0f, 40.0f, 40.0f);
    EXPECT_EQ(p->SwingTarget(), other);
    EXPECT_EQ(p->SwingDestination(), p->Pos());
}

TEST_F(SteeringTest, SwingRushesACarrierOnlyOnceThePressureHasBuiltUp) {
    // Tech 1500 gives the shortest attack delay, 1 s.
    const PlayerParam quick = ParamWithTech(1500.0f);
    // Guards the premise of the test: a different scale would change the delay and make the
    // outcome below meaningless.
    ASSERT_FLOAT_EQ(quick.tech_scale, 1.0f);

    for (bool carries : {true, false}) {
        SCOPED_TRACE(carries ? "carrier" : "free ball");
        PB* p = Red(Vector2(1400.0f, 400.0f), 250.0, quick);
        PB* target = Blue(Vector2(1800.0f, 400.0f));
        // The two rounds differ only in who holds the ball; null means that nobody dribbles.
        ball->SetDribblingPlayer(carries ? target : nullptr);
        float nearest = 1e9f;
        for (int i = 0; i < 60 * 8; ++i) {
            p->swing(target, 150.0f, 40.0f, 40.0f);
            p->UpdateSteering(kTick, true);
            // The closest approach over the whole run is what counts, since the player need not be
            // on the target in the last tick.
            nearest = std::min(nearest, Vec2DDistance(p->Pos(), target->Pos()));
        }
        if (carries)
            EXPECT_EQ(nearest, 0.0f);
        else
            EXPECT_GT(nearest, 100.0f); // it weaves beside the target, never onto it
    }
}

// Every behaviour moves at most dt x speed per update and stops exactly on its goal.
TEST_F(SteeringTest, NeverOvershootsAtAnyFrameTime) {
    // From an ordinary frame up to 3 s, where a single step at speed 300 could cover 900 units and
    // would pass many of the goals if it were not cut short.
    const float dts[] = {1.0f / 60.0f, 0.05f, 0.25f, 1.0f, 3.0f};
    enum Kind { kArrive, kForce, kPursuit, kInterpose };
    const Vector2 starts[] = {{500.0f, 500.0f}, {2900.0f, 120.0f}, {1710.0f, 860.0f}};
    for (Kind kind : {kArrive, kForce, kPursuit, kInterpose}) {
        for (float dt : dts) {
            for (Vector2 start : starts) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " dt " << dt << " from " << start.x << "," << start.y);
                PB* p = Red(start, 300.0);
                PB* mark = Blue(Vector2(1500.0f, 300.0f));
                // Serves pursuit as it stands: the mark never moves, so the point to run to is its
                // own position. The other kinds overwrite it.
                Vector2 goal = mark->Pos();
                float speed = 300.0f;
                switch (kind) {
                case kArrive:
                    goal = Vector2(1234.5f, 432.1f);
                    p->arrive(goal);
                    break;
                case kForce:
                    goal = Vector2(987.6f, 654.3f);
                    // Force uses the speed it is given and not the player's maximum of 300, so the
                    // bounds below need this value.
                    speed = 500.0f;
                    p->force(goal, speed);
                    break;
                case kPursuit:
                    p->pursuit(mark);
                    break;
                case kInterpose:
                    goal = Vector2(1200.0f, 300.0f); // 0.3 of the way from the mark to (500, 300)
                    p->interpose(mark, Vector2(500.0f, 300.0f), 0.3f, 0.0f, true, nullptr);
                    break;
                }
                float left = Vec2DDistance(p->Pos(), goal);
                int steps = 0;
                // The cap keeps a player that never lands from hanging the test. The longest run
                // here needs about 342 steps, roughly 1709 units at 5 per step.
                while (p->Pos() != goal && steps < 2000) {
                    const Vector2 before = p->Pos();
                    p->UpdateSteering(dt, true);
                    const float now = Vec2DDistance(p->Pos(), goal);
                    // The small relative and absolute margins absorb float rounding in the
                    // positions and the distance.
                    ASSERT_LE(Vec2DDistance(before, p->Pos()), dt * speed * (1.0f + 1e-5f) + 1e-3f);
                    // Stricter than the bound above: each update must use its full step straight
                    // towards the goal, and the remainder ends at 0. With dt 0.25 and speed 300
                    // the distance shrinks by 75 every time.
                    ASSERT_NEAR(now, std::max(0.0f, left - dt * speed), 0.02f);
                    ASSERT_LE(now, left);
                    left = now;
                    ++steps;
                }
                EXPECT_EQ(p->Pos(), goal);
                // One more update after landing must not push the player off the goal again.
                p->UpdateSteering(dt, true);
                EXPECT_EQ(p->Pos(), goal);
            }
        }
    }
}

TEST_F(SteeringTest, SwingStepsStayWithinTheSpeedAtAnyFrameTime) {
    for (float dt : {1.0f / 60.0f, 0.1f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        PB* p = Red(Vector2(600.0f, 300.0f), 250.0, ParamWithTech(1500.0f));
        PB* target = Blue(Vector2(1800.0f, 500.0f));
        ball->SetDribblingPlayer(target);
        // Covers at least 15 simulated seconds whatever dt is, for example 16 updates at dt 1 and
        // 31 at 0.5.
        const int updates = static_cast<int>(15.0f / dt) + 1;
        for (int i = 0; i < updates; ++i) {
            const Vector2 before = p->Pos();
            p->swing(target, 150.0f, 40.0f, 40.0f);
            p->UpdateSteering(dt, true);
            ASSERT_TRUE(std::isfinite(p->Pos().x) && std::isfinite(p->Pos().y));
            // Only an upper bound, because a weaving player does not close in on its target by a
            // fixed amount.
            ASSERT_LE(Vec2DDistance(before, p->Pos()), dt * 250.0f * (1.0f + 1e-5f) + 1e-3f);
        }
        // With the shortest attack delay the carrier has long been reached, and exactly.
        EXPECT_EQ(p->Pos(), target->Pos());
        // The ball outlives the loop round, so the carrier is cleared before the next round builds
        // its own players.
        ball->SetDribblingPlayer(nullptr);
    }
}

// The rows share one player and run no update between them, so it stays at (1000, 400) and the
// expected directions can be worked out from there. The mark is straight above it, which gives (0,
// -1).
TEST_F(SteeringTest, SkillAimIsTheUnitSteeringDirection) {
    PB* p = Red(Vector2(1000.0f, 400.0f));
    PB* mark = Blue(Vector2(1000.0f, 100.0f));
    struct Row {
        const char* name;
        std::function<void()> setup;
        Vector2 expected;
    };
    // Arrive has an offset of (30, 40) with length 50, giving (0.6, 0.8). Without a behaviour, or
    // with the goal underfoot, there is no direction to normalise and the facing is used. For
    // interpose the goal is (2000, 250), to the right, so (0, -1) shows that the aim is at A and
    // not along the path.
    const std::vector<Row> rows = {
        {"off facing right",
         [&] {
             p->steeringOff();
             p->SetFaceTo(PB::face_right);
         },
         {1.0f, 0.0f}},
        {"off facing left",
         [&] {
             p->steeringOff();
             p->SetFaceTo(PB::face_left);
         },
         {-1.0f, 0.0f}},
        {"arrive", [&] { p->arrive(p->Pos() + Vector2(30.0f, 40.0f)); }, {0.6f, 0.8f}},
        {"arrive on target facing left",
         [&] {
             p->SetFaceTo(PB::face_left);
             p->arrive(p->Pos());
         },
         {-1.0f, 0.0f}},
        {"force", [&] { p->force(p->Pos() + Vector2(-5.0f, 0.0f), 500.0f); }, {-1.0f, 0.0f}},
        {"pursuit", [&] { p->pursuit(mark); }, {0.0f, -1.0f}},
        {"interpose looks at A",
         [&] { p->interpose(mark, Vector2(3000.0f, 400.0f), 0.5f, 0.0f, true, nullptr); },
         {0.0f, -1.0f}},
        {"swing", [&] { p->swing(mark, 150.0f, 40.0f, 40.0f); }, {0.0f, -1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.setup();
        // The result is a direction of length 1, not a point on the pitch.
        const Vector2 aim = p->getMingrenSkillTarget();
        EXPECT_NEAR(aim.x, row.expected.x, 1e-6f);
        EXPECT_NEAR(aim.y, row.expected.y, 1e-6f);
    }
}

// ForgetPlayer must clear a pointer only where it matches the given player. A behaviour that loses
// its target then stands still instead of following a stale pointer.
TEST_F(SteeringTest, ForgottenPlayerIsDroppedFromEverySteeringPointer) {
    PB* p = Red(Vector2(1000.0f, 400.0f));
    PB* gone = Blue(Vector2(1200.0f, 400.0f));
    PB* kept = Blue(Vector2(1300.0f, 400.0f));

    p->pursuit(gone);
    p->ForgetPlayer(gone);
    EXPECT_EQ(p->PursuitTarget(), nullptr);
    p->UpdateSteering(kTick, true); // nothing to pursue: stands
    EXPECT_EQ(p->Pos(), Vector2(1000.0f, 400.0f));

    // The same player is both A and the entity to face, so both pointers have to go. Forgetting an
    // uninvolved player first shows that the others are left alone.
    p->interpose(gone, Vector2(0.0f, 400.0f), 0.5f, 0.0f, true, gone);
    p->ForgetPlayer(kept);
    EXPECT_EQ(p->InterposeA(), gone);
    p->ForgetPlayer(gone);
    EXPECT_EQ(p->InterposeA(), nullptr);
    p->UpdateSteering(kTick, true);
    EXPECT_EQ(p->Pos(), Vector2(1000.0f, 400.0f));

    // Here only the entity to face is forgotten. A is still known, so the goal at x = 650 stands
    // and the player keeps running towards it.
    p->interpose(kept, Vector2(0.0f, 400.0f), 0.5f, 0.0f, true, gone);
    p->ForgetPlayer(gone);
    EXPECT_EQ(p->InterposeA(), kept);
    p->UpdateSteering(kTick, true); // still runs, only the facing entity is gone
    EXPECT_NE(p->Pos(), Vector2(1000.0f, 400.0f));

    p->swing(gone, 150.0f, 40.0f, 40.0f);
    p->ForgetPlayer(gone);
    EXPECT_EQ(p->SwingTarget(), nullptr);
    // Taken afresh because the interpose step above has already moved the player off its starting
    // point.
    const Vector2 before = p->Pos();
    p->UpdateSteering(kTick, true);
    EXPECT_EQ(p->Pos(), before);
    EXPECT_EQ(p->getMingrenSkillTarget().y, 0.0f);
}

} // namespace
