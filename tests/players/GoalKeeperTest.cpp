/*
 * Drives the goalkeeper through tending, saving, being knocked down, holding, passing and going
 * home, on a fully built pitch with the match running. A test arranges players and ball by hand,
 * lets the keeper act through Update, Step or a message, then reads the outcome from three places
 * that must agree: the keeper's state machine and action, the ball's dribbler, and the pitch's
 * flag for a held ball. Hold is the shortcut into possession for the tests that begin with the
 * ball in hand. Time moves only when a test advances it, so waits are counted in ticks, and cases
 * that would disturb one another build a fresh world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "harness/TestWorld.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "players/GoalKeeper.h"
#include "players/GoalKeeperStates.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

using PB = PlayerBase;

// Serves both as the step given to Update and as the factor that turns tick counts into seconds;
// 594 ticks make 9.9 s, so one tick is a sixtieth of a second.
constexpr float kTick = SoccerPitch::kTickSeconds;

// A real pitch with both sides and the match running. Only the keeper under test is updated, so
// everyone else stands where the test puts them.
struct KeeperWorld {
    // The number of red field players has to be in the game settings before Build() creates the
    // pitch. The pointers are fetched after that, and the players are spread out last because
    // Field needs the finished teams.
    explicit KeeperWorld(long seed = 9, int redFieldPlayers = 3) : world(seed) {
        world.game.red_field_players = redFieldPlayers;
        pitch = &world.Build();
        pitch->SetGameOn();
        ball = pitch->Ball();
        red = pitch->RedTeam();
        blue = pitch->BlueTeam();
        // The goal lines lie at x 0 and x 3420, so x 1710 is halfway and leaves the ball out of
        // reach of both keepers until a test moves it.
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
        // Field players stand in the middle, far from both keepers horizontally and apart from
        // each other, so nobody threatens anybody.
        float y = 60.0f;
        // The height is not reset between the teams, so no two players share a spot: with three
        // red players they stand at 60, 200 and 340, and the first blue one at 480.
        for (SoccerTeam* t : {red, blue}) {
            for (FieldPlayer* p : Field(t)) {
                Put(p, Vector2(1710.0f, y));
                y += 140.0f;
            }
        }
    }

    // Keeps the order of Members(), so at(0) picks the same player on repeated calls. The vector
    // only borrows the players and does not own them.
    static std::vector<FieldPlayer*> Field(const SoccerTeam* t) {
        std::vector<FieldPlayer*> out;
        for (PlayerBase* p : t->Members())
            if (auto* fp = dynamic_cast<FieldPlayer*>(p))
                out.push_back(fp);
        return out;
    }
    // Returns the first goalkeeper among the members, or null if the team has none. Only the first
    // test checks for null; the others use the result directly.
    static GoalKeeper* Keeper(const SoccerTeam* t) {
        for (PlayerBase* p : t->Members())
            if (auto* k = dynamic_cast<GoalKeeper*>(p))
                return k;
        return nullptr;
    }
    // Compares against the state's shared instance, so S must be a state class that offers
    // Instance().
    template <class S> static bool In(const GoalKeeper* k) { return k->GetFSM()->IsInState(*S::Instance()); }
    // The keeper holds the ball and starts putting it back in play.
    void Hold(GoalKeeper* k) {
        // Dribbler, ball position and pitch flag are set before the state change, so that the
        // state is entered with possession already complete. The ball lies 60 units ahead on the
        // side the keeper faces, +60 in x for one facing right and -60 for the other.
        ball->SetDribblingPlayer(k);
        ball->PlaceAtPosition(k->Pos() + Vector2(k->FacesRight() ? 60.0f : -60.0f, -10.0f));
        pitch->SetGoalKeeperHasBall(true);
        k->GetFSM()->ChangeState(AIKeeperPutBallBackInPlay::Instance());
    }
    // Ball and keeper advance together, as in a tick, without the rest of the world.
    void Step(GoalKeeper* k, float dt = kTick) {
        // The ball moves first, so the keeper reacts to where the ball is in this tick and not to
        // where it was in the last one.
        ball->Update(dt);
        k->Update(dt);
    }

    // Holds the simulation itself; the pointers below are borrowed from the pitch it builds and
    // are filled in by the constructor.
    TestWorld world;
    SoccerPitch* pitch = nullptr;
    SoccerBall* ball = nullptr;
    SoccerTeam* red = nullptr;
    SoccerTeam* blue = nullptr;
};

// Fire kick by a shooter's roll: shoots until the roll turns the shot into a fire ball.
bool MakeFireBall(SoccerBall* ball, PlayerBase* shooter) {
    // The roll is random, so it is repeated, but at most 200 times: if no fire ball comes up, the
    // function returns false instead of looping forever. A ball that already is a fire ball is not
    // shot again.
    for (int i = 0; i < 200 && !ball->IsFireKick(); ++i)
        ball->Shoot(shooter, Vector2(-1.0f, 0.0f));
    return ball->IsFireKick();
}

TEST(GoalKeeper, StartsTendingTheGoalAndAlwaysLooksTowardTheOpponents) {
    KeeperWorld w;
    GoalKeeper* rk = KeeperWorld::Keeper(w.red);
    GoalKeeper* bk = KeeperWorld::Keeper(w.blue);
    ASSERT_NE(rk, nullptr);
    ASSERT_NE(bk, nullptr);
    EXPECT_TRUE(KeeperWorld::In<AIKeeperTendGoal>(rk));
    EXPECT_EQ(rk->GetFSM()->PreviousState(), AIKeeperTendGoal::Instance());
    EXPECT_EQ(rk->GetFSM()->GlobalState(), GlobalKeeperState::Instance());
    EXPECT_EQ(rk->Role(), PB::role_goal_keeper);
    EXPECT_EQ(rk->Steering(), PB::steer_interpose);
    EXPECT_EQ(rk->InterposeA(), w.ball);

    // Both ways of turning, by a fixed direction and by a point to look at, are tried with the
    // wrong side. The facing must survive both, for red to the right and for blue to the left.
    rk->SetFaceTo(PB::face_left);
    rk->SetFaceTo(rk->Pos() + Vector2(-100.0f, 0.0f));
    EXPECT_EQ(rk->Face(), PB::face_right);
    bk->SetFaceTo(PB::face_right);
    bk->SetFaceTo(bk->Pos() + Vector2(100.0f, 0.0f));
    EXPECT_EQ(bk->Face(), PB::face_left);

    // A ball behind and to the left: the keeper walks back toward it but keeps facing right.
    w.ball->PlaceAtPosition(rk->Pos() + Vector2(-200.0f, 300.0f));
    const Vector2 before = rk->Pos();
    rk->Update(kTick);
    EXPECT_EQ(rk->PrevPos(), before);
    EXPECT_NE(rk->Pos(), before);
    EXPECT_EQ(rk->Face(), PB::face_right);
    const Vector2 look = rk->LookAt();
    // Computed from the position after the step, so the check also fixes the order inside Update:
    // the gaze has to be taken once the keeper has moved, or it would be off by more than the
    // tolerance.
    const Vector2 expected = (w.ball->Pos() - rk->Pos()).Normalized();
    EXPECT_NEAR(look.x, expected.x, 1e-6f);
    EXPECT_NEAR(look.y, expected.y, 1e-6f);
    // While a keeper holds the ball the gaze is not refreshed.
    w.pitch->SetGoalKeeperHasBall(true);
    // The ball jumps to the other side of the keeper, so a refreshed gaze would point right and
    // differ clearly from the stored one.
    w.ball->PlaceAtPosition(rk->Pos() + Vector2(300.0f, 0.0f));
    rk->Update(kTick);
    EXPECT_EQ(rk->LookAt(), look);
}

TEST(GoalKeeper, TendsHalfwayToTheBallButNeverMoreThan150FromTheGoalCentre) {
    KeeperWorld w;
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    const Vector2 centre = w.red->HomeGoal()->Center();
    struct Case {
        Vector2 ball;
        Vector2 expected;
    };
    // The expected spot is half the way from the goal centre to the ball, capped at 150. A ball
    // 200 away gives 100, one 1000 away would give 500 and is cut to 150, and one 240 away to the
    // side gives 120, still under the cap.
    const Case cases[] = {
        {centre + Vector2(200.0f, 0.0f), centre + Vector2(100.0f, 0.0f)},
        {centre + Vector2(1000.0f, 0.0f), centre + Vector2(150.0f, 0.0f)},
        {centre + Vector2(0.0f, 240.0f), centre + Vector2(0.0f, 120.0f)},
    };
    Put(k, centre);
    for (const Case& c : cases) {
        w.ball->PlaceAtPosition(c.ball);
        // Ten seconds of ticks let the steering settle within a hundredth of a unit. The keeper is
        // not put back between cases, so each one starts where the previous one ended.
        for (int i = 0; i < 600; ++i)
            k->Update(kTick);
        EXPECT_NEAR(k->Pos().x, c.expected.x, 1e-2f);
        EXPECT_NEAR(k->Pos().y, c.expected.y, 1e-2f);
        EXPECT_TRUE(KeeperWorld::In<AIKeeperTendGoal>(k));
    }
}

TEST(GoalKeeper, OpponentDribblingIntoReachLosesTheBallWithoutARoll) {
    KeeperWorld w;
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    FieldPlayer* carrier = KeeperWorld::Field(w.blue).at(0);
    const Vector2 kp = k->Pos();
    // The ball lies between the two, 58 units from the keeper, while the carrier himself is 80
    // away. Team control and dribbler are both set, so possession really has to change hands.
    Put(carrier, kp + Vector2(80.0f, 0.0f));
    w.blue->SetControllingPlayer(carrier);
    w.ball->SetDribblingPlayer(carrier);
    w.ball->PlaceAtPosition(kp + Vector2(58.0f, 0.0f));
    // Nobody has kicked this ball: a shot roll would say the keeper missed.
    ASSERT_EQ(w.ball->LastKicker(), nullptr);

    k->Update(kTick);
    EXPECT_EQ(w.ball->Dribbler(), k);
    EXPECT_TRUE(w.pitch->GoalKeeperHasBall());
    EXPECT_EQ(k->CurrentAction(), PB::action_save);
    EXPECT_EQ(k->Steering(), PB::steer_off);
    EXPECT_TRUE(KeeperWorld::In<AIKeeperWaitActionDone>(k));

    // After the save it takes possession for its side and calls a mate forward.
    int ticks = 0;
    // The save takes effect in a single update, but team control is checked only after the action
    // has run out. The limit of 120 ticks, two seconds, makes a keeper stuck in the waiting state
    // fail the test rather than hang it.
    while (!KeeperWorld::In<AIKeeperPutBallBackInPlay>(k) && ticks < 120) {
        w.Step(k);
        ++ticks;
    }
    // 0.7 s is 42 ticks; two ticks of slack cover the state changes at either end.
    EXPECT_NEAR(ticks * kTick, 0.7f, 2 * kTick);
    EXPECT_EQ(w.red->ControllingPlayer(), k);
    EXPECT_FALSE(w.blue->InControl());
    EXPECT_TRUE(w.pitch->IsControlEnabled()); // the user's own keeper holds it
    EXPECT_EQ(k->CurrentAction(), PB::action_stand);
}

TEST(GoalKeeper, FireBallOrSkillKickKnocksTheKeeperDownAndLosesItsPower) {
    for (bool skill : {false, true}) {
        SCOPED_TRACE(skill ? "skill kick" : "fire ball");
        KeeperWorld w;
        GoalKeeper* k = KeeperWorld::Keeper(w.red);
        FieldPlayer* shooter = KeeperWorld::Field(w.blue).at(0);
        if (skill)
            w.ball->SkillKick(shooter, Vector2(-1.0f, 0.0f), 100.0f, 19.0);
        else
            ASSERT_TRUE(MakeFireBall(w.ball, shooter));
        // Moved only after the kick, because the kick is what gives the ball its power. The power
        // has to last through this move, or the keeper would simply catch the ball.
        w.ball->PlaceAtPosition(k->Pos() + Vector2(40.0f, 0.0f));

        k->Update(kTick);
        EXPECT_EQ(k->CurrentAction(), PB::action_knocked_down);
        EXPECT_FLOAT_EQ(k->getActionReleaseTime(), 2.0f);
        EXPECT_EQ(k->Steering(), PB::steer_off);
        EXPECT_TRUE(KeeperWorld::In<AIKeeperWaitActionDone>(k));
        EXPECT_FALSE(w.ball->IsFireKick());
        EXPECT_FALSE(w.ball->IsSkillKick());
        EXPECT_EQ(w.ball->Dribbler(), nullptr);
        EXPECT_FALSE(w.pitch->GoalKeeperHasBall());

        // Once up again it tends the goal; it never held the ball.
        w.ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
        // The knock-down lasts 2 s, which is 120 ticks, so 125 leave a few spare for getting back
        // to tending. The ball was moved away first so that there is nothing to catch on rising.
        for (int i = 0; i < 125; ++i)
            k->Update(kTick);
        EXPECT_TRUE(KeeperWorld::In<AIKeeperTendGoal>(k));
    }
}

TEST(GoalKeeper, RearInterposeTargetStaysOnTheGoalMouth) {
    KeeperWorld w;
    GoalKeeper* rk = KeeperWorld::Keeper(w.red);
    GoalKeeper* bk = KeeperWorld::Keeper(w.blue);
    FieldPlayer* carrier = KeeperWorld::Field(w.blue).at(0);
    const float h = static_cast<float>(w.pitch->PlayingArea()->Height());
    // The expected heights below are plain numbers that hold only for a goal centred at 485, whose
    // mouth runs from 340 to 630. This stops the test early if the pitch layout changes.
    ASSERT_EQ(w.red->HomeGoal()->Center().y, 485.0f);
    struct Case {
        float ballY;
        bool dribbled;
        float expectedY;
    };
    // A free ball's height is clamped to the mouth, so 850 becomes 630, 10 becomes 340 and 500
    // stays. A dribbled ball is scaled instead, 340 + 290 * y / h, so half the pitch height gives
    // 340 + 145 = 485.
    const Case cases[] = {
        {850.0f, false, 630.0f}, // far above the mouth: its upper end
        {10.0f, false, 340.0f},  {500.0f, false, 500.0f},
        {630.0f, false, 630.0f}, {0.0f, true, 340.0f}, // a carrier's height is mapped onto the mouth
        {h, true, 630.0f},       {h / 2.0f, true, 485.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball y " << c.ballY << (c.dribbled ? " dribbled" : " free"));
        w.ball->SetDribblingPlayer(c.dribbled ? carrier : nullptr);
        w.ball->PlaceAtPosition(Vector2(300.0f, c.ballY));
        // The x of the target is the keeper's own goal line, whatever the ball's x. The carrier is
        // a blue player for both keepers, so the scaling must not depend on which side has the
        // ball.
        const Vector2 r = rk->GetRearInterposeTarget();
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_NEAR(r.y, c.expectedY, 1e-3f);
        const Vector2 b = bk->GetRearInterposeTarget();
        EXPECT_EQ(b.x, 3420.0f);
        EXPECT_NEAR(b.y, c.expectedY, 1e-3f);
    }

    w.ball->SetDribblingPlayer(nullptr);
    w.ball->PlaceAtPosition(Vector2(300.0f, 485.0f));
    // With the ball level with the goal centre the target is (0, 485), so the keeper's x is the
    // whole distance. 615 still counts as near enough and 616 does not.
    Put(rk, Vector2(615.0f, 485.0f));
    EXPECT_FALSE(rk->TooFarFromGoalMouth());
    Put(rk, Vector2(616.0f, 485.0f));
    EXPECT_TRUE(rk->TooFarFromGoalMouth());
}

TEST(GoalKeeper, AttacksSaberAndLavaDoNothing) {
    KeeperWorld w;
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    FieldPlayer* attacker = KeeperWorld::Field(w.blue).at(0);
    const Vector2 kp = k->Pos();
    Put(attacker, kp + Vector2(30.0f, 0.0f)); // close: the keeper keeps holding
    w.Hold(k);
    // Sets a known action after the hold has begun, so that a reaction to one of the messages
    // would show as a change from standing.
    k->StartAction(PB::action_stand);
    Vector2 lavaAt = kp;

    struct Case {
        int msg;
        void* extra;
    };
    // The extra info travels as a void pointer, and a cast back from void does not adjust the
    // address. The attacker is therefore converted to PlayerBase first, the type a receiver can
    // then safely name. The lava case points at a local, which outlives the loop.
    const Case cases[] = {
        {msg_attacked, static_cast<PlayerBase*>(attacker)},
        {msg_super_attacked, static_cast<PlayerBase*>(attacker)},
        {msg_saber_slash, static_cast<PlayerBase*>(attacker)},
        {msg_lava_burst, &lavaAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MessageToString(c.msg));
        // Each message is delivered twice: directly, to see from the return value that it is not
        // handled, and through the dispatcher, to see that the normal route has no effect either.
        EXPECT_FALSE(k->HandleMessage(Telegram(0.0, attacker->ID(), k->ID(), c.msg, c.extra)));
        MessageDispatcher::Instance()->DispatchMsg(0.0, attacker->ID(), k->ID(), c.msg, c.extra);
        k->Update(kTick);
        EXPECT_EQ(k->Pos(), kp);
        EXPECT_EQ(k->CurrentAction(), PB::action_stand);
        EXPECT_TRUE(KeeperWorld::In<AIKeeperPutBallBackInPlay>(k));
        EXPECT_EQ(w.ball->Dribbler(), k);
        EXPECT_TRUE(w.pitch->GoalKeeperHasBall());
        EXPECT_EQ(w.red->KnockDownCount(), 0);
    }
}

TEST(GoalKeeper, ItemHitsDropTheBallAndGiveTheControlsBack) {
    // Handled and drops are separate because a message can be accepted without costing the ball: a
    // shielded hit and the helpful items return true, yet possession stays. Only the tutorial
    // effect and kind 0 are refused.
    struct Case {
        int kind;
        bool shielded;
        bool handled;
        bool drops;
    };
    const Case cases[] = {
        {item_effect_knock_down, false, true, true},
        {item_effect_shuriken, false, true, true},
        {item_effect_lightning, false, true, true},
        {item_effect_ice_bomb, false, true, true},
        {item_effect_knock_down, true, true, false},
        {item_effect_lightning, true, true, false},
        {item_effect_fly_shoes, false, true, false},
        {item_effect_shield, false, true, false},
        {item_effect_lianqiu, false, true, false},
        {item_effect_tutorial, false, false, false},
        {0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.shielded ? " shielded" : ""));
        KeeperWorld w;
        GoalKeeper* k = KeeperWorld::Keeper(w.blue); // the opposing keeper: holding locks the user out
        w.Hold(k);
        ASSERT_FALSE(w.pitch->IsControlEnabled());
        if (c.shielded)
            k->SetBuffer(PB::buff_shield, 5.0f);

        EXPECT_EQ(k->HandleMessage(Telegram(0.0, -1, k->ID(), msg_item_effect, IntToExtraInfo(c.kind))), c.handled);
        // Dribbler, pitch flag, user control and keeper state have to change together. If one
        // lagged behind, the ball could be free while the controls were still locked.
        EXPECT_EQ(w.ball->Dribbler() == nullptr, c.drops);
        EXPECT_EQ(w.pitch->GoalKeeperHasBall(), !c.drops);
        EXPECT_EQ(w.pitch->IsControlEnabled(), c.drops);
        EXPECT_EQ(KeeperWorld::In<AIKeeperWaitActionDone>(k), c.drops);
        if (!c.drops)
            continue;
        EXPECT_EQ(w.blue->ControllingPlayer(), nullptr);
        EXPECT_EQ(k->Steering(), PB::steer_off);
        switch (c.kind) {
        case item_effect_lightning:
            EXPECT_EQ(k->CurrentAction(), PB::action_struck_by_lightning);
            break;
        case item_effect_ice_bomb:
            EXPECT_EQ(k->CurrentAction(), PB::action_frozen);
            EXPECT_FLOAT_EQ(k->BufferTime(PB::buff_frozen), 5.0f);
            break;
        // A knock-down item and a shuriken both end here, and either of the two hit actions is
        // accepted.
        default:
            EXPECT_TRUE(k->CurrentAction() == PB::action_hit_a || k->CurrentAction() == PB::action_hit_b);
        }
    }

    // Buffs from items, and a hit already running is not restarted.
    KeeperWorld w;
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    EXPECT_TRUE(k->HandleMessage(Telegram(0.0, -1, k->ID(), msg_item_effect, IntToExtraInfo(item_effect_lianqiu))));
    EXPECT_FLOAT_EQ(k->BufferTime(PB::buff_lianqiu), 5.0f);
    // A hit with 0.4 s left is already running. The shuriken is still reported as handled, but the
    // action and its remaining time must stay as they are, so repeated hits cannot stretch the
    // stun.
    k->StartAction(PB::action_hit_b, 0.4f);
    EXPECT_TRUE(k->HandleMessage(Telegram(0.0, -1, k->ID(), msg_item_effect, IntToExtraInfo(item_effect_shuriken))));
    EXPECT_EQ(k->CurrentAction(), PB::action_hit_b);
    EXPECT_FLOAT_EQ(k->getActionReleaseTime(), 0.4f);
    // Nothing of the kind while the match is stopped.
    w.pitch->SetGameOff();
    EXPECT_FALSE(k->HandleMessage(Telegram(0.0, -1, k->ID(), msg_item_effect, IntToExtraInfo(item_effect_shield))));
    EXPECT_FALSE(k->HasBuffer(PB::buff_shield));
}

TEST(GoalKeeper, TutorialRulesDecideWhetherTheKeeperReacts) {
    enum Ball { kDribbled, kFire };
    enum Outcome { kIgnores, kCatches, kKnockedDown };
    // One row is a tutorial setting, the keeper's side, the kind of ball and the result. The
    // opponents are the side without the keeper. A fire ball that ends in a catch shows the
    // tutorial rule overriding the usual knock-down.
    struct Case {
        bool mode;
        int id;
        int step;
        bool redKeeper;
        Ball ball;
        Outcome outcome;
    };
    const Case cases[] = {
        {true, 100, tutorial_step_none, true, kDribbled, kIgnores},
        {true, 100, tutorial_step_none, true, kFire, kIgnores},
        {true, 101, tutorial_step_skill_wait_ball, false, kDribbled, kIgnores},
        {true, 101, tutorial_step_pass_swipe, true, kFire, kIgnores},
        {false, 100, tutorial_step_none, true, kDribbled, kCatches}, // a stale id outside tutorial mode means nothing
        {false, 101, tutorial_step_none, true, kFire, kKnockedDown},
        {true, 102, tutorial_step_boost_cinematic, false, kFire,
         kCatches}, // blue takes every ball before the last stretch
        {true, 102, tutorial_step_boost_cinematic, true, kFire, kKnockedDown},
        {true, 102, tutorial_step_play_27s, true, kFire, kCatches}, // red takes every ball from then on
        {true, 102, tutorial_step_play_27s, false, kFire, kKnockedDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " id " << c.id << " step " << c.step
                                        << (c.redKeeper ? " red" : " blue") << " ball " << c.ball);
        KeeperWorld w;
        GoalKeeper* k = KeeperWorld::Keeper(c.redKeeper ? w.red : w.blue);
        SoccerTeam* opponents = c.redKeeper ? w.blue : w.red;
        FieldPlayer* other = KeeperWorld::Field(opponents).at(0);
        if (c.ball == kFire) {
            ASSERT_TRUE(MakeFireBall(w.ball, other));
        } else {
            Put(other, k->Pos() + Vector2(0.0f, 70.0f));
            opponents->SetControllingPlayer(other);
            w.ball->SetDribblingPlayer(other);
        }
        // Placed last, since the shots or the dribbling set up above come first; 40 units from the
        // keeper is within reach for both kinds of ball.
        w.ball->PlaceAtPosition(k->Pos() + Vector2(0.0f, 40.0f));
        // Written only now, so the build and the shots run under the default settings and just the
        // following update sees the tutorial.
        w.world.game.tutorial_mode = c.mode;
        w.world.game.tutorial_id = c.id;
        w.world.game.tutorial_step = c.step;

        k->Update(kTick);
        switch (c.outcome) {
        case kIgnores:
            EXPECT_TRUE(KeeperWorld::In<AIKeeperTendGoal>(k));
            // Ignoring means leaving the ball exactly as it was: the opponent keeps dribbling, or
            // the fire ball keeps its power with nobody holding it.
            EXPECT_EQ(w.ball->Dribbler(), c.ball == kDribbled ? other : nullptr);
            EXPECT_EQ(w.ball->IsFireKick(), c.ball == kFire);
            EXPECT_FALSE(w.pitch->GoalKeeperHasBall());
            break;
        case kCatches:
            EXPECT_EQ(w.ball->Dribbler(), k);
            EXPECT_EQ(k->CurrentAction(), PB::action_save);
            EXPECT_TRUE(w.pitch->GoalKeeperHasBall());
            break;
        case kKnockedDown:
            EXPECT_EQ(w.ball->Dribbler(), nullptr);
            EXPECT_EQ(k->CurrentAction(), PB::action_knocked_down);
            EXPECT_FALSE(w.ball->IsFireKick());
            break;
        }
    }
}

TEST(GoalKeeper, HoldsWhileOpponentsAreNearAndPassesOnlyToAnUnthreatenedReceiver) {
    // With a single red field player there is just one possible receiver, so moving one opponent
    // decides whether the pass can happen.
    KeeperWorld w(9, 1); // red: the keeper and one field player
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    FieldPlayer* mate = KeeperWorld::Field(w.red).at(0);
    std::vector<FieldPlayer*> opp = KeeperWorld::Field(w.blue);
    const Vector2 kp = k->Pos();
    const Vector2 receiverAt = kp + Vector2(1400.0f, 0.0f);
    Put(mate, receiverAt);
    Put(opp[0], kp + Vector2(1100.0f, 300.0f)); // within 1200 horizontally
    Put(opp[1], Vector2(2600.0f, 150.0f));
    Put(opp[2], Vector2(2600.0f, 750.0f));
    w.Hold(k);
    EXPECT_EQ(w.red->ControllingPlayer(), k);

    for (int i = 0; i < 30; ++i) {
        // Takes the opponent out of its homeward state before each step. Finding it there again
        // afterwards shows that the order was given in this very tick and not left over from an
        // earlier one.
        opp[1]->GetFSM()->ChangeState(AIPlayerWait::Instance());
        w.Step(k);
        ASSERT_EQ(w.ball->Dribbler(), k);
        ASSERT_TRUE(KeeperWorld::In<AIKeeperPutBallBackInPlay>(k));
        // Every frame the opponents are told to go home again.
        ASSERT_TRUE(opp[1]->GetFSM()->IsInState(*AIPlayerReturnToHomeRegion::Instance()));
    }

    // Out of range now, but an opponent stands next to the receiver.
    Put(opp[0], receiverAt + Vector2(100.0f, 0.0f));
    ASSERT_TRUE(mate->isThreatened());
    for (int i = 0; i < 30; ++i) {
        w.Step(k);
        ASSERT_EQ(w.ball->Dribbler(), k);
    }

    // Still beyond 1200 from the keeper, and now far enough from the receiver. Both conditions are
    // met, and a single step must be enough to release the ball.
    Put(opp[0], receiverAt + Vector2(300.0f, 200.0f));
    ASSERT_FALSE(mate->isThreatened());
    w.Step(k);
    EXPECT_EQ(w.ball->Dribbler(), nullptr);
    EXPECT_FALSE(w.pitch->GoalKeeperHasBall());
    EXPECT_TRUE(w.pitch->IsControlEnabled());
    EXPECT_EQ(k->CurrentAction(), PB::action_pass);
    EXPECT_TRUE(KeeperWorld::In<AIKeeperWaitActionDone>(k));
    EXPECT_GT(w.ball->Velocity().x, 0.0f);
    // The receiver was told where the ball goes.
    EXPECT_EQ(mate->Steering(), PB::steer_arrive);
}

TEST(GoalKeeper, TheUsersKeeperWaitsForASwipeThenPassesByItselfAfterTenSeconds) {
    KeeperWorld w(9, 1);
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    FieldPlayer* mate = KeeperWorld::Field(w.red).at(0);
    Put(mate, k->Pos() + Vector2(500.0f, 0.0f));
    // Shifted from x 1710 to 2510, away from the keeper and the mate, so that opponents are no
    // reason to hold the ball and only the wait for the user is measured.
    for (FieldPlayer* o : KeeperWorld::Field(w.blue))
        Put(o, o->Pos() + Vector2(800.0f, 0.0f));
    // The keeper is made the user's player before the hold begins, so the state is entered under
    // user control.
    w.pitch->SetControlledPlayer(k);
    w.Hold(k);

    for (int i = 0; i < 594; ++i) { // 9.9 s
        w.Step(k);
        ASSERT_EQ(w.ball->Dribbler(), k);
    }
    // Allows ten more ticks, up to 604 or about 10.07 s, which places the pass between 9.9 and
    // 10.07 s. The loop ends with the first tick that frees the ball, so the checks see the keeper
    // in mid-pass.
    for (int i = 0; i < 10 && w.ball->Dribbler() == k; ++i)
        w.Step(k);
    EXPECT_EQ(w.ball->Dribbler(), nullptr);
    EXPECT_EQ(k->CurrentAction(), PB::action_pass);
    EXPECT_FALSE(w.pitch->GoalKeeperHasBall());
}

TEST(GoalKeeper, SwipeCommandsPassOrKickTheHeldBall) {
    // Three of these commands must release the ball. A pass without a receiver and a shot without
    // possession must be refused and change nothing.
    enum Command { kPassToMate, kPassToNobody, kKickZero, kShootUp, kNotHolding };
    for (Command cmd : {kPassToMate, kPassToNobody, kKickZero, kShootUp, kNotHolding}) {
        SCOPED_TRACE(testing::Message() << "command " << cmd);
        KeeperWorld w;
        GoalKeeper* k = KeeperWorld::Keeper(w.red);
        FieldPlayer* mate = nullptr;
        for (FieldPlayer* p : KeeperWorld::Field(w.red))
            if (!mate && p->isAIControlled())
                mate = p;
        ASSERT_NE(mate, nullptr);
        const Vector2 mateAt = k->Pos() + Vector2(600.0f, 100.0f);
        Put(mate, mateAt);
        if (cmd != kNotHolding)
            w.Hold(k);
        // Registered as supporter so that the kick into space has an entry to clear; otherwise the
        // null check further down would prove little.
        w.red->SetSupportingPlayer(k);

        // The messages carry the addresses of these locals, so they have to live until
        // HandleMessage returns. The upward vector has length 3, so a direction need not arrive
        // normalized.
        Vector2 zero;
        Vector2 up(0.0f, 3.0f);
        bool handled = false;
        switch (cmd) {
        case kPassToMate:
            handled = k->HandleMessage(
                Telegram(0.0, k->ID(), k->ID(), msg_ctrl_pass_to_member, static_cast<PlayerBase*>(mate)));
            break;
        case kPassToNobody:
            handled = k->HandleMessage(Telegram(0.0, k->ID(), k->ID(), msg_ctrl_pass_to_member, nullptr));
            break;
        case kKickZero:
            handled = k->HandleMessage(Telegram(0.0, k->ID(), k->ID(), msg_ctrl_kick_to_space, &zero));
            break;
        case kShootUp:
        case kNotHolding:
            handled = k->HandleMessage(Telegram(0.0, k->ID(), k->ID(), msg_ctrl_shoot, &up));
            break;
        }
        const bool passes = cmd == kPassToMate || cmd == kKickZero || cmd == kShootUp;
        EXPECT_EQ(handled, passes);
        if (!passes) {
            // Without a hold nobody ever had the ball, so there is no dribbler; after a pass to
            // nobody the keeper still has it.
            EXPECT_EQ(w.ball->Dribbler(), cmd == kNotHolding ? nullptr : k);
            continue;
        }
        EXPECT_EQ(w.ball->Dribbler(), nullptr);
        EXPECT_FALSE(w.pitch->GoalKeeperHasBall());
        EXPECT_TRUE(w.pitch->IsControlEnabled());
        EXPECT_EQ(k->CurrentAction(), PB::action_pass);
        EXPECT_TRUE(KeeperWorld::In<AIKeeperWaitActionDone>(k));
        const Vector2 v = w.ball->Velocity();
        switch (cmd) {
        case kPassToMate: {
            const Vector2 toMate = (mateAt - k->Pos()).Normalized();
            // A dot product of unit vectors above 0.99 means the ball leaves within about 8
            // degrees of the line to the mate. The mate's steering target must match his spot
            // exactly.
            EXPECT_GT(v.Normalized().Dot(toMate), 0.99f);
            EXPECT_EQ(mate->SteerTarget(), mateAt);
            break;
        }
        case kKickZero: // no direction: straight along +x
            EXPECT_GT(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_EQ(w.red->ControllingPlayer(), nullptr);
            EXPECT_EQ(w.red->SupportingPlayer(), nullptr);
            break;
        // Only the upward shot gets here, since the refused commands have already left through the
        // continue.
        default:
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_GT(v.y, 0.0f);
            EXPECT_EQ(w.red->ControllingPlayer(), nullptr);
        }
    }
}

TEST(GoalKeeper, GoesHomeAfterAGoalAndStaysUntilPlayResumes) {
    KeeperWorld w;
    GoalKeeper* k = KeeperWorld::Keeper(w.red);
    // Changes the home region beforehand, so that the go-home message is what has to bring back
    // the default one.
    k->SetHomeRegion(13);
    EXPECT_TRUE(k->HandleMessage(Telegram(0.0, -1, k->ID(), msg_go_home, nullptr)));
    EXPECT_EQ(k->HomeRegionId(), k->DefaultRegion());
    EXPECT_TRUE(KeeperWorld::In<AIKeeperReturnHome>(k));

    Put(k, k->HomeRegion()->Center() + Vector2(200.0f, 0.0f));
    // Entered again after the keeper was moved, so the walk home starts from the new place, 200
    // units from the centre.
    k->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
    w.pitch->GetFSM()->ChangeState(PitchMatchScored::Instance());
    // Covering the 182 units down to the 18 limit at 250 a second takes about 0.73 s, so two
    // seconds leave plenty of time in which a keeper that failed to stop would overshoot.
    for (int i = 0; i < 120; ++i)
        k->Update(kTick);
    // It stops as soon as it is within 18 units of the centre.
    EXPECT_LT(Vec2DDistance(k->Pos(), k->HomeRegion()->Center()), 18.0f);
    // One tick covers about 4.2 units at that speed, so the first position inside the limit is at
    // least about 13.8 from the centre. Anything closer would mean that it kept walking.
    EXPECT_GT(Vec2DDistance(k->Pos(), k->HomeRegion()->Center()), 18.0f - 250.0f * kTick);
    EXPECT_EQ(k->Steering(), PB::steer_off);
    EXPECT_EQ(k->CurrentAction(), PB::action_stand);
    EXPECT_TRUE(KeeperWorld::In<AIKeeperReturnHome>(k));

    // Arriving home was not enough to leave the state while the pitch was in its scored state; the
    // change of pitch state releases the keeper on its next update.
    w.pitch->GetFSM()->ChangeState(PitchMatchPrepareForKickOff::Instance());
    k->Update(kTick);
    EXPECT_TRUE(KeeperWorld::In<AIKeeperTendGoal>(k));
}

} // namespace
