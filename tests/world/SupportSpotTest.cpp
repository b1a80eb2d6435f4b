#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/ParamLoader.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"
#include "world/SupportSpotCalculator.h"

namespace {

// A red side of three field players against `blueFieldPlayers` blue ones and no keepers; the
// ball and everybody not placed by a test are far up the touch line.
class SpotFixture : public ::testing::Test {
  protected:
    void Build(int blueFieldPlayers) {
        world.game.red_keeper = world.game.blue_keeper = false;
        world.game.red_field_players = 3;
        world.game.blue_field_players = blueFieldPlayers;
        pitch = &world.Build();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
        float x = 100.0f;
        for (SoccerTeam* t : {red, blue})
            for (PlayerBase* p : t->Members()) {
                Put(p, Vector2(x, 860.0f));
                x += 400.0f;
            }
        pitch->Ball()->PlaceAtPosition(Vector2(3300.0f, 860.0f));
        holder = FieldPlayers(red).at(0);
    }

    void Hold(Vector2 at) {
        Put(holder, at);
        red->SetControllingPlayer(holder);
    }

    // The window of the last request as the column of every spot, checking the column-major
    // order of the list on the way.
    static std::vector<int> ColumnsOf(const SpotCalculator& c) {
        std::vector<int> cols;
        const auto& spots = c.Spots();
        for (size_t k = 0; k < spots.size(); ++k) {
            const int col = static_cast<int>(std::lround((spots[k].pos.x - c.OriginX()) / c.CellWidth()));
            const int row = static_cast<int>(k % static_cast<size_t>(c.Rows()));
            EXPECT_EQ(spots[k].pos, c.CellPosition(col, row)) << "spot " << k;
            if (row == 0)
                cols.push_back(col);
        }
        return cols;
    }

