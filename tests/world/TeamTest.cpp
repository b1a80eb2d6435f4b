/*
 * Tests SoccerTeam on real pitches: how sides are created, who is closest to what, who chases,
 * marks, supports or follows, and how the team's state machine switches between attack and
 * defence. TeamFixture builds the pitch and caches its sides and ball, and its two derived
 * fixtures set a defending or an attacking scene in which each footballer has a known place. A
 * dispatch is recognised by its traces: the player states it sets, the roles stored in the team,
 * and the task timer falling back to zero. The sides share the ball and the pitch flags, so a
 * scene has to set the dribbler, the controlling player and the game-on flag together. The last
 * tests remove players in mid-match and check that no role, target or registry entry still refers
 * to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "players/GoalKeeper.h"
#include "players/GoalKeeperStates.h"
#include "players/PlayerBase.h"
#include "simulation/EntityManager.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"
#include "world/TeamStates.h"

namespace {

constexpr float kDt = SoccerPitch::kTickSeconds;

// Returns null for a keeper, and for a null pointer too, so the result may be dereferenced
// directly only where the player is known to be a field player.
FieldPlayer* AsField(PlayerBase* p) {
    return dynamic_cast<FieldPlayer*>(p);
}

// Compares the current state with the state's shared instance. Keepers and null give false, so an
// EXPECT_FALSE on this helper says nothing about what a keeper is doing.
template <class S> bool In(PlayerBase* p) {
    FieldPlayer* fp = AsField(p);
    return fp && fp->GetFSM()->IsInState(*S::Instance());
}

template <class S> bool TeamIn(const SoccerTeam* t) {
    return t->GetFSM()->IsInState(*S::Instance());
}

// A real pitch; `configure` edits the match description before it is built.
class TeamFixture : public ::testing::Test {
  protected:
    // `configure` has to run before world.Build(), because sides and keepers are created from the
    // match description during the build. The cached pointers are set here, so nothing else in the
    // fixture may be used before this call.
    SoccerPitch& Build(const std::function<void(GameParam&)>& configure = {}) {
        if (configure)
            configure(world.game);
        pitch = &world.Build();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
        ball = pitch->Ball();
        return *pitch;
    }
    // Everybody along the far touch line, 300 apart, and the ball in a corner.
    void ParkEverybody() {
        // Red stands at x = 100 to 1000 and blue at 1300 to 2200, all at y = 860. Tests then move
        // only the players they care about, and the rest stay far from the middle of the pitch.
        float x = 100.0f;
        for (SoccerTeam* t : {red, blue})
            for (PlayerBase* p : t->Members()) {
                Put(p, Vector2(x, 860.0f));
                x += 300.0f;
            }
        ball->PlaceAtPosition(Vector2(3400.0f, 20.0f));
    }
    Vector2 RegionCentre(int id) const { return pitch->GetRegionFromIndex(id)->Center(); }

    // The world is a member, so it and the pitch live until the test object is destroyed. The raw
    // pointers below do not own anything and are null until Build.
    TestWorld world{11};
    SoccerPitch* pitch = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
    SoccerBall* ball = nullptr;
};

// ---- creation ----

TEST_F(TeamFixture, SidesAreCreatedKeeperFirstInTheirHomeRegions) {
    Build();
    struct Expect {
        SoccerTeam* team;
        std::vector<int> regions;
        Vector2 facing;
    };
    // The regions follow member order and mirror each other across the halfway line: 16 and 1 are
    // the outer columns of the middle row, 10 and 7 the inner ones. For 12 and 3 the sums are 17 -
    // 12 = 3*1 + 2 and 17 - 3 = 3*4 + 2, so columns 1 and 4 of the same row.
    for (const Expect& e : {Expect{red, {16, 10, 12, 14}, Vector2(0, -1)}, Expect{blue, {1, 7, 3, 5}, Vector2(0, 1)}}) {
        SCOPED_TRACE(e.team->Name());
        const auto& m = e.team->Members();
        ASSERT_EQ(m.size(), 4u);
        EXPECT_TRUE(m[0]->IsGoalKeeper());
        EXPECT_NE(dynamic_cast<GoalKeeper*>(m[0]), nullptr);
        EXPECT_EQ(e.team->GoalKeeper(), m[0]);
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i]->HomeRegionId(), e.regions[i]);
            EXPECT_EQ(m[i]->Pos(), RegionCentre(e.regions[i]));
            EXPECT_EQ(m[i]->Velocity(), e.facing);
            EXPECT_EQ(m[i]->Team(), e.team);
            EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(m[i]->ID()), m[i]);
            EXPECT_EQ(e.team->GetPlayerFromID(m[i]->ID()), m[i]);
            EXPECT_EQ(m[i]->IsFieldPlayer(), i > 0);
        }
        // The kick-off state is current without having been entered: nobody was sent home.
        EXPECT_TRUE(TeamIn<TeamPrepareForKickOff>(e.team));
        for (PlayerBase* p : FieldPlayers(e.team)) {
            // The footballer steered by the user is left out because it waits in a state of its
            // own and not in the computer's waiting state.
            if (p->isAIControlled()) {
                EXPECT_TRUE(In<AIPlayerWait>(p));
            }
        }
        EXPECT_TRUE(e.team->AllPlayersAtHome());
    }
    EXPECT_EQ(red->Opponents(), blue);
    // The lookup covers a side's own members only, even though the id is valid in the registry
    // shared by both sides.
    EXPECT_EQ(red->GetPlayerFromID(blue->Members()[0]->ID()), nullptr);
}

TEST_F(TeamFixture, PlayerCountsAndKeepersComeFromTheMatch) {
    Build([](GameParam& g) {
        g.red_keeper = false;
        g.red_field_players = 2;
        g.blue_field_players = 7; // more than there are home regions for
    });
    ASSERT_EQ(red->Members().size(), 2u);
    // Without a keeper the field players move up in the member list but keep the home regions they
    // would have had. Index 0 is therefore not a reliable sign of a keeper.
    EXPECT_EQ(red->Members()[0]->HomeRegionId(), 10);
    EXPECT_EQ(red->Members()[1]->HomeRegionId(), 12);
    EXPECT_EQ(red->GoalKeeper(), nullptr);
    // Seven requested players are cut to three, one for each home region of a field player, and
    // the keeper makes four.
    ASSERT_EQ(blue->Members().size(), 4u);
    EXPECT_EQ(blue->Members()[3]->HomeRegionId(), 5);
}

TEST_F(TeamFixture, FirstTutorialFieldsOneRedPlayerNearTheLeftGoal) {
    Build([](GameParam& g) {
        g.tutorial_mode = true;
        g.tutorial_id = 100;
    });
    ASSERT_EQ(red->Members().size(), 1u);
    EXPECT_TRUE(blue->Members().empty());
    PlayerBase* p = red->Members()[0];
    EXPECT_TRUE(p->IsFieldPlayer());
    EXPECT_EQ(p->HomeRegionId(), 10);
    EXPECT_EQ(p->Pos(), Vector2(200.0f, RegionCentre(10).y));
    // The previous position is still the centre of region 10, at (1425, 435), while the current
    // one is at x = 200. The player is therefore created at home and moved afterwards, without the
    // previous position following.
    EXPECT_EQ(p->PrevPos(), RegionCentre(10));
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(p->ID()), p);
}

TEST_F(TeamFixture, OtherTutorialsFieldFullSides) {
    Build([](GameParam& g) {
        g.tutorial_mode = true;
        // Tutorial mode alone does not shrink the sides; this id keeps all eight players, unlike
        // id 100 above.
        g.tutorial_id = 101;
    });
    EXPECT_EQ(red->Members().size(), 4u);
    EXPECT_EQ(blue->Members().size(), 4u);
}

// ---- closest players ----

TEST_F(TeamFixture, ClosestAndNextClosestToTheBall) {
    Build();
    ParkEverybody();
    const Vector2 b(1000.0f, 435.0f);
    ball->PlaceAtPosition(b);
    PlayerBase* k = red->Members()[0];
    PlayerBase* f1 = red->Members()[1];
    PlayerBase* f2 = red->Members()[2];
    PlayerBase* f3 = red->Members()[3];
    // Distances from the ball are 200, 150, 250 and 1000 in member order. The values are chosen so
    // that the second nearest by distance (the keeper, 200) differs from the one the search
    // reports as next (f2, 250).
    Put(k, b + Vector2(200.0f, 0.0f));
    Put(f1, b + Vector2(0.0f, 150.0f));
    Put(f2, b + Vector2(-250.0f, 0.0f));
    Put(f3, b + Vector2(1000.0f, 0.0f));

    red->CalculateClosestPlayerToBall();
    EXPECT_EQ(red->PlayerClosestToBall(), f1);
    // A new best does not push the old one down: the keeper was best before f1, yet f2 is next.
    EXPECT_EQ(red->NextClosestPlayerToBall(), f2);
    EXPECT_DOUBLE_EQ(red->ClosestDistToBallSq(), 150.0 * 150.0);
    EXPECT_DOUBLE_EQ(red->NextClosestDistToBallSq(), 250.0 * 250.0);
    EXPECT_DOUBLE_EQ(k->DistSqToBall(), 200.0 * 200.0);
    EXPECT_DOUBLE_EQ(f3->DistSqToBall(), 1000.0 * 1000.0);

    // Field players only; a tie keeps the earlier one.
    Put(k, b + Vector2(10.0f, 0.0f));
    // f1 and f2 are now both 150 away and the keeper only 10. The field search must skip the
    // keeper and keep f1, whereas the general search must find the keeper.
    Put(f2, b + Vector2(-150.0f, 0.0f));
    red->CalculateClosestFieldPlayerToBall();
    EXPECT_EQ(red->FieldPlayerClosestToBall(), f1);
    EXPECT_DOUBLE_EQ(red->ClosestFieldPlayerDistToBallSq(), 150.0 * 150.0);
    red->CalculateClosestPlayerToBall();
    EXPECT_EQ(red->PlayerClosestToBall(), k);
}

TEST_F(TeamFixture, ClosestToTheBallHolder) {
    Build();
    ParkEverybody();
    red->CalculateClosestPlayerToBallController();
    EXPECT_EQ(red->PlayerClosestToBallController(), nullptr);
    // With no holder the distance is 0, which would also be the value for the holder itself.
    // Callers have to look at the null player to tell the two apart.
    EXPECT_EQ(red->ClosestDistToBallControllerSq(), 0.0);

    PlayerBase* holder = blue->Members()[1];
    Put(holder, Vector2(2000.0f, 435.0f));
    // The holder is an opponent here: the target of the search is whoever dribbles the ball, not
    // the side's own controlling player.
    ball->SetDribblingPlayer(holder);
    PlayerBase* f2 = red->Members()[2];
    Put(f2, Vector2(2000.0f, 535.0f));
    red->CalculateClosestPlayerToBallController();
    EXPECT_EQ(red->PlayerClosestToBallController(), f2);
    EXPECT_DOUBLE_EQ(red->ClosestDistToBallControllerSq(), 100.0 * 100.0);
    // Each footballer now carries its distance to the holder, not to the ball.
    EXPECT_DOUBLE_EQ(f2->DistSqToBall(), 100.0 * 100.0);

    // The holder counts itself.
    blue->CalculateClosestPlayerToBallController();
    EXPECT_EQ(blue->PlayerClosestToBallController(), holder);
    EXPECT_EQ(blue->ClosestDistToBallControllerSq(), 0.0);

    // The list form aims at the holder too; an empty list finds nobody.
    const std::vector<PlayerBase*> list = {red->Members()[1], f2, red->Members()[3]};
    EXPECT_EQ(red->CalculateClosestPlayerToBall(list), f2);
    EXPECT_EQ(red->CalculateClosestPlayerToBall({}), nullptr);
    ball->SetDribblingPlayer(nullptr);
    ball->PlaceAtPosition(Vector2(100.0f, 800.0f));
    // With the holder gone the list form falls back to the ball. The keeper, parked at (100, 860),
    // is nearer but is not in the list, so the parked player at (400, 860) wins.
    EXPECT_EQ(red->CalculateClosestPlayerToBall(list), red->Members()[1]);
}

// ---- minimum-total assignment ----

using Table = SoccerTeam::CostTable;

// Every injective choice of one attacker per defender; the cheapest total and its pairs.
void BruteForce(const Table& t, std::map<int, int>& bestPairs, double& best, double& second) {
    // Attackers are read from the first row, so the table must not be empty and every row must
    // list the same attackers. There must be at least as many attackers as defenders, or no full
    // pairing is reached and `best` stays at DBL_MAX.
    std::vector<int> ds, as;
    for (const auto& [d, row] : t)
        ds.push_back(d);
    for (const auto& [a, c] : t.begin()->second)
        as.push_back(a);
    best = second = DBL_MAX;
    std::vector<int> pick(ds.size());
    std::vector<bool> used(as.size());
    // The lambda calls itself, which needs a named std::function captured by reference. Level i
    // gives defender i an attacker that is still free.
    std::function<void(size_t, double)> go = [&](size_t i, double sum) {
        if (i == ds.size()) {
            // `second` holds the runner-up. When another pairing costs exactly as much as the best
            // one, it lands in `second`, so the difference becomes 0 and the caller can recognise
            // the tie.
            if (sum < best) {
                second = best;
                best = sum;
                bestPairs.clear();
                for (size_t k = 0; k < ds.size(); ++k)
                    bestPairs[ds[k]] = as[static_cast<size_t>(pick[k])];
            } else if (sum < second) {
                second = sum;
            }
            return;
        }
        for (size_t j = 0; j < as.size(); ++j) {
            if (used[j])
                continue;
            used[j] = true;
            pick[i] = static_cast<int>(j);
            go(i + 1, sum + t.at(ds[i]).at(as[j]));
            // The attacker is released again so that the next branch can give it to another
            // defender.
            used[j] = false;
        }
    };
    go(0, 0.0);
}

TEST(Assignment, MatchesBruteForceWhenNoDefenderIsLeftOver) {
    // Square tables, and tables with more attackers than defenders, shrink to a single row before
    // they run dry, so the search is a true minimum over one-to-one pairings.
    Random48 gen(2024);
    // Near ties are skipped, so the rounds that really were compared are counted.
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const int defenders = 1 + gen.RandInt(4);
        const int attackers = defenders + gen.RandInt(5 - defenders);
        // The keys are spread out on purpose: defenders are 1, 4, 7, 10 and attackers 0, 2, 4, 6.
        // Code that confused an id with a row or column index would give wrong pairs, and an id
        // such as 4 may occur on both sides.
        Table t;
        for (int d = 0; d < defenders; ++d)
            for (int a = 0; a < attackers; ++a)
                t[3 * d + 1][2 * a] = static_cast<float>(50.0 + 3000.0 * gen.RandFloat());
        std::map<int, int> pairs;
        double best = 0.0, second = 0.0;
        BruteForce(t, pairs, best, second);
        // The table holds floats while this search adds in doubles, so two totals closer than 0.01
        // could be ranked differently by rounding alone.
        if (second - best < 1e-2)
            continue; // a near tie: either answer is a minimum
        ++compared;
        const SoccerTeam::Assignment got = SoccerTeam::getBestValue(t);
        EXPECT_EQ(got.pairs, pairs) << "round " << round;
        EXPECT_NEAR(got.total, best, 1e-3 * best) << "round " << round;
    }
    // Guards the test itself: if skipping became frequent, the loop would prove little and still
    // pass.
    EXPECT_GT(compared, 280);
}

TEST(Assignment, LeftOverDefendersDoubleUp) {
    // Two defenders, one attacker: d1 is recorded first; d2 joins it only when strictly nearer.
    auto two = [](float c1, float c2) { return SoccerTeam::getBestValue(Table{{1, {{0, c1}}}, {2, {{0, c2}}}}); };
    // d1 takes the attacker at cost 5, then d2 is strictly nearer at 3 and is added beside it. The
    // total becomes 3, the cost of the better marker, not the sum of 8.
    SoccerTeam::Assignment r = two(5.0f, 3.0f);
    EXPECT_EQ(r.pairs, (std::map<int, int>{{1, 0}, {2, 0}}));
    EXPECT_EQ(r.total, 3.0f);
    r = two(3.0f, 5.0f);
    EXPECT_EQ(r.pairs, (std::map<int, int>{{1, 0}}));
    EXPECT_EQ(r.total, 3.0f);
    // On equal costs the second defender stays without an entry, so callers must expect defenders
    // missing from `pairs`.
    r = two(3.0f, 3.0f);
    EXPECT_EQ(r.pairs, (std::map<int, int>{{1, 0}}));

    // Three defenders, two attackers: the cheap third defender is added on top of a full pairing,
    // so a1 is marked twice and the total (1.5) is not the sum of the pairs (2.5).
    r = SoccerTeam::getBestValue(
        Table{{0, {{0, 1.0f}, {1, 2.0f}}}, {1, {{0, 2.0f}, {1, 1.0f}}}, {2, {{0, 0.5f}, {1, 0.5f}}}});
    EXPECT_EQ(r.pairs, (std::map<int, int>{{0, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(r.total, 1.5f);
}

TEST(Assignment, SmallTables) {
    // A side with nobody to place may pass an empty table and gets an empty answer.
    EXPECT_TRUE(SoccerTeam::getBestValue({}).pairs.empty());
    // One defender: the cheapest attacker, the first of equals.
    const SoccerTeam::Assignment r = SoccerTeam::getBestValue(Table{{4, {{0, 3.0f}, {1, 2.0f}, {2, 2.0f}}}});
    // Attackers 1 and 2 both cost 2, and the lower key wins because a later candidate has to be
    // strictly cheaper.
    EXPECT_EQ(r.pairs, (std::map<int, int>{{4, 1}}));
    EXPECT_EQ(r.total, 2.0f);
}

// ---- defending dispatch ----

// Red defends against a blue holder: every red footballer steered by the computer.
class DefendingFixture : public TeamFixture {
  protected:
    void SetUp() override {
        Build();
        ParkEverybody();
        // Out of play a dispatch does nothing, so the game is switched on. Clearing the controlled
        // player then leaves every red field player open to orders from the computer.
        pitch->SetGameOn();
        pitch->SetControlledPlayer(nullptr);
        for (SoccerTeam* t : {red, blue})
            for (PlayerBase* p : t->Members())
                p->SetMaxSpeed(200.0);
        f1 = red->Members()[1];
        f2 = red->Members()[2];
        f3 = red->Members()[3];
        holder = blue->Members()[1];
        b2 = blue->Members()[2];
        b3 = blue->Members()[3];
        Put(holder, Vector2(1500.0f, 435.0f));
        ball->SetDribblingPlayer(holder);
        // The ball's dribbler and the side's controlling player are stored separately, so a scene
        // with a holder sets both.
        blue->SetControllingPlayer(holder);
        Put(f1, Vector2(1700.0f, 435.0f)); // behind the holder: never catches an equally fast one
        Put(f2, Vector2(1000.0f, 200.0f));
        Put(f3, Vector2(1000.0f, 700.0f));
        Put(b2, Vector2(900.0f, 250.0f));
        Put(b3, Vector2(900.0f, 650.0f));
    }
    PlayerBase *f1 = nullptr, *f2 = nullptr, *f3 = nullptr, *holder = nullptr, *b2 = nullptr, *b3 = nullptr;
};

TEST_F(DefendingFixture, ChaserGoesForTheHolderAndTheOthersMarkByLeastTotalDistance) {
    // f2 is given a mark beforehand so the test can see that becoming the chaser takes that mark
    // away again. f2 stands 235 off the holder's line and f3 265, both equally far ahead of it, so
    // f2 arrives first.
    AsField(f2)->SetFocusTarget(b2);
    red->DispatchFieldPlayerDefendingTask();
    // f2 meets the holder soonest; f1, behind an equally fast holder, never does.
    EXPECT_EQ(red->Chaser(), f2);
    EXPECT_TRUE(In<AIPlayerChasingBall>(f2));
    EXPECT_EQ(AsField(f2)->FocusTarget(), nullptr);
    // f1-b2 + f3-b3 (821 + 112) beats f1-b3 + f3-b2 (828 + 461); the holder is nobody's mark.
    EXPECT_EQ(AsField(f1)->FocusTarget(), b2);
    EXPECT_EQ(AsField(f3)->FocusTarget(), b3);
    EXPECT_TRUE(In<AIPlayerFocusOpponent>(f1));
    EXPECT_TRUE(In<AIPlayerFocusOpponent>(f3));
    // The timer is back at 0 after a dispatch, which is how the tests further down detect that one
    // took place.
    EXPECT_EQ(red->TaskTimer(), 0.0f);
    // The keeper is never handed a task.
    EXPECT_EQ(red->GoalKeeper(), red->Members()[0]);
}

// Dispatches come every half second; a marker kept on the same opponent keeps weaving on its own
// timers instead of starting over (the weave's distance is redrawn every 5 s, not every dispatch).
TEST_F(DefendingFixture, AMarkerKeptOnItsOpponentKeepsItsWeave) {
    // Entering the defending state dispatches by itself, so f1 already marks b2 before the first
    // update.
    red->GetFSM()->ChangeState(TeamDefending::Instance());
    ASSERT_EQ(AsField(f1)->FocusTarget(), b2);
    int dispatches = 0, redraws = 0;
    float offset = f1->SwingOffset();
    float timer = red->TaskTimer();
    // 240 ticks are about four seconds, which is shorter than the five seconds between two draws
    // of the weave's distance but long enough for many dispatches.
    for (int tick = 0; tick < 60 * 4; ++tick) {
        red->Update(kDt);
        // The timer only grows between dispatches, so a drop means that one happened. The
        // comparison adds 1 or 0 to the count.
        dispatches += red->TaskTimer() < timer;
        timer = red->TaskTimer();
        ASSERT_EQ(AsField(f1)->FocusTarget(), b2) << "tick " << tick;
        ASSERT_TRUE(In<AIPlayerFocusOpponent>(f1)) << "tick " << tick;
        redraws += f1->SwingOffset() != offset;
        offset = f1->SwingOffset();
    }
    // At 30 or 31 ticks for each dispatch, 240 ticks hold at least seven, since 7 * 31 = 217.
    EXPECT_GE(dispatches, 7);
    EXPECT_LE(redraws, 1) << "the first swing draws its distance; the next draw is 5 s later";
    EXPECT_EQ(f1->SwingTarget(), b2);
}

TEST_F(DefendingFixture, BusyAndUserSteeredPlayersGetNoTask) {
    // Two different reasons to be passed over are tested at once: f3 is busy with an action and f2
    // belongs to the user.
    f3->StartAction(PlayerBase::action_knocked_down, 2.0f);
    pitch->SetControlledPlayer(f2);
    // f2 is put into the computer's waiting state by hand, so that finding it there after the
    // dispatch proves nobody gave it an order.
    AsField(f2)->GetFSM()->ChangeState(AIPlayerWait::Instance());
    red->DispatchFieldPlayerDefendingTask();
    // Only f1 is left; it cannot catch the holder, so it chases the ball as the nearest defender.
    EXPECT_EQ(red->Chaser(), f1);
    EXPECT_TRUE(In<AIPlayerChasingBall>(f1));
    EXPECT_TRUE(In<AIPlayerWait>(f2));
    EXPECT_EQ(AsField(f3)->FocusTarget(), nullptr);
}

TEST_F(DefendingFixture, NothingIsDispatchedOutOfPlayOrWhileAKeeperHoldsTheBall) {
    // Pass 0 stops the game. Pass 1 starts it again and sets the keeper flag, so that each pass
    // has just one reason for the dispatch to do nothing.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        if (which == 0) {
            pitch->SetGameOff();
        } else {
            pitch->SetGameOn();
            pitch->SetGoalKeeperHasBall(true);
        }
        // The timer must be above zero before the dispatch, because a dispatch would reset it;
        // 0.25 also stays under the half second after which a team state dispatches on its own.
        red->Update(0.25f);
        red->DispatchFieldPlayerDefendingTask();
        EXPECT_EQ(red->Chaser(), nullptr);
        EXPECT_GT(red->TaskTimer(), 0.0f);
        EXPECT_FALSE(In<AIPlayerFocusOpponent>(f1));
    }
}

TEST_F(DefendingFixture, AUserSteeredChaserKeepsItsJobButIsNotOrderedAround) {
    red->SetChaser(f3);
    pitch->SetControlledPlayer(f3);
    // f2 is not half a second quicker to the holder than the user's footballer.
    Put(f3, Vector2(1000.0f, 205.0f));
    red->DispatchFieldPlayerDefendingTask();
    EXPECT_EQ(red->Chaser(), f3);
    EXPECT_FALSE(In<AIPlayerChasingBall>(f3));
    // With the chaser excluded from marking, f1 and f2 share b2 and b3.
    EXPECT_EQ(AsField(f2)->FocusTarget(), b2);
    EXPECT_EQ(AsField(f1)->FocusTarget(), b3);
}

// The same scene built from footballers created in every order, each side's list interleaved
// with the other's allocations: who marks whom (by position) never changes.
TEST(DefendingOrder, AssignmentDoesNotDependOnCreationOrder) {
    const std::vector<Vector2> redSpots = {{1700.0f, 435.0f}, {1000.0f, 200.0f}, {1000.0f, 700.0f}};
    const std::vector<Vector2> blueSpots = {{1500.0f, 435.0f}, {900.0f, 250.0f}, {900.0f, 650.0f}};
    std::vector<std::pair<Vector2, Vector2>> reference;
    Vector2 referenceChaser;
    // std::next_permutation only visits all arrangements when it starts from the sorted one.
    std::vector<int> order = {0, 1, 2};
    int runs = 0;
    do {
        TestWorld w(3);
        w.NoPlayers();
        // NoPlayers comes first and the keepers are switched on again after it, so each side
        // starts with just a keeper and the field players can be added by hand in the order under
        // test.
        w.game.red_keeper = w.game.blue_keeper = true;
        SoccerPitch& pitch = w.Build();
        pitch.SetGameOn();
        SoccerTeam* red = pitch.RedTeam();
        SoccerTeam* blue = pitch.BlueTeam();
        // A keeper first, so defender and member positions differ.
        std::vector<PlayerBase*> reds, blues;
        for (size_t k = 0; k < order.size(); ++k) {
            const int i = order[k];
            reds.push_back(red->addTutorialPlayer(redSpots[static_cast<size_t>(i)], 10, w.game.red, false));
            // Blue is filled in the opposite order of red and the two sides alternate. Ids, list
            // positions and addresses thus change from run to run while the places on the pitch
            // stay the same.
            blues.push_back(blue->addTutorialPlayer(blueSpots[static_cast<size_t>(2 - i)], 7, w.game.blue, true));
        }
        for (SoccerTeam* t : {red, blue})
            for (PlayerBase* p : t->Members())
                p->SetMaxSpeed(200.0);
        PlayerBase* holder = nullptr;
        // The holder is found by its place because its index in the list differs from run to run.
        for (PlayerBase* p : blue->Members())
            if (p->Pos() == blueSpots[0])
                holder = p;
        ASSERT_NE(holder, nullptr);
        pitch.Ball()->SetDribblingPlayer(holder);
        blue->SetControllingPlayer(holder);

        red->DispatchFieldPlayerDefendingTask();
        ASSERT_NE(red->Chaser(), nullptr);
        std::vector<std::pair<Vector2, Vector2>> marks;
        for (PlayerBase* p : FieldPlayers(red)) {
            const PlayerBase* target = AsField(p)->FocusTarget();
            if (target)
                marks.emplace_back(p->Pos(), target->Pos());
        }
        // The marks are gathered in member order, which follows creation, so they are sorted by
        // the marker's place before runs are compared. The y value matters because two red players
        // share x = 1000.
        std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
            return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
        });
        if (runs == 0) {
            reference = marks;
            referenceChaser = red->Chaser()->Pos();
            // Three field players less the chaser leave two markers. The check keeps later runs
            // from being compared with an empty list.
            ASSERT_EQ(reference.size(), 2u);
        } else {
            EXPECT_EQ(marks, reference) << "order " << order[0] << order[1] << order[2];
            EXPECT_EQ(red->Chaser()->Pos(), referenceChaser);
        }
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    // Three players have 3! = 6 orders; the count confirms that the loop went through all of them.
    EXPECT_EQ(runs, 6);
}

// ---- chasing ----

TEST_F(TeamFixture, TimeForChasingPlayer) {
    Build();
    ParkEverybody();
    PlayerBase* target = blue->Members()[1]; // runs toward -x
    PlayerBase* chaser = red->Members()[1];
    PlayerBase* redTarget = red->Members()[2]; // runs toward +x
    PlayerBase* blueChaser = blue->Members()[2];
    // `lead` is how far the target is moved on before the pursuit is timed, and `busy` is how long
    // the chaser is still tied up, in seconds. -1 stands for a pursuit that never succeeds.
    struct Case {
        const char* name;
        PlayerBase* target;
        PlayerBase* chaser;
        double vt, vc;
        Vector2 chaserAt;
        float lead, busy;
        float expected;
    };
    const Vector2 t0(1000.0f, 435.0f);
    // In the diagonal row the chaser is 200 off the line, which takes 200/200 = 1 s. The target
    // has then moved to x = 900, and the gap of 100 closes at 200 - 100, another 1 s. The expected
    // time is sqrt(1 + 1) plus 0.25 s of being busy. In the lead row the target moves 100 closer,
    // so 100/200 = 0.5 s remain.
    const Case cases[] = {
        {"faster target running away", target, chaser, 300, 200, {1200, 435}, 0, 0, -1.0f},
        {"equally fast target running away", target, chaser, 200, 200, {1200, 435}, 0, 0, -1.0f},
        {"slower target running away", target, chaser, 100, 200, {1200, 435}, 0, 0, 2.0f},
        {"target running at the chaser", target, chaser, 100, 200, {800, 435}, 0, 0, 200.0f / 300.0f},
        {"equal speeds toward each other", target, chaser, 200, 200, {800, 435}, 0, 0, 0.5f},
        {"met level after the vertical run", target, chaser, 100, 200, {900, 635}, 0, 0, 1.0f},
        {"met level, chaser still busy", target, chaser, 100, 200, {900, 635}, 0, 0.6f, 1.6f},
        {"diagonal, busy", target, chaser, 100, 200, {1000, 635}, 0, 0.25f, std::sqrt(1.0f + 1.0f) + 0.25f},
        {"lead moves the target on", target, chaser, 0, 200, {800, 435}, 100, 0, 0.5f},
        {"negative target speed counts as standing", target, chaser, -50, 200, {1200, 435}, 0, 0, 1.0f},
        {"chaser that cannot move", target, chaser, 100, 0, {800, 435}, 0, 0, -1.0f},
        {"red target runs toward +x, away", redTarget, blueChaser, 200, 200, {800, 435}, 0, 0, -1.0f},
        {"red target toward its chaser", redTarget, blueChaser, 200, 200, {1200, 435}, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.target, t0);
        c.target->SetMaxSpeed(c.vt);
        c.chaser->SetMaxSpeed(c.vc);
        Put(c.chaser, c.chaserAt);
        // Started afresh for every row, also with 0, so that the busy time of an earlier row is
        // not carried into the next.
        c.chaser->StartAction(PlayerBase::action_stand, c.busy);
        // Red is asked even when the target is red and the chaser blue. The running direction
        // comes from the target's side, not from the team whose method is called.
        EXPECT_NEAR(red->TimeForChasingPlayer(c.target, c.chaser, c.lead), c.expected, 1e-5);
    }
    EXPECT_EQ(red->TimeForChasingPlayer(nullptr, chaser, 0), -1.0f);
    EXPECT_EQ(red->TimeForChasingPlayer(target, nullptr, 0), -1.0f);
    // The ball has no dribbler here, so there is nobody to catch and the answer is the same -1.
    EXPECT_EQ(red->TimeForChasingBall(chaser), -1.0f);
}

TEST_F(TeamFixture, ChaserIsKeptUnlessACandidateIsHalfASecondFaster) {
    Build();
    ParkEverybody();
    // A standing blue holder: a red player at x takes (x - 1000) / 100 seconds.
    PlayerBase* holder = blue->Members()[1];
    Put(holder, Vector2(1000.0f, 435.0f));
    // With the holder at a speed of 0 the times depend on distance alone, which makes the
    // half-second limit easy to hit exactly.
    holder->SetMaxSpeed(0.0);
    PlayerBase* keeper = red->Members()[0];
    PlayerBase* chaser = red->Members()[1];
    PlayerBase* q1 = red->Members()[2];
    PlayerBase* q2 = red->Members()[3];
    for (PlayerBase* p : red->Members())
        p->SetMaxSpeed(100.0);
    const std::vector<PlayerBase*> all = {keeper, chaser, q1, q2};
    Put(keeper, Vector2(1001.0f, 435.0f)); // fastest by far, but keepers never chase
    Put(chaser, Vector2(2000.0f, 435.0f)); // 10 s

    // 0.4 s better than the chaser's 10 s is not enough. The margin keeps two players of nearly
    // equal distance from swapping the job at every dispatch.
    Put(q1, Vector2(1960.0f, 435.0f)); // 9.6 s
    Put(q2, Vector2(1980.0f, 435.0f));
    red->SetChaser(chaser);
    red->DetectBestMemberForChasingOpponent(holder, all, 0.0f);
    EXPECT_EQ(red->Chaser(), chaser);

    // The limit itself counts: a gain of exactly 0.5 s already replaces the chaser.
    Put(q1, Vector2(1950.0f, 435.0f)); // 9.5 s: exactly half a second
    red->DetectBestMemberForChasingOpponent(holder, all, 0.0f);
    EXPECT_EQ(red->Chaser(), q1);

    // Once the chaser has been replaced, later candidates only have to beat the new best.
    red->SetChaser(chaser);
    Put(q1, Vector2(1950.0f, 435.0f));
    // q2 needs 9.4 s and q1 9.5 s. q1 takes the job from the chaser first, and then q2 wins by
    // only 0.1 s because the half-second margin no longer applies.
    Put(q2, Vector2(1940.0f, 435.0f));
    red->DetectBestMemberForChasingOpponent(holder, all, 0.0f);
    EXPECT_EQ(red->Chaser(), q2);

    // A chaser that can no longer catch the holder is dropped and the best one taken.
    red->SetChaser(chaser);
    // A speed of 0 makes the chaser's time -1. That must be read as impossible and not as the
    // smallest time, or the old chaser would win every comparison.
    chaser->SetMaxSpeed(0.0);
    Put(q1, Vector2(1990.0f, 435.0f));
    Put(q2, Vector2(1995.0f, 435.0f));
    red->DetectBestMemberForChasingOpponent(holder, all, 0.0f);
    EXPECT_EQ(red->Chaser(), q1);

    // Without a holder nothing changes; without a possible chaser the old one stays cleared.
    red->DetectBestMemberForChasingOpponent(nullptr, all, 0.0f);
    EXPECT_EQ(red->Chaser(), q1);
    red->SetChaser(chaser);
    // The list holds a keeper, who never chases, and a chaser that cannot move. The old chaser is
    // dropped before the search and nobody replaces it.
    red->DetectBestMemberForChasingOpponent(holder, {keeper, chaser}, 0.0f);
    EXPECT_EQ(red->Chaser(), nullptr);
}

// ---- following ----

TEST_F(TeamFixture, FollowAttackerSpot) {
    Build();
    ParkEverybody();
    PlayerBase* p = red->Members()[1];
    PlayerBase* m1 = red->Members()[2];
    PlayerBase* m2 = red->Members()[3];
    struct Case {
        const char* name;
        float ballX, y1, y2;
        Vector2 expected;
    };
    // x is the ball's x less 350 and at least 250, so a ball at 300 gives 250 and not -50. y
    // mirrors the mean of the other field players: for 100 and 200 it is 870 - 150 = 720. If a
    // mate stands in that band of 290, the first free band's centre is used, as in the second row,
    // where 870 - 450 = 420 is taken and 145 is free. The keeper, parked at y = 860, does not
    // enter the mean.
    const Case cases[] = {
        {"mates low: the mirrored mean is high and free", 1000.0f, 100.0f, 200.0f, {650.0f, 720.0f}},
        {"mates in the middle: the low band is the first free one", 1000.0f, 400.0f, 500.0f, {650.0f, 145.0f}},
        {"mates low and high: the middle is free", 1000.0f, 100.0f, 700.0f, {650.0f, 470.0f}},
        {"290 is the low band: the middle is taken next", 1000.0f, 290.0f, 870.0f, {650.0f, 435.0f}},
        {"never closer than 250 to the own goal", 300.0f, 100.0f, 200.0f, {250.0f, 720.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball->PlaceAtPosition(Vector2(c.ballX, 40.0f));
        Put(m1, Vector2(500.0f, c.y1));
        Put(m2, Vector2(700.0f, c.y2));
        const Vector2 s = red->GetFollowAttackerSpot(p);
        EXPECT_FLOAT_EQ(s.x, c.expected.x);
        EXPECT_FLOAT_EQ(s.y, c.expected.y);
    }
    // Blue follows on the other side of the ball and stays 250 clear of its goal at x = 3420.
    ball->PlaceAtPosition(Vector2(1000.0f, 40.0f));
    // Blue adds the 350 instead: 1000 + 350 = 1350. For a ball at 3300 the sum of 3650 is cut to
    // 3420 - 250 = 3170.
    EXPECT_FLOAT_EQ(blue->GetFollowAttackerSpot(blue->Members()[1]).x, 1350.0f);
    ball->PlaceAtPosition(Vector2(3300.0f, 40.0f));
    EXPECT_FLOAT_EQ(blue->GetFollowAttackerSpot(blue->Members()[1]).x, 3170.0f);

    // Every band taken: the mirrored mean stays.
    ball->PlaceAtPosition(Vector2(1000.0f, 40.0f));
    PlayerBase* m3 = red->addTutorialPlayer(Vector2(900.0f, 700.0f), 12, world.game.red, false);
    Put(m1, Vector2(500.0f, 100.0f));
    Put(m2, Vector2(700.0f, 400.0f));
    // The mates stand at 100, 400 and 700, one in each band. Their mean of 400 mirrors to 470, and
    // as no band is free this value is kept although it lies in an occupied one.
    EXPECT_FLOAT_EQ(red->GetFollowAttackerSpot(p).y, 470.0f);
    red->removeTutorialPlayer(m3);

    // Alone on the pitch: the centre line.
    TestWorld solo(1);
    solo.game.red_keeper = false;
    solo.game.red_field_players = 1;
    SoccerPitch& sp = solo.Build();
    // With no other field player there is no mean to mirror, so the answer is half the height, 870
    // / 2 = 435.
    EXPECT_FLOAT_EQ(sp.RedTeam()->GetFollowAttackerSpot(sp.RedTeam()->Members()[0]).y, 435.0f);
}

// ---- attacking dispatch ----

class AttackingFixture : public TeamFixture {
  protected:
    void SetUp() override {
        Build();
        ParkEverybody();
        pitch->SetGameOn();
        pitch->SetControlledPlayer(nullptr);
        // Afterwards the timer stands above zero, which lets the tests tell a dispatch (back to 0)
        // from a call that did nothing.
        red->Update(0.3f); // the task timer runs; only a dispatch restarts it
        holder = red->Members()[1];
        m2 = red->Members()[2];
        m3 = red->Members()[3];
        Put(holder, Vector2(1710.0f, 435.0f));
        ball->SetDribblingPlayer(holder);
        red->SetControllingPlayer(holder);
        // Where the supporter should stand, without using up the match's draws.
        const Random48 saved = world.rng;
        // The controlling player must be set before this call, since without one the answer is
        // just (0, 0). The request also draws random numbers for the shots, hence the saved
        // generator.
        spot = red->GetSupportSpot();
        // With the generator put back, the dispatch under test makes the same draws as this trial
        // request did.
        world.rng = saved;
    }
    PlayerBase *holder = nullptr, *m2 = nullptr, *m3 = nullptr;
    Vector2 spot;
};

TEST_F(AttackingFixture, NearestToTheSupportSpotSupportsTheLastOtherFollows) {
    Put(m2, spot + Vector2(400.0f, 0.0f));
    // 50 against 400 away is a clear gap, so the result does not hang on a small shift of the
    // spot.
    Put(m3, spot + Vector2(0.0f, 50.0f));
    ASSERT_GT(red->TaskTimer(), 0.0f);
    red->DispatchFieldPlayerAttackingTask();
    EXPECT_EQ(red->SupportingPlayer(), m3);
    EXPECT_TRUE(In<AIPlayerSupportAttacker>(m3));
    EXPECT_TRUE(In<AIPlayerFollowAttacker>(m2));
    EXPECT_FALSE(In<AIPlayerSupportAttacker>(holder));
    EXPECT_FALSE(In<AIPlayerFollowAttacker>(holder));
    EXPECT_EQ(red->TaskTimer(), 0.0f);
}

TEST_F(AttackingFixture, ASingleEligiblePlayerSupportsAndNobodyFollows) {
    Put(m2, spot + Vector2(10.0f, 0.0f));
    Put(m3, spot + Vector2(400.0f, 0.0f));
    // m2 is the nearer one at 10 but is busy passing, so m3 supports from 400 away. The supporter
    // is chosen first, so when one player is left nobody remains to follow.
    m2->StartAction(PlayerBase::action_pass, 1.0f);
    red->DispatchFieldPlayerAttackingTask();
    EXPECT_EQ(red->SupportingPlayer(), m3);
    EXPECT_TRUE(In<AIPlayerSupportAttacker>(m3));
    EXPECT_FALSE(In<AIPlayerFollowAttacker>(m2));
    EXPECT_FALSE(In<AIPlayerSupportAttacker>(m2));
}

TEST_F(AttackingFixture, NothingWhileAKeeperHoldsTheBall) {
    pitch->SetGoalKeeperHasBall(true);
    red->DispatchFieldPlayerAttackingTask();
    EXPECT_EQ(red->SupportingPlayer(), nullptr);
    // The timer still running shows that the call returned before it handed out anything.
    EXPECT_GT(red->TaskTimer(), 0.0f);
    EXPECT_FALSE(In<AIPlayerFollowAttacker>(m2));
    EXPECT_FALSE(In<AIPlayerFollowAttacker>(m3));
}

// ---- team states ----

TEST_F(TeamFixture, KickOffClearsTheRolesAndSendsTheFieldPlayersHome) {
    Build();
    pitch->SetControlledPlayer(nullptr);
    PlayerBase* f1 = red->Members()[1];
    red->SetControllingPlayer(f1);
    red->SetSupportingPlayer(red->Members()[2]);
    red->SetReceiver(red->Members()[3]);
    // The closest-player entries are filled by hand, since an entry that was already null could
    // not show that kick-off clears it.
    red->SetPlayerClosestToBall(f1);
    red->SetNextClosestPlayerToBall(f1);
    red->SetPlayerClosestToBallController(f1);
    // The side already starts in this state without having entered it. This call runs the entry
    // step, which is what clears the roles and sends players home.
    red->GetFSM()->ChangeState(TeamPrepareForKickOff::Instance());
    EXPECT_EQ(red->ControllingPlayer(), nullptr);
    EXPECT_EQ(red->SupportingPlayer(), nullptr);
    EXPECT_EQ(red->Receiver(), nullptr);
    EXPECT_EQ(red->PlayerClosestToBall(), nullptr);
    EXPECT_EQ(red->NextClosestPlayerToBall(), nullptr);
    EXPECT_EQ(red->PlayerClosestToBallController(), nullptr);
    for (PlayerBase* p : FieldPlayers(red))
        EXPECT_TRUE(In<AIPlayerReturnToHomeRegion>(p));

    // The keeper walks home only when everybody is called back.
    auto* keeper = dynamic_cast<GoalKeeper*>(red->GoalKeeper());
    ASSERT_NE(keeper, nullptr);
    // Kick-off sends only the field players home; ReturnAllPlayersToHome below includes the
    // keeper.
    EXPECT_FALSE(keeper->GetFSM()->IsInState(*AIKeeperReturnHome::Instance()));
    red->ReturnAllPlayersToHome();
    EXPECT_TRUE(keeper->GetFSM()->IsInState(*AIKeeperReturnHome::Instance()));
}

TEST_F(TeamFixture, HomeAndControlBookkeeping) {
    Build();
    EXPECT_TRUE(red->AllPlayersAtHome());
    Put(red->Members()[2], Vector2(3000.0f, 800.0f));
    EXPECT_FALSE(red->AllPlayersAtHome());

    red->SetControllingPlayer(red->Members()[1]);
    blue->SetControllingPlayer(blue->Members()[1]);
    // Giving blue control takes it away from red, so the two sides never both count as being in
    // control.
    EXPECT_EQ(red->ControllingPlayer(), nullptr);
    EXPECT_TRUE(blue->InControl());

    // The first argument is the position in the member list, not the player's id. Regions run from
    // 0 to 17, so 18 is the first invalid one, and a call with either value out of range is
    // ignored.
    red->SetPlayerHomeRegion(1, 13);
    EXPECT_EQ(red->Members()[1]->HomeRegionId(), 13);
    red->SetPlayerHomeRegion(9, 13);  // no such player
    red->SetPlayerHomeRegion(1, 18);  // no such region
    red->SetPlayerHomeRegion(-1, 13); // no such player
    EXPECT_EQ(red->Members()[1]->HomeRegionId(), 13);

    EXPECT_EQ(red->GetPlayerFromID(-5), nullptr);
}

TEST_F(TeamFixture, HateTableStaysAtZero) {
    Build();
    PlayerBase* p = red->Members()[1];
    PlayerBase* q = blue->Members()[2];
    for (PlayerBase* a : red->Members())
        for (PlayerBase* b : blue->Members())
            EXPECT_EQ(red->PlayersHate(a, b), 0.0f);
    red->ClearPlayersHate(p, q);
    // A null opponent, a team-mate or a missing row must be harmless: lookups answer 0 and
    // clearing does nothing.
    red->ClearPlayersHate(p, nullptr);
    EXPECT_EQ(red->PlayersHate(p, q), 0.0f);
    EXPECT_EQ(red->PlayersHate(p, red->Members()[2]), 0.0f); // no such entry
    EXPECT_EQ(red->PlayersHate(nullptr, q), 0.0f);
    red->ClearPlayersHate(q, p); // no such row
    red->ResetPlayersHate();
    EXPECT_EQ(red->PlayersHate(p, q), 0.0f);
}

TEST_F(DefendingFixture, EnteringDefendingDispatchesAtOnceAndThenEveryHalfSecond) {
    // Keep the blue holder far from everybody red for the two seconds that follow.
    Put(holder, Vector2(3300.0f, 435.0f));
    for (PlayerBase* p : FieldPlayers(red))
        Put(p, Vector2(200.0f, p->Pos().y));
    red->SetChaser(f3);
    // The timer is 0 right after the change, so the first interval below starts at tick 0 and not
    // at the first drop.
    red->GetFSM()->ChangeState(TeamDefending::Instance());
    // f3 was the chaser: Enter dropped it and the dispatch chose again.
    EXPECT_NE(red->Chaser(), nullptr);
    EXPECT_TRUE(In<AIPlayerChasingBall>(red->Chaser()));
    EXPECT_EQ(red->TaskTimer(), 0.0f);

    std::vector<int> resets;
    float before = red->TaskTimer();
    for (int tick = 1; tick <= 150; ++tick) {
        // Only red is updated. The ball, the holder and blue stand still, so nothing can turn red
        // back to attack during the 150 ticks.
        red->Update(kDt);
        ASSERT_TRUE(TeamIn<TeamDefending>(red));
        EXPECT_LE(red->TaskTimer(), 0.5f + kDt);
        if (red->TaskTimer() < before)
            resets.push_back(tick);
        before = red->TaskTimer();
    }
    // 150 ticks at 30 or 31 each hold at least four dispatches.
    ASSERT_GE(resets.size(), 4u);
    int last = 0;
    for (int r : resets) {
        EXPECT_GE(r - last, 30);
        // Adding kDt thirty times in floats may end just below or just above half a second, so
        // either 30 or 31 ticks is accepted.
        EXPECT_LE(r - last, 31);
        last = r;
    }
}

TEST_F(TeamFixture, AttackingDispatchesEveryHalfSecondToo) {
    Build();
    ParkEverybody();
    pitch->SetGameOn();
    // The user's footballer holds the ball and just waits; its team-mates support and follow.
    PlayerBase* holder = pitch->ControlledPlayer();
    ASSERT_NE(holder, nullptr);
    Put(holder, Vector2(1710.0f, 435.0f));
    ball->SetDribblingPlayer(holder);
    red->SetControllingPlayer(holder);
    red->GetFSM()->ChangeState(TeamAttacking::Instance());
    std::vector<int> resets;
    float before = red->TaskTimer();
    for (int tick = 1; tick <= 150; ++tick) {
        red->Update(kDt);
        ASSERT_TRUE(TeamIn<TeamAttacking>(red));
        if (red->TaskTimer() < before)
            resets.push_back(tick);
        before = red->TaskTimer();
    }
    ASSERT_GE(resets.size(), 4u);
    // Unlike in the defending test, the first drop is not measured against tick 0: this test makes
    // no claim about the timer on entering the attack, only about the gaps between drops.
    for (size_t i = 1; i < resets.size(); ++i) {
        EXPECT_GE(resets[i] - resets[i - 1], 30);
        EXPECT_LE(resets[i] - resets[i - 1], 31);
    }
    EXPECT_NE(red->SupportingPlayer(), nullptr);
}

TEST_F(TeamFixture, AttackingSideKeepsALooseBallForOneSecond) {
    Build();
    ParkEverybody();
    PlayerBase* holder = red->Members()[1];
    red->SetControllingPlayer(holder);
    red->SetSupportingPlayer(red->Members()[2]);
    red->SetReceiver(red->Members()[3]);
    red->GetFSM()->ChangeState(TeamAttacking::Instance());
    // Giving the ball to the holder and taking it away at once leaves a loose ball whose clock
    // starts from zero, with the side still attacking.
    ball->SetDribblingPlayer(holder);
    ball->SetDribblingPlayer(nullptr); // the loose-ball clock starts now
    ASSERT_EQ(ball->DribbleTime(), 0.0f);

    for (int tick = 0; tick < 59; ++tick) {
        // The ball is updated first, so the team's state sees the clock of the current tick. 59
        // ticks stay just below one second, and the three that follow pass it even with rounding.
        ball->Update(kDt);
        red->GetFSM()->Update();
    }
    EXPECT_TRUE(TeamIn<TeamAttacking>(red));
    EXPECT_EQ(red->ControllingPlayer(), holder);

    for (int tick = 0; tick < 3; ++tick) {
        ball->Update(kDt);
        red->GetFSM()->Update();
    }
    EXPECT_GT(ball->DribbleTime(), 1.0f);
    EXPECT_TRUE(TeamIn<TeamDefending>(red));
    EXPECT_EQ(red->ControllingPlayer(), nullptr);
    EXPECT_EQ(red->Receiver(), nullptr);
    EXPECT_EQ(red->SupportingPlayer(), nullptr);

    // Winning the ball back turns the side to attack; losing its holder turns it back at once.
    red->SetControllingPlayer(holder);
    red->GetFSM()->Update();
    EXPECT_TRUE(TeamIn<TeamAttacking>(red));
    red->SetSupportingPlayer(red->Members()[2]);
    // Clearing the controlling player switches the side at its next update. The one-second wait
    // covers a loose ball while the side still has a controlling player, not the loss of that
    // player.
    red->ClearControllingPlayer();
    red->GetFSM()->Update();
    EXPECT_TRUE(TeamIn<TeamDefending>(red));
    EXPECT_EQ(red->SupportingPlayer(), nullptr); // cleared on leaving the attack
}

// ---- tutorial players ----

TEST_F(TeamFixture, TutorialPlayerIsAddedReadyAndRemovedCleanly) {
    Build();
    RecordingPitchDelegate view;
    // The delegate is a local object and the pitch lives longer, so it is detached again at the
    // end of the test.
    pitch->SetDelegate(&view);
    FieldPlayer* up = blue->addTutorialPlayer(Vector2(2760.0f, 430.0f), 3, world.game.blue, true);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(blue->Members().back(), up);
    EXPECT_EQ(up->Pos(), Vector2(2760.0f, 430.0f));
    // As with the first tutorial's player, creation happens at the centre of the home region and
    // the move to the requested place leaves the previous position behind.
    EXPECT_EQ(up->PrevPos(), RegionCentre(3));
    EXPECT_EQ(up->Velocity(), Vector2(0.0f, 1.0f));
    EXPECT_EQ(up->CurrentAction(), PlayerBase::action_stand);
    EXPECT_EQ(up->Role(), PlayerBase::role_field_player);
    EXPECT_TRUE(In<AIPlayerWait>(up));
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(up->ID()), up);
    EXPECT_EQ(view.added, 1);
    FieldPlayer* down = red->addTutorialPlayer(Vector2(1500.0f, 435.0f), 12, world.game.red, false);
    // The last argument decides the facing: true gives (0, 1) as for blue's own players, false
    // gives (0, -1) as for red's.
    EXPECT_EQ(down->Velocity(), Vector2(0.0f, -1.0f));
    // Region 18 does not exist. The call returns null and adds nobody, so callers have to check
    // the result.
    EXPECT_EQ(red->addTutorialPlayer(Vector2(), 18, world.game.red, false), nullptr);

    // Not this side's, or nobody: ignored.
    red->removeTutorialPlayer(up);
    red->removeTutorialPlayer(nullptr);
    EXPECT_EQ(blue->Members().size(), 5u);
    EXPECT_EQ(view.removed, 0);

    // The id is read before the removal because `up` must not be touched afterwards.
    const int id = up->ID();
    blue->removeTutorialPlayer(up);
    EXPECT_EQ(blue->Members().size(), 4u);
    EXPECT_EQ(view.removed, 1);
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(id), nullptr);
    // A telegram to the old id finds nobody.
    MessageDispatcher::Instance()->DispatchMsg(0, -1, id, msg_go_home);
    pitch->SetDelegate(nullptr);
}

// Removing a footballer that the ball, both sides, another footballer's marking and the pitch all
// point at, then playing on: any pointer left behind is a use-after-free for the sanitizer.
TEST_F(TeamFixture, RemovingATutorialPlayerLeavesNoPointerBehind) {
    Build();
    StartPitchMatch(*pitch);
    ASSERT_TRUE(TeamIn<TeamDefending>(red));
    FieldPlayer* t = red->addTutorialPlayer(Vector2(1710.0f, 435.0f), 12, world.game.red, false);
    red->ResetPlayersHate();
    blue->ResetPlayersHate();

    // From here on every role that can point at a footballer is given to `t`. A new pointer to a
    // player that is added to the ball, a team or the pitch should be set here and checked below.
    ball->PlaceAtPosition(t->Pos());
    ball->SetDribblingPlayer(t);
    red->SetControllingPlayer(t);
    red->SetSupportingPlayer(t);
    red->SetReceiver(t);
    red->SetChaser(t);
    pitch->SetControlledPlayer(t);
    auto* marker = AsField(FieldPlayers(blue).at(0));
    marker->SetFocusTarget(t);
    marker->SetAttackTarget(t);
    // The state is entered after the mark has been set, so the marker is really at work on `t`
    // when `t` disappears.
    marker->GetFSM()->ChangeState(AIPlayerFocusOpponent::Instance());
    marker->pursuit(t);
    auto* mate = AsField(FieldPlayers(red).at(0));
    mate->SetFocusTarget(t);
    // These calls store their result in the team. `t` stands on the ball and holds it, so it is
    // the nearest in each search, and the asserts below confirm that before the removal.
    red->CalculateClosestPlayerToBall();
    red->CalculateClosestFieldPlayerToBall();
    red->CalculateClosestPlayerToBallController();
    ASSERT_EQ(red->PlayerClosestToBall(), t);
    ASSERT_EQ(red->PlayerClosestToBallController(), t);

    // The address is kept only to compare against and is never dereferenced; the id is copied for
    // the same reason.
    const void* gone = t;
    const int id = t->ID();
    red->removeTutorialPlayer(t);

    EXPECT_EQ(ball->Dribbler(), nullptr);
    // The previous dribbler is a second pointer inside the ball, and clearing the current one does
    // not show that it was dropped too.
    EXPECT_NE(static_cast<const void*>(ball->LastDribbler()), gone);
    for (SoccerTeam* side : {red, blue}) {
        for (const PlayerBase* p : {side->ControllingPlayer(), side->SupportingPlayer(), side->Receiver(),
                                    side->Chaser(), side->PlayerClosestToBall(), side->FieldPlayerClosestToBall(),
                                    side->PlayerClosestToBallController(), side->NextClosestPlayerToBall()})
            EXPECT_NE(static_cast<const void*>(p), gone);
        for (PlayerBase* p : side->Members())
            EXPECT_NE(static_cast<const void*>(p), gone);
    }
    EXPECT_EQ(marker->FocusTarget(), nullptr);
    EXPECT_EQ(marker->AttackTarget(), nullptr);
    EXPECT_EQ(marker->PursuitTarget(), nullptr);
    EXPECT_EQ(mate->FocusTarget(), nullptr);
    // The pitch may choose another footballer for the user, so the test asks only that it is not
    // the removed one.
    EXPECT_NE(static_cast<const void*>(pitch->ControlledPlayer()), gone);
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(id), nullptr);

    // Play on: the marker, the teams' bookkeeping and the ball must all cope.
    ball->PlaceAtPosition(Vector2(1710.0f, 435.0f));
    // 400 ticks are more than six seconds, enough for many dispatches and for the weave's
    // five-second redraw, so the timers that had been running against `t` come due.
    for (int tick = 0; tick < 400; ++tick)
        pitch->Tick();
    for (SoccerTeam* side : {red, blue})
        for (PlayerBase* p : side->Members())
            EXPECT_TRUE(std::isfinite(p->Pos().x) && std::isfinite(p->Pos().y));
}

} // namespace
