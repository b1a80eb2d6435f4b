/*
 * Checks the footballer the user steers: which orders it accepts, which state each one leads to
 * and how that state ends. A test places the players and the ball, delivers a telegram, looks at
 * the state it causes and then runs ticks until the state changes. Whether an order is taken
 * depends on the match running, on control being enabled, on the action in progress and, for some
 * kicks, on having the ball, so the tests switch these one at a time. Results are read from the
 * action, the steering, the ball's dribbler and the team's records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldPlayerFixture.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"

namespace {

using PB = PlayerBase;

// The user's footballer alone in mid-pitch; the others parked unless a test calls them in.
class UserFootballer : public FieldPlayerFixture {
  protected:
    // ParkOthers is told to leave c alone, and Put then fixes where it stands, since the tests
    // give distances as offsets from kStart.
    void SetUp() override {
        FieldPlayerFixture::SetUp();
        c = Controlled();
        ParkOthers({c});
        Put(c, kStart);
    }
    // The user's command, delivered as the match scene does.
    void Order(int msg, void* extra = nullptr) { Send(c, c, msg, extra); }
    // Possession is recorded twice, as the ball's dribbler and as the team's controlling player.
    // Both are set here, as a test that set only one would start from a half-finished hand-over.
    void GiveBall() {
        ball->PlaceAtPosition(c->Pos() + Vector2(30.0f, 0.0f));
        ball->SetDribblingPlayer(c);
        red->SetControllingPlayer(c);
    }
    static bool Felled(const PlayerBase* p) { return p->CurrentAction() == PB::action_knocked_down; }
    // An attack fells its victim or makes it step aside, partly by chance, so either action shows
    // that the strike landed.
    static bool Reacted(const PlayerBase* p) {
        return p->CurrentAction() == PB::action_knocked_down || p->CurrentAction() == PB::action_avoid_attack;
    }

    static constexpr Vector2 kStart{1200.0f, 435.0f};
    FieldPlayer* c = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Attacking a tapped opponent

TEST_F(UserFootballer, TappingTheKeeperEndsTheAttackAtOnce) {
    PlayerBase* keeper = KeeperOf(blue);
    ASSERT_NE(keeper, nullptr);
    Order(msg_ctrl_attack_player, Extra(keeper));
    ASSERT_TRUE(In<ControlledPlayerAttackPlayer>(c));
    EXPECT_EQ(c->AttackTarget(), keeper);
    // The order itself is accepted and records the keeper as target. The first tick of the state
    // gives it up, before the footballer has moved.
    Ticks(1);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    EXPECT_EQ(c->AttackTarget(), nullptr);
    EXPECT_EQ(c->Pos(), kStart);
    EXPECT_NE(keeper->CurrentAction(), PB::action_knocked_down);
}

// Follows one attack through: the run, a new aim when the target moves, the strike in range, and
// the return to waiting once the strike's action is over.
TEST_F(UserFootballer, AttackRunsAfterTheTargetAndStrikesOnceInRange) {
    FieldPlayer* target = BlueField(0);
    Put(target, Vector2(1500.0f, 435.0f));
    Order(msg_ctrl_attack_player, Extra(target));
    ASSERT_TRUE(In<ControlledPlayerAttackPlayer>(c));
    Ticks(1);
    EXPECT_EQ(c->CurrentAction(), PB::action_run);
    EXPECT_EQ(c->SteerTarget(), target->Pos());

    // The target steps aside: the chase re-aims.
    Put(target, Vector2(1450.0f, 300.0f));
    Ticks(1);
    EXPECT_EQ(c->SteerTarget(), target->Pos());

    // TicksUntil gives the number of ticks it ran, with 300 as the limit. Reaching the limit means
    // the state never ended, so that is ruled out before anything else is checked.
    const int n = TicksUntil([&] { return !In<ControlledPlayerAttackPlayer>(c); }, 300);
    ASSERT_LT(n, 300);
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_attack);
    // Struck from within reach; the victim may have been knocked a step back since.
    EXPECT_LT(Vec2DDistance(c->Pos(), target->Pos()), 110.0f);
    EXPECT_TRUE(Reacted(target));
    // The strike clears both the target and the steering, so nothing pulls the footballer along
    // while the attack plays.
    EXPECT_EQ(c->AttackTarget(), nullptr);
    EXPECT_EQ(c->Steering(), PB::steer_off);
    // The strike over, it stands and waits.
    EXPECT_LT(TicksUntil([&] { return In<ControlledPlayerWait>(c); }, 120), 120);
}

// Takes the conditions one by one: no target, control disabled, and an action still playing each
// refuse the order. A refusal shows as false from Deliver and leaves the state as it was.
TEST_F(UserFootballer, AttackOrdersNeedAnOpponentAndOpenInput) {
    FieldPlayer* target = BlueField(0);
    EXPECT_FALSE(Deliver(c, msg_ctrl_attack_player, nullptr));
    EXPECT_FALSE(Deliver(c, msg_ctrl_rush_attack_player, nullptr));
    EXPECT_TRUE(In<ControlledPlayerWait>(c));

    pitch->SetControlEnabled(false);
    EXPECT_FALSE(Deliver(c, msg_ctrl_attack_player, Extra(target)));
    pitch->SetControlEnabled(true);
    // Control is enabled again here, so it is the pass still playing that refuses the order. Going
    // back to standing opens the input.
    c->StartAction(PB::action_pass, 0.3f);
    EXPECT_FALSE(Deliver(c, msg_ctrl_attack_player, Extra(target)));
    c->StartAction(PB::action_stand, 0.0f);

    EXPECT_TRUE(Deliver(c, msg_ctrl_rush_attack_player, Extra(target)));
    EXPECT_TRUE(In<ControlledPlayerAttackPlayer>(c));
    // A rush is the same attack with three seconds of fast running on top.
    EXPECT_FLOAT_EQ(c->BufferTime(PB::buff_run_fast), 3.0f);
}

TEST_F(UserFootballer, MatchStoppingDuringAnAttackSendsItHome) {
    FieldPlayer* target = BlueField(0);
    // The target is 1000 units off, so the chase is still going after five ticks when the match
    // stops.
    Put(target, Vector2(2200.0f, 435.0f));
    Order(msg_ctrl_attack_player, Extra(target));
    Ticks(5);
    ASSERT_TRUE(In<ControlledPlayerAttackPlayer>(c));

    pitch->SetGameOff();
    Ticks(1);
    EXPECT_TRUE(In<ControlledPlayerReturnToHomeRegion>(c));
    const Vector2 home = c->HomeRegion()->Center();
    EXPECT_EQ(c->SteerTarget(), home);
    const int n = TicksUntil([&] { return In<ControlledPlayerWait>(c); }, 60 * 10);
    ASSERT_LT(n, 60 * 10);
    // 324 is 18 squared: being within 18 units of the point counts as having arrived.
    EXPECT_LT(Vec2DDistanceSq(c->Pos(), home), 324.0f);
    const Vector2 there = c->Pos();
    // More ticks after the arrival show that the steering has really stopped and the footballer
    // doesn't drift.
    Ticks(30);
    EXPECT_EQ(c->Pos(), there);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
}

// ---------------------------------------------------------------------------------------------
// The flying attack

TEST_F(UserFootballer, FlyingAttackHitsTheNearestOpponentAheadOnce) {
    FieldPlayer* behind = BlueField(0);
    FieldPlayer* ahead = BlueField(1);
    FieldPlayer* nearestAhead = BlueField(2);
    PlayerBase* keeper = KeeperOf(blue);
    // The distances from the start are 50 behind, 90 ahead, about 63 for the slanted one (60 and
    // 20) and 40 for the keeper. Picking by distance alone would take the keeper or the one
    // behind; the right victim is the one at 63.
    Put(behind, kStart + Vector2(-50.0f, 0.0f)); // nearest of all, but behind
    Put(ahead, kStart + Vector2(90.0f, 0.0f));
    Put(nearestAhead, kStart + Vector2(60.0f, 20.0f));
    Put(keeper, kStart + Vector2(40.0f, 0.0f)); // keepers are not hit

    Vector2 right(1.0f, 0.0f);
    // The telegram carries only the address of the direction, so the vector has to outlive the
    // call.
    Order(msg_ctrl_dash_attack, &right);
    ASSERT_TRUE(In<ControlledPlayerSupperAttack>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_fly_attack);
    EXPECT_EQ(c->SteerTarget(), kStart + Vector2(Prm().dash_length, 0.0f));

    const int n = TicksUntil([&] { return !In<ControlledPlayerSupperAttack>(c); }, 120);
    // A hit ends the attack state early and hands over to the wait for the action, while the
    // animation goes on. The steering is off by then, so the footballer doesn't fly on to the dash
    // target.
    ASSERT_LT(n, 120);
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_fly_attack); // the flight animation runs to its end
    EXPECT_EQ(c->Steering(), PB::steer_off);
    EXPECT_TRUE(Felled(nearestAhead));
    EXPECT_FALSE(Felled(ahead));
    EXPECT_FALSE(Felled(behind));
    EXPECT_EQ(blue->KnockDownCount(), 1);

    // Runs out the rest of the animation to show that the same flight can't fell a second
    // opponent.
    TicksUntil([&] { return In<ControlledPlayerWait>(c); }, 120);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    EXPECT_EQ(blue->KnockDownCount(), 1);
}

TEST_F(UserFootballer, FlyingAttackIgnoresOpponentsBesideAndBehind) {
    FieldPlayer* q = BlueField(0);
    struct Case {
        const char* name;
        Vector2 offset;
        bool hit;
    };
    // The dash goes right, so the x offset decides. At (0, 60) the opponent is neither ahead nor
    // behind and is spared; at (50, 60) it is 50 ahead, about 78 away, and is hit.
    const Case cases[] = {
        {"behind", {-60.0f, 0.0f}, false},
        {"beside", {0.0f, 60.0f}, false},
        {"behind and beside", {-30.0f, -70.0f}, false},
        {"ahead on a slant", {50.0f, 60.0f}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An earlier case may leave either player in another place, action and state, so all three
        // are set back for both of them.
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        Put(q, kStart + k.offset);
        q->StartAction(PB::action_stand, 0.0f);
        Enter(q, AIPlayerWait::Instance());
        // The team's count keeps growing over the cases, so each is judged by the difference.
        const int before = blue->KnockDownCount();
        Vector2 right(1.0f, 0.0f);
        Order(msg_ctrl_dash_attack, &right);
        TicksUntil([&] { return !In<ControlledPlayerSupperAttack>(c); }, 120);
        EXPECT_EQ(blue->KnockDownCount() - before, k.hit ? 1 : 0);
        EXPECT_EQ(Felled(q), k.hit);
    }
}

// With nobody to hit, the attack runs its full time and goes straight to waiting, without the wait
// for the action that follows a hit.
TEST_F(UserFootballer, AMissedFlyingAttackLastsExactlyTheFlightTimeAndStopsThere) {
    Vector2 right(1.0f, 0.0f);
    Order(msg_ctrl_dash_attack, &right);
    const int n = TicksUntil([&] { return !In<ControlledPlayerSupperAttack>(c); }, 200);
    // Time passes in whole ticks, so the end may be off by up to one tick; the extra hundredth
    // allows for rounding.
    EXPECT_NEAR(n * kDt, Prm().fly_attack_time, kDt * 1.01f);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    EXPECT_NEAR(c->Pos().x, kStart.x + Prm().dash_length, 1e-2);
    const Vector2 there = c->Pos();
    Ticks(20);
    EXPECT_EQ(c->Pos(), there);
}

TEST_F(UserFootballer, DashTargetIsClampedIntoThePitchAndAZeroSwipeIsHarmless) {
    // From here a dash down and to the right overshoots both edges, so both coordinates are
    // clamped and the target is the far corner.
    Put(c, Vector2(3300.0f, 800.0f));
    Vector2 d = Vector2(1.0f, 1.0f).Normalized();
    Order(msg_ctrl_dash_attack, &d);
    EXPECT_EQ(c->SteerTarget(), Vector2(static_cast<float>(pitch->cxClient()), static_cast<float>(pitch->cyClient())));
    TicksUntil([&] { return In<ControlledPlayerWait>(c); }, 200);
    EXPECT_TRUE(pitch->PlayerBounds().Contains(c->Pos()));

    Put(c, kStart);
    // A zero direction has no length to divide by. The dash must still last its full time, but on
    // the spot, with a position that stays finite.
    Vector2 zero;
    Order(msg_ctrl_dash_attack, &zero);
    ASSERT_TRUE(In<ControlledPlayerSupperAttack>(c));
    const int n = TicksUntil([&] { return !In<ControlledPlayerSupperAttack>(c); }, 200);
    EXPECT_NEAR(n * kDt, Prm().fly_attack_time, kDt * 1.01f);
    EXPECT_TRUE(Finite(c->Pos()));
    EXPECT_EQ(c->Pos(), kStart);
}

// ---------------------------------------------------------------------------------------------
// Receiving a pass

TEST_F(UserFootballer, APassArrivingHandsOverToChasingWhichTakesTheBall) {
    FieldPlayer* mate = RedAI(0);
    Put(mate, Vector2(700.0f, 435.0f));
    Put(c, Vector2(1300.0f, 435.0f));
    // The ball lies 30 ahead of the mate, who is entered as its dribbler and as the team's
    // controlling player, so the pass starts from a complete possession.
    ball->PlaceAtPosition(Vector2(730.0f, 435.0f));
    ball->SetDribblingPlayer(mate);
    red->SetControllingPlayer(mate);

    // The mate passes as a dribbler does: kick, tell the receiver, play the pass.
    Vector2 target = c->Pos();
    ball->Pass(mate, target - ball->Pos());
    Send(mate, c, msg_receive_ball, &target);
    mate->StartAction(PB::action_pass);
    Enter(mate, AIPlayerWaitActionDone::Instance());

    // The message alone makes the footballer both receiver and controlling player, while the ball
    // is still on its way.
    ASSERT_TRUE(In<ControlledPlayerReceiveBall>(c));
    EXPECT_EQ(red->Receiver(), c);
    EXPECT_EQ(red->ControllingPlayer(), c);
    // A name is added only when the state changes, so the list holds the path through the states
    // and not the ticks spent in each. Comparing it whole also catches a detour through another
    // state.
    std::vector<std::string> seen{c->GetNameOfCurrentState()};
    for (int i = 0; i < 300 && ball->Dribbler() == nullptr; ++i) {
        Ticks(1);
        if (seen.back() != c->GetNameOfCurrentState())
            seen.push_back(c->GetNameOfCurrentState());
    }
    EXPECT_EQ(ball->Dribbler(), c);
    const std::vector<std::string> expected{ControlledPlayerReceiveBall::Instance()->Name(),
                                            ControlledPlayerChasingBall::Instance()->Name(),
                                            ControlledPlayerWait::Instance()->Name()};
    std::vector<std::string> expectedShort;
    for (const std::string& s : expected)
        expectedShort.push_back(ShortStateName(s));
    // The player reports its state under a short name, so the full names are shortened the same
    // way before they are compared.
    EXPECT_EQ(seen, expectedShort);
    EXPECT_EQ(red->Receiver(), nullptr);
    EXPECT_EQ(red->ControllingPlayer(), c);
}

// The two cases differ only in where the mate stands: 310 from the ball or 70, against the
// footballer's 90. In the second case it has to leave the ball to the mate.
TEST_F(UserFootballer, ChasingTakesTheBallOnlyWhenClosestOfItsSide) {
    FieldPlayer* mate = RedAI(0);
    struct Case {
        const char* name;
        Vector2 mateAt;
        bool takes;
    };
    const Case cases[] = {
        {"closest", {1600.0f, 435.0f}, true},
        {"a mate is closer", {1360.0f, 435.0f}, false}, // 70 from the ball: too far for it to take
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The first case ends with the footballer dribbling, so the ball is freed before the next
        // one.
        ball->SetDribblingPlayer(nullptr);
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        Put(mate, k.mateAt);
        Enter(mate, AIPlayerWait::Instance());
        Vector2 at(1290.0f, 435.0f); // 90 from the footballer: within receiving range
        ball->PlaceAtPosition(at);
        Send(mate, c, msg_receive_ball, &at);
        ASSERT_TRUE(In<ControlledPlayerReceiveBall>(c));
        // The ball is already within receiving range, so a single tick is enough to pass from
        // receiving to chasing.
        Ticks(1);
        EXPECT_TRUE(In<ControlledPlayerChasingBall>(c));
        Ticks(30);
        EXPECT_TRUE(In<ControlledPlayerWait>(c));
        if (k.takes) {
            EXPECT_EQ(ball->Dribbler(), c);
        } else {
            // Having given way, it stands where it was and the ball stays free, since the mate is
            // too far off to take it.
            EXPECT_EQ(ball->Dribbler(), nullptr);
            EXPECT_EQ(c->Pos(), kStart);
            EXPECT_EQ(c->CurrentAction(), PB::action_stand);
        }
    }
}

TEST_F(UserFootballer, ChasingStopsWhenTheMatchStops) {
    // At 500 units the ball can't be reached in the few ticks before the match is stopped.
    ball->PlaceAtPosition(Vector2(1700.0f, 435.0f));
    red->SetControllingPlayer(c);
    Enter(c, ControlledPlayerChasingBall::Instance());
    Ticks(3);
    EXPECT_EQ(c->SteerTarget(), ball->Pos());
    pitch->SetGameOff();
    Ticks(1);
    EXPECT_TRUE(In<ControlledPlayerReturnToHomeRegion>(c));
    EXPECT_EQ(c->SteerTarget(), c->HomeRegion()->Center());
}

// ---------------------------------------------------------------------------------------------
// Going home

TEST_F(UserFootballer, GoHomeIsIgnoredWhileTheUserHasControl) {
    // The home region is moved off its default, so the effect of the message can be seen: the
    // refused one leaves 0, and the accepted one puts the default region back.
    c->SetHomeRegion(0);
    EXPECT_FALSE(Deliver(c, msg_go_home));
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    EXPECT_EQ(c->HomeRegionId(), 0);

    // Kick-off preparations: the match is not running.
    pitch->SetGameOff();
    EXPECT_TRUE(Deliver(c, msg_go_home));
    EXPECT_TRUE(In<ControlledPlayerReturnToHomeRegion>(c));
    EXPECT_EQ(c->HomeRegionId(), c->DefaultRegion());
    EXPECT_EQ(c->SteerTarget(), c->HomeRegion()->Center());
    EXPECT_EQ(c->CurrentAction(), PB::action_run);
}

// The match is still running here. Disabled control alone is enough to let the order home through,
// and move orders are refused during the walk.
TEST_F(UserFootballer, WithControlDisabledItKeepsWalkingHomeUntilControlReturns) {
    pitch->SetControlEnabled(false);
    EXPECT_TRUE(Deliver(c, msg_go_home));
    Ticks(10);
    EXPECT_TRUE(In<ControlledPlayerReturnToHomeRegion>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_run);
    Vector2 somewhere(1500.0f, 600.0f);
    EXPECT_FALSE(Deliver(c, msg_ctrl_move_to, &somewhere));
    const Vector2 before = c->Pos();
    // The refused move order must not have stopped the walk either, so the position has to change
    // in the next tick.
    Ticks(1);
    EXPECT_NE(c->Pos(), before);

    pitch->SetControlEnabled(true);
    // The first tick with control back ends the walk wherever the footballer is, so that the user
    // can steer it from there.
    Ticks(1);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    const Vector2 stopped = c->Pos();
    Ticks(5);
    EXPECT_EQ(c->Pos(), stopped);
}

// ---------------------------------------------------------------------------------------------
// Being attacked

TEST_F(UserFootballer, AttackedWhileMovingItMayDodgeElseFallsOrSidesteps) {
    FieldPlayer* attacker = BlueField(0);
    int dodges = 0, falls = 0, sidesteps = 0;
    // The outcome is left to chance, so the scene is rebuilt and played many times. Each trial
    // checks the full set of effects for the outcome it got.
    for (int trial = 0; trial < 150; ++trial) {
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        GiveBall();
        Vector2 to(1500.0f, 435.0f);
        // Dodging needs the footballer to be on the move, so it gets an order to run before it is
        // attacked.
        ASSERT_TRUE(Deliver(c, msg_ctrl_move_to, &to));
        ASSERT_TRUE(In<ControlledPlayerMoving>(c));
        Put(attacker, kStart + Vector2(80.0f, 0.0f));
        // The midfield skill is switched on to show that a dodge ends it.
        pitch->setSkillEnabled(SoccerPitch::skill_chance_midfield, 2.0f);

        EXPECT_TRUE(Deliver(c, msg_attacked, Extra(attacker)));
        if (In<ControlledPlayerDodge>(c)) {
            ++dodges;
            EXPECT_EQ(c->CurrentAction(), PB::action_dodge);
            EXPECT_EQ(ball->Dribbler(), c);
            EXPECT_EQ(red->ControllingPlayer(), c);
            EXPECT_FALSE(pitch->isSkillEnabled(SoccerPitch::skill_chance_midfield));
            // The dodge keeps the point the footballer was running to and doesn't pick a new one.
            EXPECT_EQ(c->SteerTarget(), to);
        } else if (In<ControlledPlayerWaitActionDone>(c)) {
            ++falls;
            EXPECT_TRUE(Felled(c));
            EXPECT_EQ(ball->Dribbler(), nullptr);
            EXPECT_EQ(red->ControllingPlayer(), nullptr);
            EXPECT_EQ(c->Steering(), PB::steer_force);
        } else {
            ++sidesteps;
            // A sidestep leads into the AI footballers' wait for the action, not the controlled
            // one, and the ball is kept.
            EXPECT_TRUE(In<AIPlayerWaitActionDone>(c));
            EXPECT_EQ(c->CurrentAction(), PB::action_avoid_attack);
            EXPECT_EQ(ball->Dribbler(), c);
        }
    }
    // Only that each outcome turns up is checked, not how often.
    EXPECT_GT(dodges, 0);
    EXPECT_GT(falls, 0);
    EXPECT_GT(sidesteps, 0);
}

// Both kinds of attack are tried 40 times, as a single trial could miss a dodge that comes by
// chance. The super attack must also fell the footballer in each trial.
TEST_F(UserFootballer, StandingStillItNeverDodges) {
    FieldPlayer* attacker = BlueField(0);
    for (int msg : {msg_attacked, msg_super_attacked}) {
        for (int trial = 0; trial < 40; ++trial) {
            Put(c, kStart);
            c->StartAction(PB::action_stand, 0.0f);
            Enter(c, ControlledPlayerWait::Instance());
            Put(attacker, kStart + Vector2(80.0f, 0.0f));
            EXPECT_TRUE(Deliver(c, msg, Extra(attacker)));
            EXPECT_FALSE(In<ControlledPlayerDodge>(c));
            if (msg == msg_super_attacked) {
                EXPECT_TRUE(Felled(c));
            }
        }
    }
}

TEST_F(UserFootballer, ASidestepLeavesItInTheAIWaitUntilTheNextCommand) {
    FieldPlayer* attacker = BlueField(0);
    bool sidestepped = false;
    // A sidestep comes by chance, so the attack is repeated from a fresh start until one happens,
    // 100 times at most.
    for (int trial = 0; trial < 100 && !sidestepped; ++trial) {
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        Put(attacker, kStart + Vector2(80.0f, 0.0f));
        Deliver(c, msg_attacked, Extra(attacker));
        sidestepped = In<AIPlayerWaitActionDone>(c);
    }
    ASSERT_TRUE(sidestepped);
    // The attacker is sent far off, so it plays no part in the ticks that follow.
    Put(attacker, Vector2(2500.0f, 845.0f));
    Ticks(30);
    // The AI wait for the action leads on to the AI wait. The footballer still obeys there, and
    // the next order brings it back into the controlled states.
    EXPECT_TRUE(In<AIPlayerWait>(c));
    Vector2 to(1400.0f, 435.0f);
    Order(msg_ctrl_move_to, &to);
    EXPECT_TRUE(In<ControlledPlayerMoving>(c));
}

// The shield doesn't refuse the messages: Deliver still returns true, but state, action and ball
// stay as they were. Helpful items work as usual while it is up.
TEST_F(UserFootballer, ShieldBlocksHurtsButNotPickUps) {
    FieldPlayer* caster = BlueField(0);
    Put(caster, kStart + Vector2(80.0f, 0.0f));
    Vector2 lava = kStart + Vector2(20.0f, 0.0f);
    const std::pair<int, void*> hurts[] = {
        {msg_attacked, Extra(caster)},
        {msg_super_attacked, Extra(caster)},
        {msg_saber_slash, Extra(caster)},
        {msg_lava_burst, &lava},
        {msg_item_effect, IntToExtraInfo(item_effect_knock_down)},
        {msg_item_effect, IntToExtraInfo(item_effect_lightning)},
        {msg_item_effect, IntToExtraInfo(item_effect_ice_bomb)},
        {msg_item_effect, IntToExtraInfo(item_effect_shuriken)},
    };
    c->SetBuffer(PB::buff_shield, 5.0f);
    GiveBall();
    for (const auto& [msg, extra] : hurts) {
        SCOPED_TRACE(MessageToString(msg));
        EXPECT_TRUE(Deliver(c, msg, extra));
        EXPECT_TRUE(In<ControlledPlayerWait>(c));
        EXPECT_EQ(c->CurrentAction(), PB::action_stand);
        EXPECT_EQ(ball->Dribbler(), c);
    }
    EXPECT_TRUE(Deliver(c, msg_item_effect, IntToExtraInfo(item_effect_fly_shoes)));
    EXPECT_FLOAT_EQ(c->BufferTime(PB::buff_run_fast), 5.0f);
    EXPECT_TRUE(Deliver(c, msg_item_effect, IntToExtraInfo(item_effect_lianqiu)));
    EXPECT_FLOAT_EQ(c->BufferTime(PB::buff_lianqiu), 5.0f);

    // Without the shield the log fells it into the controlled wait-for-action state.
    c->Update(6.0f);
    // The update of six seconds outlasts the five seconds of shield, and the same knock-down item
    // now takes effect and costs the ball.
    ASSERT_FALSE(c->HasBuffer(PB::buff_shield));
    EXPECT_TRUE(Deliver(c, msg_item_effect, IntToExtraInfo(item_effect_knock_down)));
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(ball->Dribbler(), nullptr);
}

TEST_F(UserFootballer, BlownAwayItFliesAt500) {
    FieldPlayer* caster = BlueField(0);
    // The caster stands 200 to the right, so the blast drives the footballer left and its x gets
    // smaller.
    Put(caster, kStart + Vector2(200.0f, 0.0f));
    pitch->SetControlEnabled(false); // blasts need only a running match
    EXPECT_TRUE(Deliver(c, msg_saber_slash, Extra(caster)));
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_blown_away);
    Put(caster, Vector2(2500.0f, 845.0f));
    Ticks(1);
    // The speed limit is read after a tick. That one tick at 500 moves the footballer by 500 times
    // the tick length.
    EXPECT_DOUBLE_EQ(c->MaxSpeed(), 500.0);
    EXPECT_NEAR(kStart.x - c->Pos().x, 500.0f * kDt, 1e-2);
}

// ---------------------------------------------------------------------------------------------
// Moving and dodging

TEST_F(UserFootballer, MovingRunsToThePointAndWaitsThere) {
    Vector2 to(1400.0f, 500.0f);
    Order(msg_ctrl_move_to, &to);
    ASSERT_TRUE(In<ControlledPlayerMoving>(c));
    Ticks(1);
    EXPECT_EQ(c->CurrentAction(), PB::action_run);
    EXPECT_LT(TicksUntil([&] { return In<ControlledPlayerWait>(c); }, 300), 300);
    // 324 is 18 squared, the same arrival distance as on the way home.
    EXPECT_LT(Vec2DDistanceSq(c->Pos(), to), 324.0f);
    EXPECT_EQ(c->CurrentAction(), PB::action_stand);

    Vector2 far(600.0f, 435.0f);
    Order(msg_ctrl_rush_to, &far);
    EXPECT_TRUE(In<ControlledPlayerMoving>(c));
    // A rush is an ordinary move with three seconds of fast running added; the state is the same.
    EXPECT_FLOAT_EQ(c->BufferTime(PB::buff_run_fast), 3.0f);
    Ticks(1);
    EXPECT_DOUBLE_EQ(c->MaxSpeed(), static_cast<double>(c->SpeedRunning()));
}

// A dodge ends by time and not by arriving. The next state depends on what is left of the way: a
// target 500 off is run to afterwards, one 10 off is already reached.
TEST_F(UserFootballer, DodgeRunsOnToItsTargetOrStopsThere) {
    struct Case {
        const char* name;
        Vector2 to;
        State<FieldPlayer>* after;
    };
    const Case cases[] = {
        {"far target", {1700.0f, 435.0f}, ControlledPlayerMoving::Instance()},
        {"near target", {1210.0f, 435.0f}, ControlledPlayerWait::Instance()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        // The telegram takes a pointer to a changeable vector, and the table is constant, so a
        // copy is sent.
        Vector2 to = k.to;
        pitch->SetControlEnabled(false); // dodging needs only a running match
        EXPECT_TRUE(Deliver(c, msg_ctrl_dodge_to, &to));
        pitch->SetControlEnabled(true);
        ASSERT_TRUE(In<ControlledPlayerDodge>(c));
        EXPECT_EQ(c->CurrentAction(), PB::action_dodge);
        Ticks(1);
        EXPECT_DOUBLE_EQ(c->MaxSpeed(), static_cast<double>(c->SpeedRunning()));
        const int n = TicksUntil([&] { return !In<ControlledPlayerDodge>(c); }, 120);
        // One tick ran before the counting began, hence n + 1.
        EXPECT_NEAR((n + 1) * kDt, Prm().dodge_time, kDt * 1.01f);
        EXPECT_EQ(c->GetFSM()->CurrentState(), k.after);
    }
}

// ---------------------------------------------------------------------------------------------
// Kicks

TEST_F(UserFootballer, ShootingNeedsTheBall) {
    // The vector is the kick itself, not a target point. A refused shot must leave the ball
    // exactly where it was and at rest.
    Vector2 kick(1500.0f, 0.0f);
    const Vector2 ballAt = ball->Pos();
    EXPECT_FALSE(Deliver(c, msg_ctrl_shoot, &kick));
    EXPECT_TRUE(In<ControlledPlayerWait>(c));
    EXPECT_EQ(ball->Pos(), ballAt);
    EXPECT_EQ(ball->Velocity(), Vector2());

    GiveBall();
    EXPECT_TRUE(Deliver(c, msg_ctrl_shoot, &kick));
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_shoot);
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_GT(ball->Velocity().x, 0.0f);
}

TEST_F(UserFootballer, PassingToNobodyIsNoPass) {
    GiveBall();
    // With no mate named the order is refused before the ball is touched, so the footballer keeps
    // it.
    EXPECT_FALSE(Deliver(c, msg_ctrl_pass_to_member, nullptr));
    EXPECT_EQ(ball->Dribbler(), c);
    EXPECT_TRUE(In<ControlledPlayerWait>(c));

    FieldPlayer* mate = RedAI(0);
    // The mate stands straight above, at y 100 against 435, so a pass to it must give the ball a
    // negative y speed.
    Put(mate, Vector2(1200.0f, 100.0f));
    EXPECT_TRUE(Deliver(c, msg_ctrl_pass_to_member, Extra(mate)));
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_LT(ball->Velocity().y, 0.0f);
    EXPECT_EQ(c->CurrentAction(), PB::action_pass);
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    // The pass also tells the mate, which starts to receive at the spot where it stood.
    EXPECT_TRUE(In<AIPlayerReceiveBall>(mate));
    EXPECT_EQ(mate->SteerTarget(), Vector2(1200.0f, 100.0f));
    EXPECT_EQ(red->Receiver(), mate);

    // Without the ball the swipe does nothing.
    c->StartAction(PB::action_stand, 0.0f);
    EXPECT_FALSE(Deliver(c, msg_ctrl_pass_to_member, Extra(mate)));
}

// Each kick is tried with a real direction and with a zero one. A zero vector can't be normalised,
// and a careless division would put values that are not numbers into the ball's position and
// speed.
TEST_F(UserFootballer, KickToSpaceAndSkillKickSurviveAZeroDirection) {
    struct Case {
        const char* name;
        int msg;
        Vector2 v;
        bool needsBall;
    };
    const Case cases[] = {
        {"kick to space", msg_ctrl_kick_to_space, {0.0f, -300.0f}, true},
        {"kick to space, zero", msg_ctrl_kick_to_space, {0.0f, 0.0f}, true},
        {"skill kick", msg_ctrl_skill_kick, {1.0f, 0.0f}, false},
        {"skill kick, zero", msg_ctrl_skill_kick, {0.0f, 0.0f}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Put(c, kStart);
        c->StartAction(PB::action_stand, 0.0f);
        Enter(c, ControlledPlayerWait::Instance());
        // Facing left makes the turn visible: the skill kick to the right has to turn the
        // footballer, and the zero one must leave it facing left.
        c->SetFaceTo(PB::face_left);
        ball->SetDribblingPlayer(nullptr);
        // The ball is put far away and free, so the cases that need it are first refused, and the
        // skill kick has to fetch it.
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
        if (k.needsBall) {
            Vector2 v = k.v;
            EXPECT_FALSE(Deliver(c, k.msg, &v)) << "not without the ball";
            GiveBall();
        }
        Vector2 v = k.v;
        EXPECT_TRUE(Deliver(c, k.msg, &v));
        EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
        EXPECT_EQ(ball->Dribbler(), nullptr);
        EXPECT_EQ(red->ControllingPlayer(), nullptr);
        EXPECT_TRUE(Finite(ball->Pos()));
        EXPECT_TRUE(Finite(ball->Velocity()));
        if (k.msg == msg_ctrl_skill_kick) {
            EXPECT_EQ(c->CurrentAction(), PB::action_skill_kick);
            EXPECT_TRUE(ball->IsSkillKick());
            EXPECT_EQ(ball->SkillKicker(), c);
            EXPECT_EQ(c->FacesRight(), k.v.x > 0.0f);
        } else {
            EXPECT_EQ(c->CurrentAction(), PB::action_pass);
        }
        if (k.v.IsZero()) {
            EXPECT_EQ(ball->Velocity(), Vector2());
        } else {
            // Only the direction is compared, as the speed of the ball depends on the kind of
            // kick.
            const Vector2 dir = ball->Velocity().Normalized();
            EXPECT_NEAR(dir.x, k.v.Normalized().x, 1e-4);
            EXPECT_NEAR(dir.y, k.v.Normalized().y, 1e-4);
        }
        // A bad value might show only once the movement uses it, so the match runs on for a while
        // before the last check.
        Ticks(30);
        EXPECT_TRUE(Finite(ball->Pos()));
        EXPECT_TRUE(Finite(c->Pos()));
    }
}

TEST_F(UserFootballer, SkillKickTakesTheBallFromWhereverItIs) {
    Vector2 d(1.0f, 0.0f);
    c->SetFaceTo(PB::face_right);
    EXPECT_TRUE(Deliver(c, msg_ctrl_skill_kick, &d));
    // The ball was not given to the footballer, yet after the order it lies just in front of it,
    // on the side it faces, and is already moving.
    EXPECT_GT(ball->Pos().x, c->Pos().x);
    EXPECT_LT(Vec2DDistance(ball->Pos(), c->Pos()), 100.0f);
    EXPECT_GT(ball->Velocity().x, 0.0f);
    // The cinematic's kick is refused while the user has no control.
    pitch->SetControlEnabled(false);
    // Standing again rules out the kick still playing as the reason for the refusal, which leaves
    // only the missing control.
    c->StartAction(PB::action_stand, 0.0f);
    EXPECT_FALSE(Deliver(c, msg_ctrl_skill_kick, &d));
}

// One opponent is 90 away and the other 150, on either side of the reach. A strike at the far one
// is still carried out and costs the ball, but doesn't touch him.
TEST_F(UserFootballer, HittingStrikesOnlyAnOpponentInReach) {
    FieldPlayer* near = BlueField(0);
    FieldPlayer* far = BlueField(1);
    Put(near, kStart + Vector2(90.0f, 0.0f));
    Put(far, kStart + Vector2(-150.0f, 0.0f));
    GiveBall();
    EXPECT_TRUE(Deliver(c, msg_ctrl_hit_opponent, Extra(far)));
    EXPECT_TRUE(In<ControlledPlayerWaitActionDone>(c));
    EXPECT_EQ(c->CurrentAction(), PB::action_attack);
    EXPECT_EQ(ball->Dribbler(), nullptr); // a strike lets go of the ball
    EXPECT_FALSE(Reacted(far));

    // The first strike is still playing and would close the input, so the action is reset before
    // the second order.
    c->StartAction(PB::action_stand, 0.0f);
    EXPECT_TRUE(Deliver(c, msg_ctrl_hit_opponent, Extra(near)));
    EXPECT_TRUE(Reacted(near));
}

TEST_F(UserFootballer, TeamOrdersAreNotForTheUsersFootballer) {
    Vector2 point(900.0f, 300.0f);
    // These orders steer the AI footballers. The user's own must refuse them and stay in its
    // state, or the team's play would take it out of the user's hands.
    const std::pair<int, void*> ignored[] = {
        {msg_pass_to_me, Extra(RedAI(0))}, {msg_support_attacker, nullptr},
        {msg_follow_attacker, nullptr},    {msg_wait, nullptr},
        {msg_chase_ball, nullptr},         {msg_move_to, &point},
        {msg_reserved_19, nullptr},        {msg_reserved_24, nullptr},
    };
    for (const auto& [msg, extra] : ignored) {
        SCOPED_TRACE(MessageToString(msg));
        EXPECT_FALSE(Deliver(c, msg, extra));
        EXPECT_TRUE(In<ControlledPlayerWait>(c));
    }
    // The footballer's own state never answers a telegram: only the global state does.
    EXPECT_FALSE(ControlledPlayerWait::Instance()->OnMessage(c, Telegram(0.0, -1, c->ID(), msg_go_home)));
    // And the controller's handler refuses an AI footballer outright.
    Vector2 to(1400.0f, 435.0f);
    EXPECT_FALSE(GlobalPlayerState::Instance()->OnMessageToController(
        RedAI(0), Telegram(0.0, -1, RedAI(0)->ID(), msg_ctrl_move_to, &to)));
}

} // namespace