    TestWorld world{3};
    SoccerPitch* pitch = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
    PlayerBase* holder = nullptr;
};

TEST_F(SpotFixture, GridCoversTheCentreOfTheDefaultPitch) {
    Build(0);
    const SpotCalculator& c = *red->SupportSpots();
    EXPECT_EQ(c.Columns(), 13);
    EXPECT_EQ(c.Rows(), 6);
    EXPECT_NEAR(c.CellWidth(), 236.77, 0.005);
    EXPECT_DOUBLE_EQ(c.CellHeight(), 116.0);
    EXPECT_NEAR(c.OriginX(), 289.38, 0.005);
    EXPECT_DOUBLE_EQ(c.OriginY(), 101.5);
    EXPECT_NEAR(c.CellPosition(12, 5).x, 289.385 + 12 * 236.769, 0.01);
    EXPECT_FLOAT_EQ(c.CellPosition(12, 5).y, 681.5f); // the last row ends at 739.5 of 870
    // Both calculators share the geometry.
    EXPECT_DOUBLE_EQ(red->AttackingSpots()->OriginX(), c.OriginX());
    EXPECT_DOUBLE_EQ(red->AttackingSpots()->CellHeight(), c.CellHeight());
}

TEST_F(SpotFixture, WindowIsFourColumnsAroundTheHolderClippedAtBothEdges) {
    Build(0);
    struct Case {
        float x;
        int first, end;
    };
    const Case cases[] = {
        {0.0f, 0, 2},      // a = 0: columns -2..1 clipped to 0, 1
        {400.0f, 0, 3},    // a = 1.69: the lower bound truncates toward zero
        {1710.0f, 5, 9},   // the middle: four columns
        {3077.0f, 10, 13}, // a just under 13
        {3078.0f, 11, 13}, // a = 13: the last two columns
        {3314.7f, 11, 13}, // a just under 14
        {3314.8f, 12, 13}, // a over 14: only the last column
        {3420.0f, 12, 13},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Hold(Vector2(k.x, 435.0f));
        std::vector<int> expected;
        for (int i = k.first; i < k.end; ++i)
            expected.push_back(i);
        red->GetSupportSpot();
        EXPECT_EQ(red->SupportSpots()->Spots().size(), expected.size() * 6);
        EXPECT_EQ(ColumnsOf(*red->SupportSpots()), expected);
        red->GetAttackingSpot();
        EXPECT_EQ(ColumnsOf(*red->AttackingSpots()), expected);
        EXPECT_EQ(red->AttackingSpots()->LastControllingPlayer(), holder);
    }
}

TEST_F(SpotFixture, WithoutOpponentsEveryAttackingSpotIsSafeAndTheGoalSideColumnWins) {
    Build(0);
    const Vector2 at(1710.0f, 435.0f);
    Hold(at);
    const Vector2 best = red->GetAttackingSpot();
    const AttackingSpotCalculator& c = *red->AttackingSpots();
    const double u = 2.0 * (c.CellWidth() * c.CellWidth() + c.CellHeight() * c.CellHeight()) / 3.0;
    ASSERT_EQ(c.Spots().size(), 24u);
    for (const SupportSpot& s : c.Spots()) {
        const double dx = s.pos.x - at.x, dy = s.pos.y - at.y;
        const double expected =
            1.0 + 2.0 - 1.5 * std::fabs(3420.0 - s.pos.x) / 3600.0 + (dx * dx + dy * dy >= u ? 1.0 / u : 0.0);
        EXPECT_NEAR(s.score, expected, 1e-9) << s.pos.x << "," << s.pos.y;
    }
    // Column 8 is nearest the blue goal; its first row is far enough from the holder for the
    // tie-breaking bonus, and the first of equal scores wins.
    EXPECT_EQ(best, c.CellPosition(8, 0));
    EXPECT_EQ(c.BestSpot()->pos, best);
}

TEST_F(SpotFixture, BlueHolderRunsTowardTheLeftGoal) {
    Build(1);
    PlayerBase* b = FieldPlayers(blue).at(0);
    Put(b, Vector2(1710.0f, 435.0f));
    blue->SetControllingPlayer(b);
    // The red side stands far off on the touch line, behind every run.
    for (PlayerBase* p : red->Members())
        Put(p, Vector2(3400.0f, 860.0f));
    EXPECT_EQ(blue->GetAttackingSpot(), blue->AttackingSpots()->CellPosition(5, 0));
}

TEST_F(SpotFixture, AnOpponentAheadTakesTheSafetyBonusOfTheSpotsBeyondIt) {
    Build(1);
    const Vector2 at(1710.0f, 435.0f);
    Hold(at);
    PlayerBase* opp = FieldPlayers(blue).at(0);
    Put(opp, Vector2(1900.0f, 449.5f));
    red->GetAttackingSpot();
    const AttackingSpotCalculator& c = *red->AttackingSpots();
    const double u = 2.0 * (c.CellWidth() * c.CellWidth() + c.CellHeight() * c.CellHeight()) / 3.0;
    // What a spot earns for its safety: its score less the other terms.
    auto safetyAt = [&](Vector2 p) {
        for (const SupportSpot& s : c.Spots()) {
            if (s.pos != p)
                continue;
            const double dx = s.pos.x - at.x, dy = s.pos.y - at.y;
            return s.score -
                   (1.0 - 1.5 * std::fabs(3420.0 - s.pos.x) / 3600.0 + (dx * dx + dy * dy >= u ? 1.0 / u : 0.0));
        }
        ADD_FAILURE() << "no spot at " << p.x << "," << p.y;
        return -1.0;
    };
    // Beyond the opponent: unsafe. Behind the holder, or ahead but nearer than the opponent: safe.
    EXPECT_NEAR(safetyAt(c.CellPosition(8, 3)), 0.0, 1e-9);
    EXPECT_NEAR(safetyAt(c.CellPosition(7, 3)), 0.0, 1e-9);
    EXPECT_NEAR(safetyAt(c.CellPosition(5, 3)), 2.0, 1e-9);
    EXPECT_NEAR(safetyAt(c.CellPosition(6, 3)), 2.0, 1e-9);
    EXPECT_NEAR(safetyAt(c.CellPosition(6, 0)), 2.0, 1e-9);
    // A busy opponent is no threat to a run.
    opp->StartAction(PlayerBase::action_knocked_down, 2.0f);
    red->GetAttackingSpot();
    EXPECT_NEAR(safetyAt(c.CellPosition(8, 3)), 2.0, 1e-9);
}

TEST_F(SpotFixture, HesitatingHolderHeadsStraightForTheGoal) {
    Build(0);
    const Vector2 at(1710.0f, 200.0f);
    Hold(at);
    const Vector2 grid = red->GetAttackingSpot();
    // The first base update sees the move and restarts the count; then exactly one second.
    holder->PlayerBase::Update(0.0f);
    holder->PlayerBase::Update(0.5f);
    holder->PlayerBase::Update(0.5f);
    ASSERT_FLOAT_EQ(holder->HesitationTime(), 1.0f);
    EXPECT_EQ(red->GetAttackingSpot(), grid); // not more than 1 s yet

    holder->PlayerBase::Update(0.1f);
    const Vector2 spot = red->GetAttackingSpot();
    const Vector2 dir = (Vector2(3420.0f, 485.0f) - at).Normalized();
    EXPECT_NEAR(spot.x, at.x + 260.0f * dir.x, 1e-3);
    EXPECT_NEAR(spot.y, at.y + 260.0f * dir.y, 1e-3);

    // Standing on the goal centre itself: straight along +x.
    Put(holder, Vector2(3420.0f, 485.0f));
    holder->PlayerBase::Update(0.0f);
    holder->PlayerBase::Update(1.5f);
    EXPECT_EQ(red->GetAttackingSpot(), Vector2(3680.0f, 485.0f));
}

TEST_F(SpotFixture, WithoutHolderBothCalculatorsAnswerZeroAndKeepTheLastWindow) {
    Build(0);
    Hold(Vector2(1710.0f, 435.0f));
    red->GetSupportSpot();
    red->GetAttackingSpot();
    const std::vector<SupportSpot> before = red->SupportSpots()->Spots();
    ASSERT_EQ(before.size(), 24u);

    red->ClearControllingPlayer();
    EXPECT_EQ(red->GetSupportSpot(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(red->GetAttackingSpot(), Vector2(0.0f, 0.0f));
    ASSERT_EQ(red->SupportSpots()->Spots().size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(red->SupportSpots()->Spots()[k].pos, before[k].pos);
    EXPECT_EQ(red->SupportSpots()->LastControllingPlayer(), nullptr);
}

TEST_F(SpotFixture, SupportScoresWithoutOpponentsFollowTheWeights) {
    Build(0);
    const Vector2 at(2800.0f, 435.0f);
    Hold(at);
    red->GetSupportSpot();
    const auto& spots = red->SupportSpots()->Spots();
    ASSERT_EQ(spots.size(), 24u);
    int inRange = 0;
    for (const SupportSpot& s : spots) {
        const double goal = std::fabs(3420.0 - s.pos.x);
        const bool canShoot = std::fabs(s.pos.x - 3420.0f) <= 800.0f;
        inRange += canShoot;
        const double g = std::fabs(300.0 - std::fabs(435.0 - s.pos.y));
        const double expected =
            1.0 + 2.0 + (canShoot ? 1.0 : 0.0) - 2.5 * goal / 3600.0 + (g < 300.0 ? (300.0 - g) * 2.0 / 300.0 : 0.0);
        EXPECT_NEAR(s.score, expected, 1e-9) << s.pos.x << "," << s.pos.y;
    }
    EXPECT_GT(inRange, 0);
    EXPECT_LT(inRange, 24);
}

TEST_F(SpotFixture, EqualSupportScoresKeepTheEarlierSpotAndEachSpotDrawsItsShot) {
    Build(0);
    // Halfway between rows 0 and 5, so both are 290 above and below the holder; every spot is
    // out of shooting range, so each takes exactly one draw for its shot.
    Hold(Vector2(1000.0f, 391.5f));
    Random48 expected = world.rng;
    for (int i = 0; i < 24; ++i)
        expected.Next();

    const SupportAttackerSpotCalculator& c = *red->SupportSpots();
    const Vector2 best = red->GetSupportSpot();
    EXPECT_EQ(world.rng.State(), expected.State());
    ASSERT_EQ(c.Spots().size(), 24u);
    const size_t row0 = 18, row5 = 23; // column 5, the nearest to the goal
    ASSERT_EQ(c.Spots()[row0].pos, c.CellPosition(5, 0));
    ASSERT_EQ(c.Spots()[row5].pos, c.CellPosition(5, 5));
    EXPECT_EQ(c.Spots()[row0].score, c.Spots()[row5].score);
    EXPECT_EQ(best, c.CellPosition(5, 0));

    // A supporter standing near row 5 tips the balance there.
    PlayerBase* mate = FieldPlayers(red).at(1);
    Put(mate, c.CellPosition(5, 5));
    red->SetSupportingPlayer(mate);
    EXPECT_EQ(red->GetSupportSpot(), c.CellPosition(5, 5));
}

TEST_F(SpotFixture, SupportAvoidsSpotsWhosePassLaneIsBlocked) {
    Build(1);
    Hold(Vector2(1000.0f, 391.5f));
    // Right in front of the holder: every pass toward a spot ahead of it can be cut out, the
    // spots level with or behind the holder stay open.
    Put(FieldPlayers(blue).at(0), Vector2(1015.0f, 391.5f));
    const Vector2 best = red->GetSupportSpot();
    EXPECT_EQ(best, red->SupportSpots()->CellPosition(3, 0));
}

} // namespace
