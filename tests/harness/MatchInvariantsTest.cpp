/*
 * These tests build a real pitch, put one thing out of place and look at the lines
 * CheckMatchInvariants returns, one line for each broken rule. The check also takes an
 * InvariantTracker, which carries tick counts from one call to the next. The position tests need
 * no history, so they use a new tracker for each world or case. The two time-limit tests must keep
 * a single tracker and call the check once after every tick, or its count would not match the
 * pitch. The last test runs a whole short match through PlayCheckedMatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "harness/MatchInvariants.h"
#include "harness/TestWorld.h"
#include "players/PlayerBase.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

// Matches a part of a line, so the tests pin the telling words and not the numbers or names around
// them. An empty list gives false.
bool AnyContains(const std::vector<std::string>& lines, const std::string& s) {
    for (const auto& l : lines)
        if (l.find(s) != std::string::npos)
            return true;
    return false;
}

// Skips the keeper, to whom the player bounds do not apply. Returns null when the team has no
// field player.
PlayerBase* FirstFieldPlayer(SoccerTeam* team) {
    for (PlayerBase* p : team->Members())
        if (p->IsFieldPlayer())
            return p;
    return nullptr;
}

// The baseline for the tests below: they expect exactly one line after one change, which only
// works if an untouched pitch gives none.
TEST(MatchInvariants, FreshPitchIsClean) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    InvariantTracker t;
    EXPECT_TRUE(CheckMatchInvariants(pitch, t).empty());
}

TEST(MatchInvariants, FieldPlayerOutsideBoundsIsReportedButSlackIsAllowed) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* p = FirstFieldPlayer(pitch.RedTeam());
    ASSERT_NE(p, nullptr);
    const Rect2& b = pitch.PlayerBounds();
    InvariantTracker t;

    // Past two edges at once, by 0.0005 units each, which the check must let pass. The full unit
    // used below must be reported, so the tolerance has to lie between the two.
    p->SetPos(Vector2(b.MinX() - 0.5e-3f, b.MaxY() + 0.5e-3f));
    EXPECT_TRUE(CheckMatchInvariants(pitch, t).empty());

    p->SetPos(Vector2(b.MinX() - 1.0f, 100.0f));
    const auto lines = CheckMatchInvariants(pitch, t);
    // Stops the test here on an empty list, because the next line reads lines[0] for its message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(AnyContains(lines, "outside the player bounds")) << lines[0];
}

TEST(MatchInvariants, KeeperMayStandOutsideThePlayerBounds) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* keeper = pitch.RedTeam()->GoalKeeper();
    ASSERT_NE(keeper, nullptr);
    keeper->SetPos(Vector2(5.0f, 435.0f)); // in the goal mouth, left of the inner area
    InvariantTracker t;
    EXPECT_TRUE(CheckMatchInvariants(pitch, t).empty());
}

// Each case spoils one value and leaves the others finite. Exactly one line is expected even for
// the infinite player y, which is also outside any bounds: a position that is not finite must not
// be reported a second time as out of bounds.
TEST(MatchInvariants, NonFiniteStateIsReported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vector2 playerPos;
        Vector2 ballPos;
        float ballHeight;
        const char* expect;
    };
    const Case cases[] = {
        {"player x NaN", Vector2(nan, 300.0f), Vector2(1710.0f, 435.0f), 0.0f, "position is not finite"},
        {"player y inf", Vector2(900.0f, inf), Vector2(1710.0f, 435.0f), 0.0f, "position is not finite"},
        {"ball NaN", Vector2(900.0f, 300.0f), Vector2(nan, 435.0f), 0.0f, "ball state is not finite"},
        {"ball height inf", Vector2(900.0f, 300.0f), Vector2(1710.0f, 435.0f), inf, "ball state is not finite"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so a NaN or infinity from one case cannot reach the next.
        TestWorld w;
        SoccerPitch& pitch = w.Build();
        FirstFieldPlayer(pitch.BlueTeam())->SetPos(c.playerPos);
        pitch.Ball()->SetPos(c.ballPos);
        pitch.Ball()->SetHeight(c.ballHeight);
        InvariantTracker t;
        const auto lines = CheckMatchInvariants(pitch, t);
        EXPECT_EQ(lines.size(), 1u) << c.what;
        EXPECT_TRUE(AnyContains(lines, c.expect)) << c.what;
    }
}

// The ball may go r beyond the nets at the sides, and r beyond 0 and the pitch height at the other
// two edges, with some slack. At the y = 0 edge, -22.5 - 0.5 = -23 passes and -24 is reported, so
// the slack must be at least 0.5 and less than 1.5 units.
TEST(MatchInvariants, BallBoxReachesIntoTheNets) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    const PitchParam& param = pitch.Param();
    const float r = 22.5f;
    struct Case {
        Vector2 pos;
        bool ok;
    };
    const Case cases[] = {
        {Vector2(param.net_left_x - r - 0.5f, 435.0f), true},
        {Vector2(param.net_left_x - r - 1.5f, 435.0f), false},
        {Vector2(param.net_right_x + r + 0.5f, 435.0f), true},
        {Vector2(param.net_right_x + r + 1.5f, 435.0f), false},
        {Vector2(1710.0f, -r - 0.5f), true},
        {Vector2(1710.0f, -r - 1.5f), false},
        {Vector2(1710.0f, param.height + r + 1.5f), false},
    };
    for (const Case& c : cases) {
        pitch.Ball()->SetPos(c.pos);
        InvariantTracker t;
        const auto lines = CheckMatchInvariants(pitch, t);
        EXPECT_EQ(lines.empty(), c.ok) << c.pos.x << ", " << c.pos.y;
    }
}

// The keeper is put back on the ball after every tick, so only the tracker's clock decides.
TEST(MatchInvariants, KeeperHoldingTheBallTooLongIsReportedOnce) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    PlayerBase* keeper = pitch.BlueTeam()->GoalKeeper();
    ASSERT_NE(keeper, nullptr);
    InvariantTracker t;
    int reports = 0;
    uint64_t reportedAt = 0;
    const int limitTicks = static_cast<int>(InvariantTracker::kMaxKeeperHoldSeconds * 60.0f);
    // Runs two seconds past the limit, so a report repeated on later ticks would be counted too.
    for (int i = 0; i < limitTicks + 120; ++i) {
        pitch.Tick();
        // Must come after the tick, which may change who has the ball, and before the check, which
        // has to see the keeper holding it.
        pitch.Ball()->SetDribblingPlayer(keeper);
        for (const auto& line : CheckMatchInvariants(pitch, t)) {
            if (line.find("has held the ball") == std::string::npos)
                continue;
            ++reports;
            reportedAt = pitch.TickCount();
        }
    }
    EXPECT_EQ(reports, 1);
    // The report has to come after the full limit has passed, on one of the next two ticks.
    // Exactly at the limit is still allowed.
    EXPECT_GT(reportedAt, static_cast<uint64_t>(limitTicks));
    EXPECT_LE(reportedAt, static_cast<uint64_t>(limitTicks + 2));

    // Letting go starts the clock again.
    pitch.Ball()->SetDribblingPlayer(nullptr);
    // Called only so that the tracker sees the ball without the keeper; the returned lines do not
    // matter.
    CheckMatchInvariants(pitch, t);
    EXPECT_EQ(t.keeperTicks, 0u);
}

TEST(MatchInvariants, EndlessKickOffPreparationIsReported) {
    TestWorld w;
    SoccerPitch& pitch = w.Build();
    pitch.GetFSM()->ChangeState(PitchMatchPrepareForKickOff::Instance());
    InvariantTracker t;
    int reports = 0;
    const int limitTicks = static_cast<int>(InvariantTracker::kMaxKickOffPrepareSeconds * 60.0f);
    // One second beyond the limit: the preparation goes on being too long for all those ticks, yet
    // only one report may come.
    for (int i = 0; i < limitTicks + 60; ++i) {
        pitch.Tick();
        // Hold the pitch in the preparation whether or not everybody got home.
        pitch.GetFSM()->SetCurrentState(PitchMatchPrepareForKickOff::Instance());
        for (const auto& line : CheckMatchInvariants(pitch, t))
            if (line.find("kick-off preparation") != std::string::npos)
                ++reports;
    }
    EXPECT_EQ(reports, 1);
}

TEST(MatchInvariants, CheckedMatchOfAFewSecondsIsClean) {
    GameParam game;
    game.reset();
    game.match_time = 5;
    SetLogSink(nullptr);
    const CheckedMatch m = PlayCheckedMatch(game, 3, true);
    EXPECT_EQ(m.violations, 0u) << (m.lines.empty() ? "" : m.lines.front());
    // Guards against an empty pass, since a match that never ran has no violations either. The
    // clock stops a match on the first tick with less than a whole second left, so five seconds
    // give about 4 * 60 + 1 = 241 ticks.
    EXPECT_GT(m.summary.ticks, 200u);
}

} // namespace
