/*
 * Pins the exact numeric behaviour of the goals, pitch regions, walls, frame conversion, rounding
 * and vector helpers used on the pitch. Most checks feed small hand-computed inputs to freshly
 * built value objects, so the tests share no state and can run in any order. Goal is the stateful
 * one: Scored takes the ball's new and previous positions, answers whether that step is a goal and
 * adds to the total NumGoalsScored returns. The remaining tests fix borders, signs and degenerate
 * input, where a small change in the arithmetic would go unnoticed in play.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Geometry.h"
#include "base/Vector2.h"
#include "simulation/Goal.h"
#include "simulation/Region.h"
#include "simulation/Wall2D.h"

namespace {

constexpr float kWidth = 3420.0f;

// The last vector is the facing direction and points into the pitch; the right goal mirrors it
// with (-1, 0). "Behind the line" in the cases means against this vector, so flipping it would put
// the scoring box on the pitch side.
Goal LeftGoal() {
    return Goal(Vector2(0, 335), Vector2(0, 635), Vector2(1, 0));
}
Goal RightGoal() {
    return Goal(Vector2(kWidth, 335), Vector2(kWidth, 635), Vector2(-1, 0));
}

// The fields run in time order, before then now, while Scored takes now first. Keep that in mind
// when adding a row or another call.
struct ScoreCase {
    const char* what;
    bool rightGoal;
    Vector2 before;
    Vector2 now;
    bool scored;
};

TEST(Goal, ScoredByCrossingBetweenThePostsOrByLyingInTheBoxBehind) {
    // Two separate rules can give a goal. Going from (10, 300) to (-10, 326), the ball meets the
    // line at y = 313, below the post at 335, so the crossing does not count; it still scores
    // because it ends 10 behind the line with y at least 325, inside the box. The box reaches from
    // 2 to 500 behind the line, both ends included, and extends 10 below the lower post.
    const ScoreCase cases[] = {
        {"crosses between the posts", false, {10, 400}, {-10, 400}, true},
        {"crosses, ends too shallow for the box", false, {10, 400}, {-1, 400}, true},
        {"crosses, ends beyond the box", false, {10, 400}, {-600, 400}, true},
        {"passes outside the post", false, {10, 300}, {-10, 300}, false},
        {"passes outside the post, ends in the box", false, {10, 300}, {-10, 326}, true},
        {"box lower bound is inclusive", false, {10, 300}, {-10, 325}, true},
        {"just below the box", false, {10, 300}, {-10, 324.5f}, false},
        {"passes above the far post", false, {10, 700}, {-10, 700}, false},
        {"ends exactly on the line", false, {10, 400}, {0, 400}, false},
        {"starts exactly on the line, too shallow", false, {0, 400}, {-1, 400}, false},
        {"starts exactly on the line, in the box", false, {0, 400}, {-3, 400}, true},
        {"box starts 2 behind the line", false, {-2, 400}, {-2, 400}, true},
        {"box ends 500 behind the line", false, {-500, 400}, {-500, 400}, true},
        {"beyond the box", false, {-501, 400}, {-501, 400}, false},
        {"rolls along the goal mouth in front", false, {100, 350}, {100, 620}, false},
        {"right: crosses between the posts", true, {kWidth - 10, 400}, {kWidth + 10, 400}, true},
        {"right: passes outside the post", true, {kWidth - 10, 300}, {kWidth + 10, 300}, false},
        {"right: outside the post, ends in the box", true, {kWidth - 10, 300}, {kWidth + 10, 330}, true},
        {"right: ends exactly on the line", true, {kWidth - 10, 400}, {kWidth, 400}, false},
        {"right: resting in its box", true, {kWidth + 100, 640}, {kWidth + 100, 640}, true},
        {"right: a ball behind the left goal", true, {-100, 400}, {-100, 400}, false},
        {"left: a ball behind the right goal", false, {kWidth + 100, 400}, {kWidth + 100, 400}, false},
    };
    for (const ScoreCase& c : cases) {
        // A new goal for each row keeps the running total at 0 or 1, so the count can be checked
        // along with the answer.
        Goal goal = c.rightGoal ? RightGoal() : LeftGoal();
        EXPECT_EQ(goal.Scored(c.now, c.before), c.scored) << c.what;
        EXPECT_EQ(goal.NumGoalsScored(), c.scored ? 1 : 0) << c.what;
    }
}

// Scored keeps no memory of a goal already given: three calls with the same resting ball raise the
// total to 3. Code that wants one goal per shot has to stop asking once it gets true.
TEST(Goal, BallRestingInTheBoxCountsOnEveryCall) {
    Goal goal = LeftGoal();
    // y = 640 lies beyond the far post at 635, so this also shows that the box is wider than the
    // mouth at that end.
    const Vector2 resting(-100, 640);
    for (int call = 1; call <= 3; ++call) {
        EXPECT_TRUE(goal.Scored(resting, resting));
        EXPECT_EQ(goal.NumGoalsScored(), call);
    }
    EXPECT_EQ(goal.Center(), Vector2(0, 485));
}

TEST(Region, SizeAndCentreDoNotDependOnTheCornerOrder) {
    // The second region swaps both corners of the first. Without normalising them, the width would
    // come out as 100 - 400 = -300 and Inside would have an empty range.
    for (const Region& r : {Region(100, 50, 400, 250, 3), Region(400, 250, 100, 50, 3)}) {
        EXPECT_DOUBLE_EQ(r.Width(), 300.0);
        EXPECT_DOUBLE_EQ(r.Height(), 200.0);
        EXPECT_EQ(r.Center(), Vector2(250, 150));
        EXPECT_EQ(r.ID(), 3);
    }
    // Leaving out the id gives -1. The points below show that Inside is strict: (101, 51) is in,
    // while x = 100 and y = 250 lie on borders and are out, so a point on an edge shared by two
    // cells belongs to neither.
    const Region cell(100, 50, 400, 250);
    EXPECT_EQ(cell.ID(), -1);
    EXPECT_TRUE(cell.Inside(Vector2(101, 51)));
    EXPECT_FALSE(cell.Inside(Vector2(100, 150))) << "the border is outside";
    EXPECT_FALSE(cell.Inside(Vector2(250, 250)));
}

// The normal is (-dy, dx) divided by the length. From (1, 1) to (4, 5) the direction is (3, 4) / 5
// = (0.6, 0.8), which turns into (-0.8, 0.6). Swapping the end points flips the normal, so the
// order in which a wall is given decides which side it faces.
TEST(Wall2D, NormalIsTheDirectionTurnedCounterClockwise) {
    const struct {
        Vector2 from, to, normal;
    } cases[] = {
        {{0, 0}, {10, 0}, {0, 1}},       {{0, 0}, {0, 5}, {-1, 0}}, {{3420, 870}, {0, 870}, {0, -1}},
        {{1, 1}, {4, 5}, {-0.8f, 0.6f}}, {{7, 7}, {7, 7}, {0, 0}}, // a degenerate wall gets no direction rather than
                                                                   // NaN
    };
    for (const auto& c : cases) {
        const Vector2 n = Wall2D(c.from, c.to).Normal();
        EXPECT_NEAR(n.x, c.normal.x, 1e-6) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(n.y, c.normal.y, 1e-6) << c.to.x << "," << c.to.y;
    }
}

TEST(PointToLocalSpace, ExpressesAPointInTheAgentsFrame) {
    // Agent at (100, 200) facing +y; its left is -x.
    const Vector2 pos(100, 200), heading(0, 1), side(-1, 0);
    EXPECT_EQ(PointToLocalSpace(Vector2(100, 250), heading, side, pos), Vector2(50, 0));
    EXPECT_EQ(PointToLocalSpace(Vector2(90, 200), heading, side, pos), Vector2(0, 10));
    // Offset (30, -40): its dot product with the heading gives x = -40, behind the agent, and with
    // the side gives y = -30, to the right.
    EXPECT_EQ(PointToLocalSpace(Vector2(130, 160), heading, side, pos), Vector2(-40, -30));
}

TEST(PointToLocalSpace, StaysPreciseFarFromTheOrigin) {
    // Near the right corner the products reach thousands while the answer is a few units: float
    // accumulation would be off by about 1e-4, the double accumulation is exact to float rounding.
    const Vector2 heading(0.6f, 0.8f), side(-0.8f, 0.6f);
    const Vector2 pos(3377.3f, 851.7f), point(3380.1f, 853.9f);
    // The expected result starts from the stored float components, so rounding of the literals is
    // common to both sides and just the method's own error is measured. The offset is about (2.8,
    // 2.2), giving roughly (3.44, -0.92).
    const double hx = heading.x, hy = heading.y, sx = side.x, sy = side.y;
    const double dx = double(point.x) - double(pos.x), dy = double(point.y) - double(pos.y);
    const Vector2 local = PointToLocalSpace(point, heading, side, pos);
    EXPECT_NEAR(local.x, hx * dx + hy * dy, 2e-6);
    EXPECT_NEAR(local.y, sx * dx + sy * dy, 2e-6);
}

// The negative halves matter most: floor(x + 0.5) would turn -2.5 into -2, where -3 is wanted.
TEST(RoundHalfAway, RoundsHalvesAwayFromZero) {
    const struct {
        float in, out;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {1.4999f, 1}, {-1.4999f, -1}, {0.5f, 1}, {-0.5f, -1}, {0, 0}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c.in), c.out) << c.in;
}

TEST(Vector2, NormalisingZeroGivesZeroNeverNaN) {
    // Relies on the default constructor giving (0, 0). The copying, free-function and in-place
    // forms are each tried on it, since a division by the zero length in one of them would spread
    // NaN into later positions.
    const Vector2 zero;
    const Vector2 n = zero.Normalized();
    EXPECT_EQ(n, Vector2(0, 0));
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y));
    EXPECT_EQ(Vec2DNormalize(zero), Vector2(0, 0));
    Vector2 v;
    v.Normalize();
    EXPECT_EQ(v, Vector2(0, 0));

    const Vector2 unit = Vector2(3, -4).Normalized();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, -0.8f);
}

} // namespace
