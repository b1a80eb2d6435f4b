/*
 * Drives footballers on a real pitch and checks their own frame update, the state that runs above
 * their current one, their answers to telegrams and the AI states. A test places the players and
 * the ball by hand, then advances time with whole pitch ticks, a single footballer's Update, or a
 * direct call to one state's Execute. State objects are shared instances, so what differs between
 * footballers lives in the player, the ball, the teams and the pitch, and the tests read results
 * there. Where chance is involved, a test forces the outcome through the lesson flags, compares
 * the generator's state, or counts results over many trials.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FieldPlayerFixture.h"
#include "simulation/Goal.h"
#include "simulation/ParamLoader.h"
#include "simulation/TutorialSteps.h"

namespace {

using PB = PlayerBase;

// Records what the footballer looked like when its current state ran.
class ProbeState : public State<FieldPlayer> {
  public:
    int enters = 0;
    int executes = 0;
    // The readings start at -1, a value no expectation here uses, so a probe whose Execute did not
    // run cannot pass by accident.
    float seenPassRemaining = -1.0f;
    float seenActionRelease = -1.0f;
    double seenMaxSpeed = -1.0;
    Vector2 seenPos;
    void Enter(FieldPlayer*) override { ++enters; }
    // Copies the readings while the frame is still in progress. Comparing them with the values
    // before and after Update shows which parts of the frame had already run when the states were
    // reached.
    void Execute(FieldPlayer* p) override {
        ++executes;
        seenPassRemaining = p->PassCheckTimer().remaining;
        seenActionRelease = p->getActionReleaseTime();
        seenMaxSpeed = p->MaxSpeed();
        seenPos = p->Pos();
    }
    void Exit(FieldPlayer*) override {}
    bool OnMessage(FieldPlayer*, const Telegram&) override { return false; }
    const char* Name() const override { return "ProbeState"; }
};

// Builds parameters whose pass-check period comes out as the wanted number of seconds, by turning
// period = 1 - attribute / 1000 around: 0.7 s needs 300 and 0.9 s needs 100. The attribute has to
// be in place before prepareData() runs, since the period the tests read back depends on it.
PlayerParam ParamWithPassCheck(float seconds) {
    PlayerParam param;
    param.fifth_attribute = (1.0f - seconds) * 1000.0f;
    param.prepareData();
    return param;
}

// ---------------------------------------------------------------------------------------------
// FieldPlayer itself

class FieldPlayerBasics : public FieldPlayerFixture {};

TEST_F(FieldPlayerBasics, ConstructionWithAStartStateEntersItUnderTheGlobalState) {
    // Declared before the footballer on purpose: locals are destroyed in reverse order, so the
    // state outlives the machine that points to it.
    ProbeState probe;
    FieldPlayer fp(red, 10, &probe, Vector2(0.0f, -1.0f), PB::role_field_player, ParamWithPassCheck(0.7f));
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(fp.GetFSM()->CurrentState(), &probe);
    // The start state is recorded as the previous state too, so the machine has a valid state to
    // go back to before its first change.
    EXPECT_EQ(fp.GetFSM()->PreviousState(), &probe);
    EXPECT_EQ(fp.GetFSM()->GlobalState(), GlobalPlayerState::Instance());
    EXPECT_FLOAT_EQ(fp.PassCheckTimer().period, 0.7f);
    // Both repeat timers begin full, not expired, so a new footballer has to wait one whole period
    // before its first check is due.
    EXPECT_FLOAT_EQ(fp.PassCheckTimer().remaining, 0.7f);
    EXPECT_FLOAT_EQ(fp.AttackCheckTimer().period, 0.1f);
    EXPECT_FLOAT_EQ(fp.AttackCheckTimer().remaining, 0.1f);
    EXPECT_EQ(fp.FocusTarget(), nullptr);
    EXPECT_EQ(fp.AttackTarget(), nullptr);
}

TEST_F(FieldPlayerBasics, ConstructionWithoutAStartStateLeavesTheMachineEmpty) {
    FieldPlayer fp(red, 10, nullptr, Vector2(0.0f, -1.0f), PB::role_field_player, ParamWithPassCheck(0.9f));
    EXPECT_EQ(fp.GetFSM()->CurrentState(), nullptr);
    EXPECT_EQ(fp.GetFSM()->GlobalState(), nullptr);
    EXPECT_EQ(fp.GetNameOfCurrentState(), "");
    // With neither a current nor a global state there is nobody to take the telegram, and the
    // result has to be false instead of a crash on a null state.
    EXPECT_FALSE(fp.HandleMessage(Telegram(0.0, -1, fp.ID(), msg_go_home)));
    // Nothing to run, but the frame itself still works.
    fp.Update(kDt);
    EXPECT_FLOAT_EQ(fp.PassCheckTimer().remaining, 0.9f - kDt);
}

// Proves the order inside one frame from what the probe saw. A 0.1 s frame takes the pass timer
// from 0.7 to 0.6 and the action from 1.0 to 0.9 before the states run, while the position is
// still the starting one. The step that follows covers 0.1 s at the speed the global state has
// just set.
TEST_F(FieldPlayerBasics, UpdateRunsTimersThenBaseThenStatesThenSteeringThenClamp) {
    ProbeState probe;
    FieldPlayer fp(red, 10, &probe, Vector2(0.0f, -1.0f), PB::role_field_player, ParamWithPassCheck(0.7f));
    const Vector2 start(1000.0f, 400.0f);
    Put(&fp, start);
    fp.StartAction(PB::action_attack, 1.0f);
    // The target lies straight to the right, so the whole step shows up in x. It also has to be
    // farther off than one step, or the footballer would stop short of the distance computed
    // below.
    fp.arrive(start + Vector2(100.0f, 0.0f));
    fp.Update(0.1f);

    EXPECT_EQ(probe.executes, 1);
    EXPECT_FLOAT_EQ(probe.seenPassRemaining, 0.6f);                              // timers first
    EXPECT_FLOAT_EQ(probe.seenActionRelease, 0.9f);                              // then the base update
    EXPECT_DOUBLE_EQ(probe.seenMaxSpeed, static_cast<double>(fp.SpeedNoBall())); // global state before the current
    EXPECT_EQ(probe.seenPos, start);                                             // steering after the states
    EXPECT_EQ(fp.PrevPos(), start);
    EXPECT_NEAR(fp.Pos().x, start.x + 0.1f * fp.SpeedNoBall(), 1e-3);
    // The attack timer's period is 0.1 s, so this single frame uses it up exactly. The second
    // Update further down then shows that it does not run below zero.
    EXPECT_FLOAT_EQ(fp.AttackCheckTimer().remaining, 0.0f);

    // Outside the player bounds: clamped after the steering step, the previous position kept raw.
    const Rect2& bounds = pitch->PlayerBounds();
    // Beyond the left edge and beyond the largest y at once, so both axes are clamped in one frame
    // and the footballer ends in a corner of the bounds.
    const Vector2 outside(-50.0f, 2000.0f);
    Put(&fp, outside);
    // The arrive order from the first half is still active and would move the footballer. Without
    // steering, the clamp alone accounts for the change of position.
    fp.steeringOff();
    fp.Update(0.1f);
    EXPECT_EQ(fp.Pos(), Vector2(bounds.MinX(), bounds.MaxY()));
    EXPECT_EQ(fp.PrevPos(), outside);
    // A spent timer stays where it is.
    EXPECT_FLOAT_EQ(fp.AttackCheckTimer().remaining, 0.0f);
}

// The first round gives the two targets to different opponents, so forgetting one must leave the
// other untouched. The second round points both at the same opponent, so one call has to clear
// both.
TEST_F(FieldPlayerBasics, ForgetPlayerDropsOnlyThatPlayersTargets) {
    FieldPlayer* p = RedAI(0);
    PlayerBase* gone = BlueField(0);
    PlayerBase* stays = BlueField(1);
    p->SetFocusTarget(gone);
    p->SetAttackTarget(stays);
    p->ForgetPlayer(gone);
    EXPECT_EQ(p->FocusTarget(), nullptr);
    EXPECT_EQ(p->AttackTarget(), stays);
    p->SetFocusTarget(stays);
    p->ForgetPlayer(stays);
    EXPECT_EQ(p->FocusTarget(), nullptr);
    EXPECT_EQ(p->AttackTarget(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// GlobalPlayerState::Execute

class GlobalStateExecute : public FieldPlayerFixture {};

// Gives each speed parameter its own value from 201 to 205, so the resulting maximum speed reveals
// which one was picked. The cases stack conditions to show which wins: a footballer that supports
// and dribbles gets 202, the dribbling speed, and not 204. Being blown away or a stopped match
// gives a fixed 500 that comes from none of these parameters.
TEST_F(GlobalStateExecute, MaximumSpeedFollowsItsPrecedence) {
    PlayerParam param;
    param.max_speed = 201.0f;
    param.walk_speed = 202.0f;
    param.run_speed_1 = 203.0f;
    param.run_speed_2 = 204.0f;
    param.run_speed_3 = 205.0f;
    FieldPlayer fp(red, 10, AIPlayerWait::Instance(), Vector2(0.0f, -1.0f), PB::role_field_player, param);
    Put(&fp, Vector2(1200.0f, 435.0f));

    struct Case {
        const char* name;
        std::function<void()> setup;
        double speed;
    };
    // Each setup runs on top of the plain situation restored by the loop and captures by
    // reference, so it changes the test's own footballer, ball and pitch. Dodge and run-fast share
    // 203, which is why run-fast is paired with the fly attack: that state alone would give 205.
    const std::vector<Case> cases = {
        {"plain", [] {}, 201.0},
        {"supporting", [&] { red->SetSupportingPlayer(&fp); }, 204.0},
        {"dribbling beats supporting",
         [&] {
             red->SetSupportingPlayer(&fp);
             ball->SetDribblingPlayer(&fp);
         },
         202.0},
        {"fly attack beats dribbling",
         [&] {
             ball->SetDribblingPlayer(&fp);
             fp.GetFSM()->SetCurrentState(ControlledPlayerSupperAttack::Instance());
         },
         205.0},
        {"dodge", [&] { fp.GetFSM()->SetCurrentState(ControlledPlayerDodge::Instance()); }, 203.0},
        {"run fast beats fly attack",
         [&] {
             fp.SetBuffer(PB::buff_run_fast, 1.0f);
             fp.GetFSM()->SetCurrentState(ControlledPlayerSupperAttack::Instance());
         },
         203.0},
        {"blown away beats everything",
         [&] {
             fp.SetBuffer(PB::buff_run_fast, 1.0f);
             fp.StartAction(PB::action_blown_away, 1.0f);
         },
         500.0},
        {"match not running",
         [&] {
             ball->SetDribblingPlayer(&fp);
             pitch->SetGameOff();
         },
         500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to plain: no roles, no buff left, standing, waiting, match on.
        red->SetSupportingPlayer(nullptr);
        ball->SetDribblingPlayer(nullptr);
        // The ball has to go far away before the Update below. Dribbling cases leave it with this
        // footballer, and a free ball within reach would be picked up again in that frame.
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
        fp.GetFSM()->SetCurrentState(AIPlayerWait::Instance());
        pitch->SetGameOn();
        fp.Update(1.5f); // runs out any buff of the case before
        // Comes after the long Update and replaces whatever action the last case started, such as
        // being blown away. A length of zero means the new action counts as finished at once.
        fp.StartAction(PB::action_stand, 0.0f);

        c.setup();
        // Calls the global state alone, without a frame around it, so neither the current state
        // nor the steering can alter the situation the case has just built.
        GlobalPlayerState::Instance()->Execute(&fp);
        EXPECT_DOUBLE_EQ(fp.MaxSpeed(), c.speed);
    }
    // The footballer is a local and dies at the end of this body, while the team and the ball
    // belong to the fixture and live on. Both must drop their pointers to it first.
    red->SetSupportingPlayer(nullptr);
    ball->SetDribblingPlayer(nullptr);
}

// Checks the reach of the aura at its border: 435 - 285 = 150 is struck, 586 - 435 = 151 is not.
// Over ten frames the strike count grows by two a frame, while the knock-down count rises by two
// in the first frame and then stays, because a victim already on the ground does not go down
// again.
TEST_F(GlobalStateExecute, ComboAuraStrikesEveryOpposingFieldPlayerWithin150EveryFrame) {
    FieldPlayer* holder = RedAI(0);
    FieldPlayer* close = BlueField(0);
    FieldPlayer* edge = BlueField(1);
    FieldPlayer* outside = BlueField(2);
    ParkOthers({holder, close, edge, outside});
    Put(holder, Vector2(1200.0f, 435.0f));
    holder->SetBuffer(PB::buff_lianqiu, 5.0f);
    // In this lesson every strike fells its victim, which makes each strike countable.
    world.game.tutorial_mode = true;
    world.game.tutorial_step = tutorial_step_attack_wait;

    // Each frame strikes both again; each goes down once, not once a frame while it lies.
    const int knockDownsBefore = blue->KnockDownCount();
    for (int frame = 0; frame < 10; ++frame) {
        // The victims are put back before each tick, so movement caused by the previous strike
        // cannot carry them across the border being measured.
        Put(close, Vector2(1300.0f, 435.0f));
        Put(edge, Vector2(1200.0f, 285.0f));    // exactly 150 away
        Put(outside, Vector2(1200.0f, 586.0f)); // 151 away
        const int before = pitch->Stats().strikesLanded[SoccerTeam::team_red];
        Ticks(1);
        EXPECT_EQ(pitch->Stats().strikesLanded[SoccerTeam::team_red], before + 2) << "frame " << frame;
        EXPECT_EQ(blue->KnockDownCount(), knockDownsBefore + 2) << "frame " << frame;
        EXPECT_EQ(close->CurrentAction(), PB::action_knocked_down);
        EXPECT_EQ(outside->CurrentAction(), PB::action_stand);
    }
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(close));
    EXPECT_TRUE(In<AIPlayerWait>(outside));

    // Paused play: no aura.
    pitch->SetGameOff();
    const int before = pitch->Stats().strikesLanded[SoccerTeam::team_red];
    // Back within 100 units of the holder, whose 5 s buff has not run out, so the stopped match is
    // the one thing that can keep the strike count unchanged.
    Put(close, Vector2(1300.0f, 435.0f));
    Ticks(1);
    EXPECT_EQ(pitch->Stats().strikesLanded[SoccerTeam::team_red], before);
}

// Outside the lesson a strike is rolled, so each frame must end in exactly one of two ways: the
// strike lands, or the victim starts a sidestep. Sixty frames at a distance of 80 units give both
// outcomes the chance to turn up, and the last two checks demand that they do.
TEST_F(GlobalStateExecute, ComboAuraRollsAgainEachFrameSoTheVictimFallsOrSidesteps) {
    FieldPlayer* holder = RedAI(0);
    FieldPlayer* victim = BlueField(0);
    ParkOthers({holder, victim});
    Put(holder, Vector2(1200.0f, 435.0f));
    holder->SetBuffer(PB::buff_lianqiu, 5.0f);
    int falls = 0, sidesteps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Put(victim, Vector2(1280.0f, 435.0f));
        const int before = pitch->Stats().strikesLanded[SoccerTeam::team_red];
        // Has to be read before the tick, because the strike may change the action. Looking at the
        // action alone is not enough: a finished knock-down remains the current action until
        // something replaces it, hence the second test.
        const bool wasDown = victim->CurrentAction() == PB::action_knocked_down && !victim->isActionDone();
        const int downsBefore = blue->KnockDownCount();
        Ticks(1);
        const bool fell = pitch->Stats().strikesLanded[SoccerTeam::team_red] == before + 1;
        // A knock-down counts when the victim goes down, not while it lies.
        EXPECT_EQ(blue->KnockDownCount() - downsBefore, fell && !wasDown ? 1 : 0) << "frame " << frame;
        // A sidestep started this very frame: 0.1 s less the victim's own update.
        const bool sidestepped = victim->CurrentAction() == PB::action_avoid_attack &&
                                 std::fabs(victim->getActionReleaseTime() - (0.1f - kDt)) < 1e-4f;
        // Comparing two flags with != is an exclusive or: it fails when both outcomes happened and
        // also when neither did.
        EXPECT_TRUE(fell != sidestepped) << "frame " << frame;
        falls += fell;
        sidesteps += sidestepped;
    }
    EXPECT_GT(falls, 0);
    EXPECT_GT(sidesteps, 0);
}

// The first half puts the ball 40 units from the AI, inside its reach of 59. The second half puts
// it 2000 - 1935 = 65 units from the user's footballer, too far for an AI but inside the longer
// reach of 69, so this pick-up proves that the two reaches differ.
TEST_F(GlobalStateExecute, LooseBallIsTakenByAnAIAndByTheControlledFootballer) {
    FieldPlayer* ai = RedAI(0);
    FieldPlayer* user = Controlled();
    ParkOthers({ai, user});
    Put(ai, Vector2(1200.0f, 435.0f));
    Put(user, Vector2(2000.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1240.0f, 435.0f));
    Ticks(1);
    EXPECT_EQ(ball->Dribbler(), ai);
    EXPECT_TRUE(In<AIPlayerDribblingBall>(ai));
    EXPECT_EQ(red->ControllingPlayer(), ai);

    // The ball comes free next to the user's footballer (69 units reach for it, 59 for the AI).
    Enter(ai, AIPlayerWait::Instance());
    ball->SetDribblingPlayer(nullptr);
    // Released next to the AI, the ball would be taken again at once, so it is moved out of
    // everybody's reach while the loose time builds up.
    ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
    Ticks(10); // loose long enough for the full reach even with the opponents in control
    // Blue is given control by hand so that the pick-up has something to take away. Taking the
    // ball must both set red's controlling player and clear blue's.
    blue->SetControllingPlayer(BlueField(0));
    ball->PlaceAtPosition(Vector2(1935.0f, 435.0f));
    Ticks(1);
    EXPECT_EQ(ball->Dribbler(), user);
    EXPECT_TRUE(In<ControlledPlayerWait>(user));
    EXPECT_EQ(red->ControllingPlayer(), user);
    EXPECT_EQ(blue->ControllingPlayer(), nullptr);
    EXPECT_EQ(user->Steering(), PB::steer_off);
    EXPECT_FALSE(user->FacesRight()); // turned to the ball on its left
}

TEST_F(GlobalStateExecute, SomebodyElsesFireBallFellsAnAIAndLosesItsFire) {
    FieldPlayer* victim = RedAI(0);
    FieldPlayer* shooter = BlueField(0);
    ParkOthers({victim, shooter});
    Put(victim, Vector2(1200.0f, 435.0f));
    Put(shooter, Vector2(1700.0f, 435.0f));
    // Not every shot has to come out burning, so the kick is repeated until one does, at most 200
    // times. The assertion after the loop stops the test if none did, since the rest would then
    // prove nothing.
    for (int i = 0; i < 200 && !ball->IsFireKick(); ++i)
        ball->Shoot(shooter, Vector2(-1.0f, 0.0f));
    ASSERT_TRUE(ball->IsFireKick());
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
    Ticks(1);
    EXPECT_EQ(victim->CurrentAction(), PB::action_knocked_down);
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(victim));
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_FALSE(ball->IsFireKick());
    EXPECT_EQ(victim->Steering(), PB::steer_off);

    // Once its fire is gone the same ball is just a loose ball.
    TicksUntil([&] { return In<AIPlayerWait>(victim); }, 600);
    Put(victim, Vector2(1200.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
    Ticks(1);
    EXPECT_EQ(ball->Dribbler(), victim);
}

// The same kind of ball has two effects depending on whom it meets. Another footballer, even of
// the kicker's own side, is knocked down and does not get the ball. The kicker simply picks it up
// and runs on with it.
TEST_F(GlobalStateExecute, ASkillKickerPicksUpItsOwnBallWhileAnotherFootballerIsFelled) {
    FieldPlayer* kicker = RedAI(0);
    FieldPlayer* other = RedAI(1);
    ParkOthers({kicker, other});
    Put(kicker, Vector2(1200.0f, 435.0f));
    Put(other, Vector2(2200.0f, 435.0f));

    // Hands the ball over first, so the kick is made by its holder. An ASSERT inside a lambda
    // leaves the lambda and not the test, so a failure in here is reported while the body that
    // called it carries on.
    auto skillKickBy = [&](FieldPlayer* p) {
        ball->SetDribblingPlayer(p);
        ball->SkillKick(p, Vector2(873.0f, 0.0f), 100.0f, 19.0);
        ASSERT_TRUE(ball->IsSkillKick());
        ASSERT_EQ(ball->SkillKicker(), p);
    };

    skillKickBy(kicker);
    ball->PlaceAtPosition(Vector2(2230.0f, 435.0f)); // reaches the other footballer
    // Checked again after the move, because the test depends on the skill kick surviving the
    // placement.
    ASSERT_TRUE(ball->IsSkillKick());
    Ticks(1);
    EXPECT_EQ(other->CurrentAction(), PB::action_knocked_down);
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(other));
    EXPECT_EQ(ball->Dribbler(), nullptr);

    skillKickBy(kicker);
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f)); // comes back to its kicker
    Ticks(1);
    EXPECT_EQ(ball->Dribbler(), kicker);
    EXPECT_TRUE(In<AIPlayerDribblingBall>(kicker));
    EXPECT_EQ(kicker->CurrentAction(), PB::action_run);
}

// The ball lies 30 units away, well within the AI's reach, so the running action is what blocks
// the pick-up. That action lasts 0.5 s, much longer than the five ticks played here.
TEST_F(GlobalStateExecute, NoPickupWhileBusyInAnAction) {
    FieldPlayer* ai = RedAI(0);
    ParkOthers({ai});
    Put(ai, Vector2(1200.0f, 435.0f));
    Enter(ai, AIPlayerWaitActionDone::Instance());
    ai->StartAction(PB::action_pass, 0.5f);
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
    Ticks(5);
    EXPECT_EQ(ball->Dribbler(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The attack lesson's steps

class TutorialSteps : public FieldPlayerFixture {};

// Strikes the victim 20 times in each setting. In the lesson all 20 must fell it and the random
// generator must not move, which shows that no roll was made at all instead of 20 lucky ones.
// Outside the lesson, with a 30 % chance to fall, 20 falls in a row have a probability of about
// 0.3^20, or 3.5e-11.
TEST_F(TutorialSteps, AttackedAIAlwaysFallsWithoutRollingOnlyInTheLesson) {
    // A red attacker leaves a blue victim a 70 % chance to stay up when the defence is rolled.
    FieldPlayer* victim = BlueField(0);
    FieldPlayer* attacker = RedAI(0);
    ParkOthers({victim, attacker});
    Put(attacker, Vector2(1300.0f, 435.0f));

    auto strikeMany = [&](int n) {
        int falls = 0;
        for (int i = 0; i < n; ++i) {
            Put(victim, Vector2(1200.0f, 435.0f));
            // The victim is stood up and set waiting before each strike. Otherwise the knock-down
            // left from the previous one would be counted as a new fall.
            victim->StartAction(PB::action_stand, 0.0f);
            Enter(victim, AIPlayerWait::Instance());
            EXPECT_TRUE(Deliver(victim, msg_attacked, Extra(attacker)));
            falls += victim->CurrentAction() == PB::action_knocked_down;
        }
        return falls;
    };

    world.game.tutorial_mode = true;
    for (int step : {tutorial_step_attack_wait, tutorial_step_attack_swiped}) {
        world.game.tutorial_step = step;
        const uint64_t rngBefore = world.rng.State();
        EXPECT_EQ(strikeMany(20), 20) << "step " << step;
        EXPECT_EQ(world.rng.State(), rngBefore) << "no defence roll in the lesson";
    }
    // The same step number outside tutorial mode means nothing: the defence is rolled.
    world.game.tutorial_mode = false;
    world.game.tutorial_step = tutorial_step_attack_wait;
    const uint64_t rngBefore = world.rng.State();
    EXPECT_LT(strikeMany(20), 20);
    EXPECT_NE(world.rng.State(), rngBefore);
}

// The ball is 30 units away the whole time, so nothing but the mode flag changes between the two
// halves: ten ticks without a pick-up in the lesson, then one tick outside it is enough.
TEST_F(TutorialSteps, AIDoesNotTakeALooseBallInTheLesson) {
    FieldPlayer* ai = RedAI(0);
    ParkOthers({ai});
    Put(ai, Vector2(1200.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
    world.game.tutorial_mode = true;
    world.game.tutorial_step = tutorial_step_attack_swiped;
    Ticks(10);
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_TRUE(In<AIPlayerWait>(ai));

    world.game.tutorial_mode = false;
    Ticks(1);
    EXPECT_EQ(ball->Dribbler(), ai);
}

// ---------------------------------------------------------------------------------------------
// OnMessageToAI

class AITelegrams : public FieldPlayerFixture {
  protected:
    void SetUp() override {
        // The base has to run first, because it builds the world and fills in the pitch, ball and
        // team pointers that the rest of this setup uses. The one blue player left unparked is the
        // attacker or caster that the tests place themselves.
        FieldPlayerFixture::SetUp();
        p = RedAI(0);
        ParkOthers({p, BlueField(0)});
        Put(p, Vector2(1200.0f, 435.0f));
    }
    // The footballer holds the ball and controls it for its side.
    void GiveBall() {
        ball->PlaceAtPosition(p->Pos() + Vector2(30.0f, 0.0f));
        ball->SetDribblingPlayer(p);
        // Holding the ball and controlling it for the side are recorded in two places. Both have
        // to be set, or a test that expects a hurt to take both away would pass on one that was
        // empty from the start.
        red->SetControllingPlayer(p);
    }
    FieldPlayer* p = nullptr;
};

// Runs each item twice, with and without a shield. Pick-ups must work either way and leave the
// ball with its holder. Hurts must change nothing when shielded, and otherwise cost the ball, the
// side's control and the footballer's freedom to act.
TEST_F(AITelegrams, ShieldBlocksHurtsButNotPickUps) {
    struct Case {
        int kind;
        bool hurts;
        PB::player_buff grants; // buff given by a pick-up, 0 for none
    };
    const Case cases[] = {
        {item_effect_knock_down, true, PB::player_buff(0)}, {item_effect_lightning, true, PB::player_buff(0)},
        {item_effect_fly_shoes, false, PB::buff_run_fast},  {item_effect_ice_bomb, true, PB::player_buff(0)},
        {item_effect_shield, false, PB::buff_shield},       {item_effect_lianqiu, false, PB::buff_lianqiu},
        {item_effect_shuriken, true, PB::player_buff(0)},
    };
    for (const Case& c : cases) {
        for (bool shielded : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (shielded ? " shielded" : " bare"));
            p->StartAction(PB::action_stand, 0.0f);
            Enter(p, AIPlayerWait::Instance());
            GiveBall();
            // Six seconds outlast the 5 s that a pick-up grants. Without this, a shield left from
            // an earlier case would protect the bare footballer too.
            p->Update(6.0f); // runs out every buff an earlier case gave
            if (shielded)
                p->SetBuffer(PB::buff_shield, 2.0f);

            EXPECT_TRUE(Deliver(p, msg_item_effect, IntToExtraInfo(c.kind)));
            if (c.grants) {
                // Holds for the shield picked up by an already shielded footballer as well: 2 s
                // and 5 s give 5 s, so the times are not added together.
                EXPECT_FLOAT_EQ(p->BufferTime(c.grants), 5.0f);
                EXPECT_TRUE(In<AIPlayerWait>(p));
                EXPECT_EQ(ball->Dribbler(), p);
            } else if (shielded) {
                EXPECT_TRUE(In<AIPlayerWait>(p));
                EXPECT_EQ(p->CurrentAction(), PB::action_stand);
                EXPECT_EQ(ball->Dribbler(), p);
                EXPECT_EQ(red->ControllingPlayer(), p);
            } else {
                EXPECT_TRUE(In<AIPlayerWaitActionDone>(p));
                EXPECT_EQ(ball->Dribbler(), nullptr);
                EXPECT_EQ(red->ControllingPlayer(), nullptr);
                EXPECT_FALSE(p->isActionDone());
            }
        }
    }
}

TEST_F(AITelegrams, ShieldBlocksStrikesAndBlasts) {
    FieldPlayer* caster = BlueField(0);
    Put(caster, Vector2(1300.0f, 435.0f));
    Vector2 lava(1220.0f, 435.0f);
    // The meaning of the extra pointer depends on the message: the attacking player for the first
    // three, a position for the lava. Both kinds of origin are close enough, at 100 and 20 units,
    // that distance cannot explain the missing effect.
    const std::pair<int, void*> hurts[] = {{msg_attacked, Extra(caster)},
                                           {msg_super_attacked, Extra(caster)},
                                           {msg_saber_slash, Extra(caster)},
                                           {msg_lava_burst, &lava}};
    for (const auto& [msg, extra] : hurts) {
        SCOPED_TRACE(MessageToString(msg));
        Put(p, Vector2(1200.0f, 435.0f));
        p->StartAction(PB::action_stand, 0.0f);
        Enter(p, AIPlayerWait::Instance());
        GiveBall();
        p->SetBuffer(PB::buff_shield, 2.0f);
        EXPECT_TRUE(Deliver(p, msg, extra));
        EXPECT_TRUE(In<AIPlayerWait>(p));
        EXPECT_EQ(p->CurrentAction(), PB::action_stand);
        EXPECT_EQ(ball->Dribbler(), p);
        EXPECT_EQ(red->KnockDownCount(), 0);
    }
}

TEST_F(AITelegrams, ItemEffectsOneByOne) {
    // A log picks one of the two hit actions and does not restart one already playing.
    EXPECT_TRUE(Deliver(p, msg_item_effect, IntToExtraInfo(item_effect_knock_down)));
    // Either hit action is accepted, because which of the two is played is left open.
    EXPECT_TRUE(p->CurrentAction() == PB::action_hit_a || p->CurrentAction() == PB::action_hit_b);
    // Sets one hit action with a known 0.25 s left. If the next hit restarted it or switched to
    // the other one, the time or the action read below would change.
    p->StartAction(PB::action_hit_b, 0.25f);
    EXPECT_TRUE(Deliver(p, msg_item_effect, IntToExtraInfo(item_effect_shuriken)));
    EXPECT_EQ(p->CurrentAction(), PB::action_hit_b);
    EXPECT_FLOAT_EQ(p->getActionReleaseTime(), 0.25f);

    EXPECT_TRUE(Deliver(p, msg_item_effect, IntToExtraInfo(item_effect_lightning)));
    EXPECT_EQ(p->CurrentAction(), PB::action_struck_by_lightning);

    GiveBall();
    EXPECT_TRUE(Deliver(p, msg_item_effect, IntToExtraInfo(item_effect_ice_bomb)));
    EXPECT_EQ(p->CurrentAction(), PB::action_frozen);
    EXPECT_GT(p->getActionReleaseTime(), 0.0f);
    // The frozen buff and the frozen action must run out together, so the footballer is neither
    // free to act while still frozen nor held after thawing.
    EXPECT_FLOAT_EQ(p->BufferTime(PB::buff_frozen), p->getActionReleaseTime());
    EXPECT_EQ(ball->Dribbler(), nullptr);

    // Kinds without an effect on the footballer have to be reported as not handled, which lets the
    // sender tell them from items that were applied.
    for (int kind : {0, 8, static_cast<int>(item_effect_tutorial)})
        EXPECT_FALSE(Deliver(p, msg_item_effect, IntToExtraInfo(kind)));
    // Nothing is applied while the match stands still.
    pitch->SetGameOff();
    EXPECT_FALSE(Deliver(p, msg_item_effect, IntToExtraInfo(item_effect_shield)));
    EXPECT_FALSE(p->HasBuffer(PB::buff_shield));
}

// Being hit and being pushed are separate. Each case starts the blown-away action, but just the
// ones in reach get a target. For the near saber the centre is at 1200 + 300 = 1500 and the target
// at 1500 - 440 = 1060, 140 units to the left. For the near lava it is 1300 - 170 = 1130.
TEST_F(AITelegrams, BlastsPushOutAt500WhateverTheFootballersSpeed) {
    FieldPlayer* caster = BlueField(0);
    struct Case {
        const char* name;
        int msg;
        float centreDistance; // of the caster or the lava centre, to the right of the footballer
        bool pushed;
        float pushTo; // distance from the centre the footballer is sent to
    };
    const Case cases[] = {
        {"saber near", msg_saber_slash, 300.0f, true, 440.0f},
        {"saber out of reach", msg_saber_slash, 441.0f, false, 0.0f},
        {"lava near", msg_lava_burst, 100.0f, true, 170.0f},
        {"lava out of reach", msg_lava_burst, 151.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 start(1200.0f, 435.0f);
        Put(p, start);
        // Clears the arrive order of the case before. The cases out of reach expect no steering
        // afterwards, and a leftover target would look like a push.
        p->steeringOff();
        p->StartAction(PB::action_stand, 0.0f);
        Enter(p, AIPlayerWait::Instance());
        Vector2 centre = start + Vector2(c.centreDistance, 0.0f);
        Put(caster, centre);
        // The saber names its caster and takes the centre from where that player stands, while the
        // lava passes the position itself. The local centre is alive during the delivery, which is
        // made directly and not queued.
        void* extra = c.msg == msg_saber_slash ? Extra(caster) : static_cast<void*>(&centre);

        EXPECT_TRUE(Deliver(p, c.msg, extra));
        EXPECT_EQ(p->CurrentAction(), PB::action_blown_away);
        EXPECT_TRUE(In<AIPlayerWaitActionDone>(p));
        if (c.pushed) {
            EXPECT_EQ(p->Steering(), PB::steer_arrive);
            EXPECT_NEAR(p->SteerTarget().x, centre.x - c.pushTo, 1e-3);
            EXPECT_NEAR(p->SteerTarget().y, centre.y, 1e-3);
        } else {
            EXPECT_EQ(p->Steering(), PB::steer_off);
        }
        Put(caster, Vector2(1900.0f, 845.0f)); // out of the way of the frame below
        Ticks(1);
        EXPECT_DOUBLE_EQ(p->MaxSpeed(), 500.0);
        EXPECT_NEAR(start.x - p->Pos().x, c.pushed ? 500.0f * kDt : 0.0f, 1e-2);
    }
    // Confirms that the footballer's ordinary speed is below 500, so the 500 measured above cannot
    // simply have been its own.
    EXPECT_LT(p->SpeedNoBall(), 500.0f);
}

TEST_F(AITelegrams, AttacksKnockBackAndFaceTheAttacker) {
    FieldPlayer* attacker = BlueField(0);
    Put(attacker, Vector2(1300.0f, 435.0f));
    GiveBall();
    // Turned away from the attacker first, who stands on the right, so that facing right
    // afterwards proves a turn and not the facing it already had.
    p->SetFaceTo(PB::face_left);
    EXPECT_TRUE(Deliver(p, msg_super_attacked, Extra(attacker)));
    EXPECT_EQ(p->CurrentAction(), PB::action_knocked_down);
    EXPECT_FLOAT_EQ(p->getActionReleaseTime(), p->UnderAttackDizzyTime(attacker));
    EXPECT_EQ(p->Steering(), PB::steer_force);
    EXPECT_FLOAT_EQ(p->ForceSpeed(), 500.0f);
    // The footballer is at 1200 and the attacker at 1300, so a knock-back of 100 units on the far
    // side from the attacker ends at 1100.
    EXPECT_NEAR(p->SteerTarget().x, 1100.0f, 1e-3); // 100 away from the attacker's side
    EXPECT_TRUE(p->FacesRight());
    EXPECT_EQ(red->KnockDownCount(), 1);
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_EQ(red->ControllingPlayer(), nullptr);
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(p));

    // A strike from nobody is no strike.
    EXPECT_FALSE(Deliver(p, msg_attacked, nullptr));
    // Strikes only count while the match runs.
    pitch->SetGameOff();
    EXPECT_FALSE(Deliver(p, msg_attacked, Extra(attacker)));
    EXPECT_EQ(red->KnockDownCount(), 1);
}

// Each order is delivered three times: during an action, then with the match stopped, then with
// neither in the way. The first two must be refused, and the refusal during the action must leave
// the footballer waiting, so the last delivery shows that nothing else was blocking the order.
TEST_F(AITelegrams, OrdersNeedARunningMatchAndAFinishedAction) {
    Vector2 point(900.0f, 300.0f);
    struct Case {
        int msg;
        void* extra;
        State<FieldPlayer>* expected;
    };
    const Case orders[] = {
        {msg_receive_ball, &point, AIPlayerReceiveBall::Instance()},
        {msg_move_to, &point, AIPlayerMoveTo::Instance()},
        {msg_chase_ball, nullptr, AIPlayerChasingBall::Instance()},
        {msg_follow_attacker, nullptr, AIPlayerFollowAttacker::Instance()},
    };
    for (const Case& c : orders) {
        SCOPED_TRACE(MessageToString(c.msg));
        Enter(p, AIPlayerWait::Instance());
        p->StartAction(PB::action_pass, 0.5f);
        EXPECT_FALSE(Deliver(p, c.msg, c.extra));
        EXPECT_TRUE(In<AIPlayerWait>(p));
        p->StartAction(PB::action_stand, 0.0f);
        pitch->SetGameOff();
        EXPECT_FALSE(Deliver(p, c.msg, c.extra));
        pitch->SetGameOn();
        EXPECT_TRUE(Deliver(p, c.msg, c.extra));
        EXPECT_EQ(p->GetFSM()->CurrentState(), c.expected);
        // Orders that carry a point must steer to it. The other two bring no position, so there is
        // nothing to compare.
        if (c.extra) {
            EXPECT_EQ(p->SteerTarget(), point);
        }
    }
    // Already following: no restart.
    Enter(p, AIPlayerWait::Instance());
    Enter(p, AIPlayerFollowAttacker::Instance());
    EXPECT_TRUE(Deliver(p, msg_follow_attacker));
    // A restart would have recorded the following state as its own predecessor. Waiting still
    // being the previous state shows that the second order was accepted without entering the state
    // again.
    EXPECT_EQ(p->GetFSM()->PreviousState(), AIPlayerWait::Instance());

    // msg_wait: refused only while the match runs and an action is under way.
    p->StartAction(PB::action_pass, 0.5f);
    EXPECT_FALSE(Deliver(p, msg_wait));
    pitch->SetGameOff();
    EXPECT_TRUE(Deliver(p, msg_wait));
    EXPECT_TRUE(In<AIPlayerWait>(p));
}

TEST_F(AITelegrams, GoHomeCutsTheActionShortAndRestoresTheHomeRegion) {
    // Moves the home region off its default, so the order has something to restore.
    p->SetHomeRegion(0);
    p->StartAction(PB::action_shoot, 1.0f);
    EXPECT_TRUE(Deliver(p, msg_go_home));
    EXPECT_EQ(p->HomeRegionId(), p->DefaultRegion());
    EXPECT_TRUE(p->isActionDone());
    EXPECT_EQ(p->CurrentAction(), PB::action_run);
    EXPECT_TRUE(In<AIPlayerReturnToHomeRegion>(p));
    EXPECT_EQ(p->SteerTarget(), p->HomeRegion()->Center());

    // With the match stopped it walks all the way and then waits, facing the ball.
    pitch->SetGameOff();
    // TicksUntil returns the number of ticks it ran, so a result below the limit means the
    // footballer did arrive and start waiting, and not that the loop gave up.
    const int n = TicksUntil([&] { return In<AIPlayerWait>(p); }, 60 * 20);
    EXPECT_LT(n, 60 * 20);
    EXPECT_TRUE(p->AtTarget());
}

// The request counts as handled in each case, so the return value does not tell whether a pass was
// made. The test reads that from the ball, the states and the team's roles, adding one condition
// at a time: no ball, ball but a receiver already named, and finally ball with no receiver.
TEST_F(AITelegrams, PassToMeIsAnsweredOnlyByTheHolderWhenNobodyReceives) {
    FieldPlayer* requester = RedAI(1);
    Put(requester, Vector2(1200.0f, 150.0f));

    // Not holding the ball: handled, nothing done.
    EXPECT_TRUE(Deliver(p, msg_pass_to_me, Extra(requester)));
    EXPECT_TRUE(In<AIPlayerWait>(p));

    GiveBall();
    red->SetReceiver(Controlled());
    EXPECT_TRUE(Deliver(p, msg_pass_to_me, Extra(requester)));
    EXPECT_EQ(ball->Dribbler(), p);
    red->SetReceiver(nullptr);

    // Copied before the request, because the pass is aimed at where the requester stands at that
    // moment and the later check needs that spot.
    const Vector2 at = requester->Pos();
    EXPECT_TRUE(Deliver(p, msg_pass_to_me, Extra(requester)));
    EXPECT_EQ(ball->Dribbler(), nullptr);
    EXPECT_LT(ball->Velocity().y, 0.0f); // toward the requester
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(p));
    EXPECT_EQ(p->CurrentAction(), PB::action_pass);
    EXPECT_TRUE(In<AIPlayerReceiveBall>(requester));
    EXPECT_EQ(requester->SteerTarget(), at);
    EXPECT_EQ(red->Receiver(), requester);
    EXPECT_EQ(red->ControllingPlayer(), requester);
}

// Plays the request out over time, with a real pick-up and a telegram sent through the dispatcher.
// The passer stands right beside the ball when it leaves, which makes it the likeliest one to grab
// it again.
TEST_F(AITelegrams, AnAnsweredPassReachesTheRequesterInsteadOfBeingTakenBack) {
    FieldPlayer* requester = RedAI(1);
    Put(requester, Vector2(1200.0f, 100.0f));
    ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
    Ticks(1);
    ASSERT_EQ(ball->Dribbler(), p);
    Ticks(5);
    Send(requester, p, msg_pass_to_me, Extra(requester));
    ASSERT_EQ(ball->Dribbler(), nullptr);
    bool takenBack = false;
    const int n = TicksUntil(
        [&] {
            // The condition is evaluated before each tick and once more at the end, so it sees
            // each new holder. It stops at the first one, and the flag records whether that was
            // the passer.
            takenBack = takenBack || ball->Dribbler() == p;
            return ball->Dribbler() != nullptr;
        },
        300);
    EXPECT_LT(n, 300);
    EXPECT_FALSE(takenBack);
    EXPECT_EQ(ball->Dribbler(), requester);
    // Its pass played out, the passer waits again.
    EXPECT_LT(TicksUntil([&] { return In<AIPlayerWait>(p); }, 60), 60);
}

// ---------------------------------------------------------------------------------------------
// AI states

class AIStates : public FieldPlayerFixture {};

TEST_F(AIStates, ChasingWaitsForTheCurrentActionToEnd) {
    FieldPlayer* p = RedAI(0);
    ParkOthers({p});
    Put(p, Vector2(1200.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(1600.0f, 435.0f));
    p->StartAction(PB::action_avoid_attack, 0.1f);
    Enter(p, AIPlayerChasingBall::Instance());
    // Removes any steering set on entering the state, so a pursuit seen later must have been
    // started by the state's Execute once the action was over.
    p->steeringOff();
    Ticks(1);
    EXPECT_EQ(p->Steering(), PB::steer_off);
    EXPECT_EQ(p->Pos(), Vector2(1200.0f, 435.0f));
    // The sidestep lasts 0.1 s, which is about six ticks, so seven more are enough for the chase
    // to start.
    EXPECT_LE(TicksUntil([&] { return p->Steering() == PB::steer_pursuit; }, 20), 7);
    EXPECT_EQ(p->PursuitTarget(), ball);
}

TEST_F(AIStates, DribblerDecidesAtMostOncePerPassCheckPeriod) {
    FieldPlayer* p = RedAI(0);
    ParkOthers({p});
    Put(p, Vector2(700.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(730.0f, 435.0f));
    Enter(p, AIPlayerDribblingBall::Instance());
    // A reference to the footballer's own timer, not a copy, so the loop reads its live value
    // after each tick.
    RepeatTimer& timer = p->PassCheckTimer();
    ASSERT_FLOAT_EQ(timer.period, 0.9f);
    // An expired timer makes the first decision due at once, which fixes it at tick 0 and gives
    // the later gaps a known start.
    timer.remaining = 0.0f;

    std::vector<int> decisions;
    Vector2 target = p->SteerTarget();
    for (int tick = 0; tick < 240; ++tick) {
        Ticks(1);
        ASSERT_TRUE(In<AIPlayerDribblingBall>(p)) << "tick " << tick;
        // The timer counts down at the start of a frame and a decision refills it later in the
        // same frame. It is therefore exactly full at the end of a tick just when a decision was
        // made in it, and comparing the floats for equality is sound because the refill assigns
        // the period itself.
        if (timer.remaining == timer.period) {
            decisions.push_back(tick);
        } else {
            EXPECT_EQ(p->SteerTarget(), target) << "tick " << tick; // still running to the last spot
        }
        target = p->SteerTarget();
    }
    ASSERT_GE(decisions.size(), 4u);
    EXPECT_EQ(decisions.front(), 0);
    for (size_t i = 1; i < decisions.size(); ++i) {
        // A period of 0.9 s is 54 ticks at 60 a second. One more is allowed, because repeatedly
        // subtracting a fraction may leave a tiny rest above zero on the 54th.
        EXPECT_GE(decisions[i] - decisions[i - 1], 54);
        EXPECT_LE(decisions[i] - decisions[i - 1], 55);
    }
}

TEST_F(AIStates, ADribblerTakenOverByTheUserTurnsIntoTheUsersMovingFootballer) {
    FieldPlayer* p = RedAI(0);
    ParkOthers({p});
    Put(p, Vector2(700.0f, 435.0f));
    ball->PlaceAtPosition(Vector2(730.0f, 435.0f));
    Enter(p, AIPlayerDribblingBall::Instance());
    Ticks(2);
    ASSERT_TRUE(In<AIPlayerDribblingBall>(p));
    pitch->SetControlledPlayer(p);
    Ticks(1);
    EXPECT_TRUE(In<ControlledPlayerMoving>(p));
    EXPECT_EQ(ball->Dribbler(), p);
}

// Both footballers are told to receive, so the second replaces the first as the side's receiver.
// On its next frame the first must give up and chase the ball, and in leaving its state it must
// not clear the role that now belongs to the second.
TEST_F(AIStates, AReceiverThatIsPassedOverLeavesTheNewReceiverAlone) {
    FieldPlayer* first = RedAI(0);
    FieldPlayer* second = RedAI(1);
    ParkOthers({first, second});
    Put(first, Vector2(900.0f, 200.0f));
    Put(second, Vector2(1500.0f, 600.0f));
    // The telegram carries a pointer to the position, so each one needs a named variable that is
    // still there when the telegram is delivered.
    Vector2 a = first->Pos(), b = second->Pos();
    Send(nullptr, first, msg_receive_ball, &a);
    ASSERT_TRUE(In<AIPlayerReceiveBall>(first));
    Send(nullptr, second, msg_receive_ball, &b);
    ASSERT_EQ(red->Receiver(), second);
    Ticks(1);
    EXPECT_TRUE(In<AIPlayerChasingBall>(first));
    EXPECT_EQ(red->Receiver(), second);
    EXPECT_TRUE(In<AIPlayerReceiveBall>(second));
}

// Runs one dribbling decision per trial from a fresh hold of the ball; counts the shots.
class DribblerDecisions : public FieldPlayerFixture {
  protected:
    void SetUp() override {
        FieldPlayerFixture::SetUp();
        p = RedAI(0);
        blocker = BlueField(0);
        ParkOthers({p, blocker});
    }
    // Measures how often a blocked dribbler shoots from a given distance. Each trial rebuilds the
    // same situation, expires the timer and runs the state once, so it yields exactly one decision
    // and no time passes. A shot is recognised by the footballer having moved on to wait for its
    // action to end.
    int Shots(float distanceToGoal, int trials) {
        const Vector2 goal = red->OpponentsGoal()->Center();
        const Vector2 at(goal.x - distanceToGoal, goal.y);
        int shots = 0;
        for (int i = 0; i < trials; ++i) {
            Put(p, at);
            // Right in front of the ball every shot line is covered.
            Put(blocker, at + Vector2(50.0f, 0.0f));
            // An earlier trial may have left the ball held or flying. It is freed and placed
            // again, and entering the dribbling state then takes hold of it anew.
            ball->SetDribblingPlayer(nullptr);
            ball->PlaceAtPosition(at + Vector2(20.0f, 0.0f));
            Enter(p, AIPlayerDribblingBall::Instance());
            p->PassCheckTimer().remaining = 0.0f;
            AIPlayerDribblingBall::Instance()->Execute(p);
            if (In<AIPlayerWaitActionDone>(p)) {
                EXPECT_EQ(p->CurrentAction(), PB::action_shoot);
                ++shots;
            } else {
                EXPECT_TRUE(In<AIPlayerDribblingBall>(p));
                EXPECT_EQ(ball->Dribbler(), p);
            }
        }
        return shots;
    }
    FieldPlayer* p = nullptr;
    FieldPlayer* blocker = nullptr;
};

// At one chance in two, 200 trials average 100 shots with a standard deviation of about 7. The
// limits of 70 and 130 are some four deviations away, so ordinary luck does not break the test
// while a clearly different rate does.
TEST_F(DribblerDecisions, WithinFiveHundredUnitsHalfTheDecisionsShootAnyway) {
    const int shots = Shots(400.0f, 200);
    EXPECT_GE(shots, 70);
    EXPECT_LE(shots, 130);
}

// The blocker stands in the same place as in the nearer test, 50 units ahead of the dribbler, so
// the distance alone brings the share down from half to at most 6 in 200, or 3 %.
TEST_F(DribblerDecisions, FartherOutABlockedDribblerAlmostNeverShoots) {
    EXPECT_LE(Shots(600.0f, 200), 6);
}

// The dribbler has every reason to pass: an opponent 65 units away and a mate in the open. Seven
// steps of 0.1 s bring the hold to 0.7 s with no pass, and 0.15 s more makes 0.85 s, past the
// limit, where the next decision must pass.
TEST_F(AIStates, DribblerNeverPassesWithinItsFirstPointEightSeconds) {
    FieldPlayer* p = RedAI(0);
    FieldPlayer* mate = RedAI(1);
    FieldPlayer* threat = BlueField(0);
    ParkOthers({p, mate, threat});
    Put(p, Vector2(1000.0f, 435.0f));
    Put(mate, Vector2(1000.0f, 100.0f));
    Put(threat, Vector2(1000.0f, 500.0f));
    ball->PlaceAtPosition(Vector2(1030.0f, 435.0f));
    Enter(p, AIPlayerDribblingBall::Instance());
    ASSERT_TRUE(p->isThreatened());

    auto decide = [&] {
        // The timer is expired before each decision, so the period between checks cannot be what
        // holds the pass back.
        p->PassCheckTimer().remaining = 0.0f;
        AIPlayerDribblingBall::Instance()->Execute(p);
    };
    for (int i = 0; i < 7; ++i) {
        ball->Update(0.1f); // the ball counts how long it has been held
        decide();
        ASSERT_TRUE(In<AIPlayerDribblingBall>(p)) << "held " << ball->DribbleTime();
        EXPECT_EQ(ball->Dribbler(), p);
    }
    ball->Update(0.15f);
    ASSERT_GT(ball->DribbleTime(), 0.8f);
    decide();
    EXPECT_TRUE(In<AIPlayerWaitActionDone>(p));
    EXPECT_EQ(p->CurrentAction(), PB::action_pass);
    EXPECT_EQ(ball->Dribbler(), nullptr);
    ASSERT_NE(red->Receiver(), nullptr);
    EXPECT_NE(red->Receiver(), p);
}

// A red holder that stands still with the ball, and a blue footballer set on it.
class HolderAndHunter : public FieldPlayerFixture {
  protected:
    void SetUp() override {
        FieldPlayerFixture::SetUp();
        holder = Controlled();
        hunter = BlueField(0);
        ParkOthers({holder, hunter});
        Put(holder, Vector2(1500.0f, 435.0f));
        Put(hunter, Vector2(1650.0f, 435.0f));
        ball->PlaceAtPosition(Vector2(1530.0f, 435.0f));
        // One tick lets the holder pick the ball up by itself from 30 units away, which also gives
        // its side control. The hunter starts 150 units from it.
        Ticks(1);
        ASSERT_EQ(ball->Dribbler(), holder);
    }
    // Whether the holder was struck within `ticks`.
    bool Struck(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            Ticks(1);
            const PB::player_action a = holder->CurrentAction();
            if (a == PB::action_knocked_down || a == PB::action_avoid_attack || a == PB::action_dodge)
                return true;
            if (red->KnockDownCount() > 0)
                return true;
        }
        return false;
    }
    FieldPlayer* holder = nullptr;
    FieldPlayer* hunter = nullptr;
};

// Watches the marker for 15 rounds of 60 ticks. Proving that something does not happen is
// worthless if it never could, so the test also demands that the marker came within 100 units
// (10000 squared) at the end of at least one round.
TEST_F(HolderAndHunter, AMarkerNeverStrikesHoweverLongItStaysClose) {
    hunter->SetFocusTarget(holder);
    Enter(hunter, AIPlayerFocusOpponent::Instance());
    bool close = false;
    for (int i = 0; i < 15; ++i) {
        EXPECT_FALSE(Struck(60));
        close = close || Vec2DDistanceSq(hunter->Pos(), holder->Pos()) < 10000.0f;
        ASSERT_TRUE(In<AIPlayerFocusOpponent>(hunter));
    }
    EXPECT_TRUE(close) << "the marker came within striking range at some point";
    EXPECT_EQ(ball->Dribbler(), holder);
}

TEST_F(HolderAndHunter, AChaserStrikesTheCarrier) {
    Enter(hunter, AIPlayerChasingBall::Instance());
    // Uses the same 900 ticks as the marker test, so the two differ in the hunter's state and not
    // in the time it was given.
    EXPECT_TRUE(Struck(60 * 15));
}

TEST_F(HolderAndHunter, MarkingNobodyGoesBackToWaiting) {
    hunter->SetFocusTarget(nullptr);
    Enter(hunter, AIPlayerFocusOpponent::Instance());
    Ticks(1);
    EXPECT_TRUE(In<AIPlayerWait>(hunter));
    EXPECT_EQ(hunter->Steering(), PB::steer_off);
}

class Supporter : public FieldPlayerFixture {
  protected:
    void SetUp() override {
        FieldPlayerFixture::SetUp();
        holder = Controlled();
        s = RedAI(0);
        ParkOthers({holder, s});
        Put(holder, Vector2(1200.0f, 435.0f));
        ball->PlaceAtPosition(Vector2(1230.0f, 435.0f));
        Ticks(1);
        ASSERT_EQ(red->ControllingPlayer(), holder);
        // Placed after the tick that gave the holder the ball, well away from it, so the supporter
        // has real ground to cover once it is told to help.
        Put(s, Vector2(700.0f, 200.0f));
    }
    FieldPlayer* holder = nullptr;
    FieldPlayer* s = nullptr;
};

TEST_F(Supporter, RunsAt412AndAHalfWhateverItsAttributes) {
    red->SetSupportingPlayer(s);
    EXPECT_TRUE(Deliver(s, msg_support_attacker));
    ASSERT_TRUE(In<AIPlayerSupportAttacker>(s));
    const Vector2 spot = red->GetSupportSpot();
    EXPECT_EQ(s->SteerTarget(), spot);
    const Vector2 before = s->Pos();
    // The step measured below is only a full one if the spot is farther away than a single tick's
    // run of about 7 units.
    ASSERT_GT(Vec2DDistance(before, spot), 20.0f);
    Ticks(1);
    EXPECT_DOUBLE_EQ(s->MaxSpeed(), 412.5);
    EXPECT_NEAR(Vec2DDistance(before, s->Pos()), 412.5f * kDt, 1e-2);
    // The footballer's own support speed has to differ from 412.5, or the test could not tell the
    // fixed speed from the attribute.
    EXPECT_NE(s->SpeedRunToSupport(), 412.5f);
}

TEST_F(Supporter, KeepsItsTargetWhenItsSideLosesTheBall) {
    EXPECT_TRUE(Deliver(s, msg_support_attacker));
    Ticks(3);
    const Vector2 target = s->SteerTarget();
    // Guards the comparison below: without a controlling player the support spot is the zero
    // vector, so a target that was already zero would hide a wrong overwrite.
    ASSERT_NE(target, Vector2());

    red->ClearControllingPlayer();
    ASSERT_EQ(red->GetSupportSpot(), Vector2());
    Ticks(1);
    EXPECT_EQ(s->SteerTarget(), target);
    EXPECT_TRUE(In<AIPlayerSupportAttacker>(s));

    // Told to support while nobody holds the ball: it keeps what it had instead of the corner.
    Enter(s, AIPlayerWait::Instance());
    // Gives the footballer a known target before the order, so that keeping it can be told apart
    // from being sent to the empty support spot.
    s->arrive(Vector2(800.0f, 300.0f));
    EXPECT_TRUE(Deliver(s, msg_support_attacker));
    EXPECT_TRUE(In<AIPlayerSupportAttacker>(s));
    EXPECT_EQ(s->SteerTarget(), Vector2(800.0f, 300.0f));
    Ticks(30);
    EXPECT_LT(Vec2DDistance(s->Pos(), Vector2(800.0f, 300.0f)), 18.0f);
}

// Leaves the supporting state twice. The first time the footballer holds the role and must give it
// up. The second time the role has already passed to a mate, and clearing it blindly would take it
// from the wrong player.
TEST_F(Supporter, LeavingClearsOnlyItsOwnRole) {
    EXPECT_TRUE(Deliver(s, msg_support_attacker));
    red->SetSupportingPlayer(s);
    Enter(s, AIPlayerWait::Instance());
    EXPECT_EQ(red->SupportingPlayer(), nullptr);

    EXPECT_TRUE(Deliver(s, msg_support_attacker));
    FieldPlayer* other = RedAI(1);
    red->SetSupportingPlayer(other);
    Enter(s, AIPlayerWait::Instance());
    EXPECT_EQ(red->SupportingPlayer(), other);
}

} // namespace
