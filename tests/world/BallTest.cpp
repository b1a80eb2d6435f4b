/*
 * Plays the ball through small simulated worlds and checks its roll, flight, bounces, goals, save
 * and interception rolls, and its answers to bad numbers. A test builds a TestWorld, mostly
 * without players, acts on the pitch's ball, steps time by ticks, and reads back position, speed,
 * height, log lines or delegate calls. The table tests rest on one idea: ForceTable() samples a
 * single roll from full speed down to rest, a force picks the sample where a kick joins that roll,
 * and distances and times are differences from there. The plain index searches serve as the
 * reference for the fast lookups. World settings such as the pitch width go in before Build().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "harness/MatchInvariants.h"
#include "harness/TestWorld.h"
#include "simulation/ParamLoader.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

// Drops the direction, so speeds before and after a bounce compare as plain magnitudes.
float Speed(const SoccerBall& b) {
    return b.Velocity().Length();
}

TEST(BallTable, TimesFollowTheSampledRoll) {
    TestWorld w;
    w.NoPlayers().Build();
    const SoccerBall& ball = *w.pitch->Ball();
    const auto& table = ball.ForceTable();
    // Asserted, not just expected, because front() and back() below need a table that is not
    // empty.
    ASSERT_GT(table.size(), 100u);
    EXPECT_FLOAT_EQ(table.front().speed, 9.5f);
    EXPECT_EQ(table.back().speed, 0.0f);
    // Neighbouring samples may share a speed or a distance, but time must strictly grow, so two
    // different samples cannot have a time of zero between them.
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LE(table[i].speed, table[i - 1].speed);
        EXPECT_GE(table[i].distance, table[i - 1].distance);
        EXPECT_GT(table[i].time, table[i - 1].time);
    }
    const Vector2 a(100.0f, 100.0f);
    EXPECT_DOUBLE_EQ(ball.TimeToCoverDistance(a, a, 5.0), 0.0);
    // Farther than the ball rolls: the time until it stops.
    const int i = ball.ForceIndex(5.0f);
    // The sampled roll starts at 9.5, so a kick of 5.0 joins it part way, at sample i, and the
    // time already spent before that sample has to be taken off.
    EXPECT_NEAR(ball.TimeToCoverDistance(a, a + Vector2(1e6f, 0.0f), 5.0), table.back().time - table[i].time, 1e-5);
    // Longer distances take longer; no force at all never arrives.
    EXPECT_LT(ball.TimeToCoverDistance(a, a + Vector2(300, 0), 5.0),
              ball.TimeToCoverDistance(a, a + Vector2(900, 0), 5.0));
    // A negative time stands for "never", so a caller must test the sign before it picks the
    // smallest of several times.
    EXPECT_LT(ball.TimeToCoverDistance(a, a + Vector2(300, 0), 0.0), 0.0);
}

TEST(BallKick, StopsWhereTheTableSays) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    SoccerBall& ball = *pitch.Ball();
    const Vector2 start(1710.0f, 435.0f);
    ball.PlaceAtPosition(start);
    const float force = 2.0f;
    ball.Kick(nullptr, Vector2(1.0f, 0.0f), force);
    // Two ticks run whatever the speed, so a ball that has not yet picked up the kick does not end
    // the loop. The cap of 3600 ticks stops a ball that keeps rolling from hanging the test; the
    // assertion after the loop then fails.
    for (int t = 0; t < 60 * 60 && (t < 2 || Speed(ball) > 0.0f); ++t)
        pitch.Tick();
    ASSERT_EQ(Speed(ball), 0.0f);
    const auto& table = ball.ForceTable();
    const int i = ball.ForceIndex(force);
    // Table distances are in metres and physics_scale turns them into pitch units. Just the part
    // of the roll after sample i counts, because the samples before it belong to faster kicks.
    const float predicted = start.x + (table.back().distance - table[i].distance) * Prm().physics_scale;
    EXPECT_NEAR(ball.Pos().x, predicted, 10.0f);
    EXPECT_NEAR(ball.Pos().y, start.y, 0.01f);
}

// A zero vector has no direction, and dividing by its length would give NaN. The ten ticks at the
// end give such a value time to spread from the velocity into the position and height.
TEST(BallKick, ZeroDirectionGivesNoVelocityAndNoNaN) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    SoccerBall& ball = *pitch.Ball();
    ball.Kick(nullptr, Vector2(), 9.5f);
    EXPECT_EQ(Speed(ball), 0.0f);
    ball.SkillKick(nullptr, Vector2(), 100.0f, 19.0);
    EXPECT_EQ(Speed(ball), 0.0f);
    w.Ticks(10);
    EXPECT_FALSE(std::isnan(ball.Pos().x) || std::isnan(ball.Pos().y) || std::isnan(ball.Height()));
}

TEST(BallKick, LaunchHeightFollowsTheKickVectorUpToItsCap) {
    struct Case {
        float length;
        bool flies;
        float peakAbove; // pitch units, lower bound of the highest point
    };
    // A 5.5 m/s launch rises 5.5^2 / (2 * 9.8) m = 1.54 m = about 197 units.
    const Case cases[] = {{0.0f, false, 0.0f}, {435.0f, true, 40.0f}, {5000.0f, true, 180.0f}};
    for (const Case& c : cases) {
        TestWorld w;
        SoccerPitch& pitch = w.NoPlayers().Build();
        SoccerBall& ball = *pitch.Ball();
        // The force is the same in each case, so the vector's length alone accounts for the
        // different peaks.
        ball.Kick(nullptr, Vector2(c.length, 0.0f), 1.0f);
        float peak = 0.0f;
        for (int t = 0; t < 120; ++t) {
            pitch.Tick();
            peak = std::max(peak, ball.Height());
        }
        if (!c.flies) {
            // Resting on the floor edge's skin (0.01 m) reads as about a unit of height.
            EXPECT_LT(peak, 2.0f);
        } else {
            EXPECT_GT(peak, c.peakAbove) << c.length;
            // The ceiling is the 197 units worked out above, rounded up. A vector of 5000 is over
            // eleven times as long as one of 435 yet must stay under the same ceiling, which shows
            // the cap at work.
            EXPECT_LT(peak, 200.0f) << c.length;
        }
    }
}

TEST(BallKick, SkillKickHoldsItsHeightUntilItEnds) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    SoccerBall& ball = *pitch.Ball();
    ball.SkillKick(nullptr, Vector2(0.0f, 1.0f), 100.0f, 1.0);
    for (int t = 0; t < 30; ++t) {
        pitch.Tick();
        // Compared exactly, so even a slight sag under gravity would fail.
        ASSERT_EQ(ball.Height(), 100.0f) << t;
        ASSERT_TRUE(ball.IsSkillKick());
    }
    ball.RemoveSkillKick();
    w.Ticks(60);
    EXPECT_LT(ball.Height(), 100.0f);
}

TEST(BallGoal, ShotIntoTheBandIsAGoalAndStopsInTheNet) {
    LogCapture log;
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    // This test reads match state (the scored state, the goal count, GameOn()), so it starts a
    // match. The left net test below does without one and looks just at the log and the ball's
    // position.
    StartPitchMatch(pitch);
    SoccerBall& ball = *pitch.Ball();
    ball.PlaceAtPosition(Vector2(3000.0f, 487.0f));
    ball.Kick(nullptr, Vector2(1.0f, 0.0f), 9.5f);
    // Stops at the first tick in the scored state, so the checks below see the match right after
    // the goal.
    for (int t = 0; t < 120 && !pitch.GetFSM()->IsInState(*PitchMatchScored::Instance()); ++t)
        pitch.Tick();
    EXPECT_TRUE(pitch.GetFSM()->IsInState(*PitchMatchScored::Instance()));
    EXPECT_EQ(pitch.RightGoal()->NumGoalsScored(), 1);
    EXPECT_EQ(pitch.LeftGoal()->NumGoalsScored(), 0);
    // The right goal is the blue side's, as the log line below says, so a ball in it scores for
    // red.
    EXPECT_EQ(pitch.ScoringTeam(), pitch.RedTeam());
    EXPECT_FALSE(pitch.GameOn());
    // The net catches the ball and the celebration holds it inside the net area.
    w.Ticks(120);
    EXPECT_GT(ball.Pos().x, 3420.0f);
    EXPECT_LE(ball.Pos().x, 3420.0f + 200.0f);
    EXPECT_TRUE(log.Contains("ball in blue goal"));
    EXPECT_EQ(pitch.RightGoal()->NumGoalsScored(), 1) << "a goal is counted once";
}

TEST(BallGoal, LeftNetLogsRedGoalOnlyInsideTheBand) {
    struct Case {
        float y;
        bool inNet;
    };
    // Both kicks are alike but for y: 500 lies inside the goal band, while 250 meets the wall
    // beside it.
    for (const Case c : {Case{500.0f, true}, Case{250.0f, false}}) {
        LogCapture log;
        TestWorld w;
        SoccerPitch& pitch = w.NoPlayers().Build();
        SoccerBall& ball = *pitch.Ball();
        ball.PlaceAtPosition(Vector2(300.0f, c.y));
        ball.Kick(nullptr, Vector2(-1.0f, 0.0f), 9.5f);
        w.Ticks(40);
        EXPECT_EQ(log.Contains("ball in red goal"), c.inNet) << c.y;
        // Outside the band the ball must be held at the goal line, so its x may not drop below 0.
        EXPECT_EQ(ball.Pos().x < 0.0f, c.inNet) << c.y;
    }
}

TEST(BallBounce, TouchLineCostsSpeedAndReportsOnce) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    RecordingPitchDelegate view;
    pitch.SetDelegate(&view);
    SoccerBall& ball = *pitch.Ball();
    ball.PlaceAtPosition(Vector2(1710.0f, 700.0f));
    ball.Kick(nullptr, Vector2(0.0f, 1.0f), 6.0f);
    float before = 0.0f;
    int t = 0;
    for (; t < 120 && view.collisions.empty(); ++t) {
        // Read ahead of each tick, so after the loop it holds the speed just before the contact.
        // The bounce should keep 0.5 x 0.6 = 0.3 of it, and the check further down accepts 0.24 to
        // 0.36.
        before = Speed(ball);
        pitch.Tick();
    }
    ASSERT_EQ(view.collisions.size(), 1u);
    // The reported point lies one ball radius inside the touch line at 870, with some slack for
    // how far the ball travels in a tick.
    EXPECT_NEAR(view.collisions[0].y, 870.0f - Prm().ball_radius, 12.0f);
    EXPECT_LT(ball.Velocity().y, 0.0f) << "bounced back";
    // Restitution 0.5, then the contact takes another 40 %.
    EXPECT_NEAR(Speed(ball), before * 0.5f * 0.6f, before * 0.06f);
    // The ball is now moving away from the line, and these ticks would show the same contact being
    // reported again.
    w.Ticks(20);
    EXPECT_EQ(view.collisions.size(), 1u);
}

TEST(BallRolls, ShotSaveIsRolledOncePerKick) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    SoccerBall& ball = *pitch.Ball();
    PlayerBase* shooter = pitch.RedTeam()->Members().back();
    PlayerBase* keeper = pitch.BlueTeam()->GoalKeeper();
    ASSERT_NE(keeper, nullptr);
    ball.Shoot(shooter, Vector2(1.0f, 0.0f));
    const bool first = ball.RollSuccessShootBall(keeper);
    // Taken after the first call, which is free to draw. From then on the answer belongs to the
    // kick and not to the interceptor, so the loop gets the same result even with a null one.
    const uint64_t state = w.rng.State();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ball.RollSuccessShootBall(i % 2 ? keeper : nullptr), first);
    EXPECT_EQ(w.rng.State(), state) << "later calls draw nothing";
    // No kicker: never a save; interceptor of the kicker's own side always succeeds.
    ball.Shoot(nullptr, Vector2(1.0f, 0.0f));
    // The new Shoot() starts a roll of its own, so this must be false whatever the earlier shot
    // gave.
    EXPECT_FALSE(ball.RollSuccessShootBall(keeper));
    ball.Pass(shooter, Vector2(1.0f, 0.0f));
    EXPECT_TRUE(ball.RollSuccessPassBall(pitch.RedTeam()->Members().front()));
    // Unlike a repeated shot roll, a pass roll with no interceptor fails, even straight after a
    // success for the same pass.
    EXPECT_FALSE(ball.RollSuccessPassBall(nullptr));
}

TEST(BallGoalMouth, CanShootInUsesTheMouthInsideThePosts) {
    TestWorld w;
    SoccerPitch& pitch = w.NoPlayers().Build();
    const SoccerBall& ball = *pitch.Ball();
    const Goal* goal = pitch.RightGoal();
    struct Case {
        Vector2 from, dir;
        bool in;
    };
    // The level shots pin the mouth's edges: the lower between y 340 and 344, the upper between
    // 626 and 627. The slanted one covers 1420 units to the goal line at 3420 and rises 1420 x 0.2
    // = 284, arriving at y 484, inside. A direction along the goal line, or none, never reaches
    // it, and there the expected answer matches the start's own y: 485 is in, 700 is out.
    const Case cases[] = {
        {{3000, 485}, {1, 0}, true}, {{3000, 340}, {1, 0}, false},  {{3000, 344}, {1, 0}, true},
        {{3000, 626}, {1, 0}, true}, {{3000, 627}, {1, 0}, false},  {{2000, 200}, {1, 0.2f}, true},
        {{3000, 485}, {0, 1}, true}, {{3000, 700}, {0, -1}, false}, {{3000, 485}, {0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ball.CanShootIn(c.from, goal, c.dir), c.in) << c.from.x << "," << c.from.y;
    // The second vector must come back exactly as given.
    EXPECT_EQ(AddNoiseToKick(Vector2(1, 2), Vector2(30, 40)), Vector2(30, 40));
}

} // namespace

namespace {

// The lookups must give exactly the searches' answers, or seeded matches would change.
TEST(BallTable, LookupsAgreeWithTheSearches) {
    TestWorld w;
    w.NoPlayers().Build();
    const SoccerBall& ball = *w.pitch->Ball();
    const auto& table = ball.ForceTable();
    const int last = static_cast<int>(table.size()) - 1;
    // A fixed seed, so a mismatch shows up again on the next run.
    Random48 rng(99);
    for (int n = 0; n < 20000; ++n) {
        // Every seventh force is exactly a sample's speed, where an index is most easily off by
        // one. The others spread from about -1 to 21, which takes in negative forces and ones
        // above the table's top speed.
        const float force = n % 7 == 0 ? table[static_cast<size_t>(rng.RandInt(last + 1))].speed
                                       : static_cast<float>(rng.RandFloat() * 22.0 - 1.0);
        const int i = ball.ForceIndex(force);
        ASSERT_EQ(ball.FastForceIndex(force), i) << force;
        // Exact sample distances, their neighbours and random ones, beyond the end too.
        float d;
        // Since 4 and 7 share no factor, each kind of distance is tried with both kinds of force.
        switch (n % 4) {
        case 0:
            d = table[static_cast<size_t>(rng.RandInt(last + 1))].distance - table[static_cast<size_t>(i)].distance;
            break;
        case 1:
            // One float step above a sample's distance, to catch a lookup that rounds a near miss
            // onto the sample.
            d = std::nextafter(table[static_cast<size_t>(rng.RandInt(last + 1))].distance, 1e9f) -
                table[static_cast<size_t>(i)].distance;
            break;
        case 2:
            d = static_cast<float>(rng.RandFloat() * 60.0);
            break;
        default:
            // Short distances get a share of their own, as few of the draws up to 60 would land
            // there.
            d = static_cast<float>(rng.RandFloat() * 3.0);
            break;
        }
        // The sample drawn may come before sample i, which makes the difference negative; the
        // lookups are compared on its size.
        if (d < 0.0f)
            d = -d;
        ASSERT_EQ(ball.FastDistanceIndex(d, i), ball.DistanceIndex(d, i)) << "distance " << d << " start " << i;
        // A force's row answers as the searches would, in pitch units, from every start (the
        // last sample's too, where every time is negative).
        const float units = d * Prm().physics_scale;
        // Converted back from units instead of reusing d, so the reference search starts from the
        // same value TimeAt() is given.
        const int j = ball.DistanceIndex(units / Prm().physics_scale, i);
        ASSERT_EQ(ball.ClockAt(i).TimeAt(units), static_cast<double>(table[static_cast<size_t>(j)].time) -
                                                     static_cast<double>(table[static_cast<size_t>(i)].time))
            << "distance " << units << " start " << i;
    }
    EXPECT_EQ(ball.FastDistanceIndex(0.0f, last), ball.DistanceIndex(0.0f, last));
    EXPECT_LT(ball.ClockAt(last).TimeAt(100.0f), 0.0);
    // Forces asked for first, before any other, on a fresh ball.
    TestWorld fresh;
    // The forces tried cover the ends of the range: below zero, at rest, the top sample's speed
    // and well above it.
    fresh.NoPlayers().Build();
    for (float f : {-1.0f, 0.0f, 9.5f, 30.0f})
        EXPECT_EQ(fresh.pitch->Ball()->FastForceIndex(f), ball.ForceIndex(f)) << f;
}

} // namespace

namespace {

// The table is sampled once per ball, pitch width and tick and then shared: a pitch of another
// width must get its own (a narrow one stops the sampled roll at its far wall), and the same
// pitch the same table again.
TEST(BallTable, EachPitchWidthHasItsOwnTable) {
    // Returns a copy of the table, which has to outlive the world and ball destroyed at the end of
    // the lambda.
    auto tableOf = [](float width) {
        TestWorld w;
        w.game.pitch.width = width;
        w.NoPlayers().Build();
        return w.pitch->Ball()->ForceTable();
    };
    // The narrow table is made between the two wide ones, so if it replaced the shared wide table,
    // the second wide one would differ from the first.
    const auto wide = tableOf(3420.0f), narrow = tableOf(900.0f), wideAgain = tableOf(3420.0f);
    // Compares bit for bit, with no tolerance. The sizes are tested first, so memcmp() does not
    // read past the end of a shorter table.
    auto same = [](const std::vector<SoccerBall::ForceSample>& a, const std::vector<SoccerBall::ForceSample>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    };
    EXPECT_TRUE(same(wide, wideAgain));
    ASSERT_FALSE(same(wide, narrow));
    // The narrow box ends 2 x 900 / 128 + 1 metres from the start: the roll stops short of it.
    EXPECT_LT(narrow.back().distance, 2.0f * 900.0f / Prm().physics_scale + 1.0f);
    // The bound is 1800 / 128 + 1, about 15.06 metres. The wide roll passes it, so it is the wall
    // and not the ball's own slowing that ends the narrow roll.
    EXPECT_GT(wide.back().distance, 2.0f * 900.0f / Prm().physics_scale + 1.0f);
}

TEST(BallTable, KickCoversEveryDistanceExactlyWhenItsTimesAreNonNegative) {
    TestWorld w;
    w.NoPlayers().Build();
    const SoccerBall& ball = *w.pitch->Ball();
    // The smallest positive force, 1e-6, must still count as covering 100000 units, because a
    // distance beyond the roll is answered with the time until the ball stops, which is not
    // negative.
    for (double force : {-1.0, 0.0, 1e-6, 0.05, 1.0, 5.0, 9.5, 20.0}) {
        bool allNonNegative = true;
        for (float d : {0.0f, 1.0f, 100.0f, 1000.0f, 100000.0f})
            allNonNegative = allNonNegative && ball.TimeToCoverDistance(Vector2(), Vector2(d, 0.0f), force) >= 0.0;
        // KickCovers() is checked twice: against the measured times it stands in for, and against
        // the simple rule that a force must be above zero.
        EXPECT_EQ(ball.KickCovers(force), allNonNegative) << force;
        EXPECT_EQ(ball.KickCovers(force), force > 0.0) << force;
    }
}

} // namespace

namespace {

// Numbers that are no numbers reach the ball only by mistake; the ball ignores the request, and the
// match goes on with every number in it finite.
TEST(BallGuards, NonFiniteRequestsAreIgnoredAndLeaveNoNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(SoccerBall&, PlayerBase*)> request;
    };
    // The huge direction is made of finite parts, but squaring 3e38 overflows a float, so its
    // length is infinite; checking the components alone would miss it. The lambdas hold nan and
    // inf by reference, which is sound because they run before this function returns.
    const Case cases[] = {
        {"kick towards NaN", [&](SoccerBall& b, PlayerBase* k) { b.Kick(k, Vector2(nan, 1), 5.0f); }},
        {"kick towards infinity", [&](SoccerBall& b, PlayerBase* k) { b.Kick(k, Vector2(1, -inf), 5.0f); }},
        {"kick with a NaN force", [&](SoccerBall& b, PlayerBase* k) { b.Kick(k, Vector2(1, 0), nan); }},
        {"kick with an infinite force", [&](SoccerBall& b, PlayerBase* k) { b.Kick(k, Vector2(1, 0), inf); }},
        {"a huge direction", [&](SoccerBall& b, PlayerBase* k) { b.Kick(k, Vector2(3e38f, 3e38f), 5.0f); }},
        {"pass towards NaN", [&](SoccerBall& b, PlayerBase* k) { b.Pass(k, Vector2(nan, nan)); }},
        {"shot towards infinity", [&](SoccerBall& b, PlayerBase* k) { b.Shoot(k, Vector2(inf, 0)); }},
        {"skill kick towards NaN", [&](SoccerBall& b, PlayerBase* k) { b.SkillKick(k, Vector2(nan, 0), 100, 19); }},
        {"skill kick at a NaN height", [&](SoccerBall& b, PlayerBase* k) { b.SkillKick(k, Vector2(1, 0), nan, 19); }},
        {"skill kick at infinite speed",
         [&](SoccerBall& b, PlayerBase* k) { b.SkillKick(k, Vector2(1, 0), 100, inf); }},
        {"placed at NaN", [&](SoccerBall& b, PlayerBase*) { b.PlaceAtPosition(Vector2(nan, 300)); }},
        {"placed at infinity", [&](SoccerBall& b, PlayerBase*) { b.PlaceAtPosition(Vector2(100, inf)); }},
        {"timing a NaN distance",
         [&](SoccerBall& b, PlayerBase*) {
             EXPECT_LT(b.TimeToCoverDistance(Vector2(0, 0), Vector2(nan, 0), 5.0), 0.0);
             EXPECT_LT(b.TimeToCoverDistance(Vector2(0, 0), Vector2(inf, 0), 5.0), 0.0);
             EXPECT_LT(b.TimeToCoverDistance(Vector2(0, 0), Vector2(100, 0), nan), 0.0);
             EXPECT_LT(b.TimeToCoverDistance(Vector2(0, 0), Vector2(100, 0), inf), 0.0);
             EXPECT_FALSE(b.KickCovers(nan));
             // The table lookups themselves stay inside the table.
             const int last = static_cast<int>(b.ForceTable().size()) - 1;
             // Which index comes back does not matter here, as long as it can be used to read the
             // table.
             for (float d : {nan, inf, -inf}) {
                 const int j = b.FastDistanceIndex(d, 0);
                 EXPECT_GE(j, 0);
                 EXPECT_LE(j, last);
             }
         }},
    };
    for (const Case& c : cases) {
        SetLogSink(nullptr);
        // Each request gets a new world, so what one leaves behind cannot hide or cause a failure
        // in the next.
        TestWorld w(3);
        SoccerPitch& pitch = w.Build();
        StartPitchMatch(pitch);
        SoccerBall& ball = *pitch.Ball();
        PlayerBase* kicker = FieldPlayers(pitch.RedTeam())[0];
        ball.PlaceAtPosition(kicker->Pos() + Vector2(30, 0));
        // With the ball at a player's feet and two ticks played, the request arrives in the middle
        // of normal play and not on an idle pitch.
        ball.SetDribblingPlayer(kicker);
        w.Ticks(2);
        c.request(ball, kicker);
        // Made after the request and kept for all 120 ticks of the case. The rules are checked
        // after each tick, so a bad number is reported even if later play would overwrite it.
        InvariantTracker tracker;
        for (int i = 0; i < 120; ++i) {
            pitch.Tick();
            for (const std::string& line : CheckMatchInvariants(pitch, tracker))
                ADD_FAILURE() << c.what << ": " << line;
        }
        EXPECT_TRUE(std::isfinite(ball.Height())) << c.what;
    }
}

} // namespace
