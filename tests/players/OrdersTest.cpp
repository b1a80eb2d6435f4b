// The user's orders and the hurts of strikes and blasts survive whatever state the footballer is
// in: each takes it into its state and moves it at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/TestWorld.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

using PB = PlayerBase;

std::vector<FieldPlayer*> FieldsOf(const SoccerTeam* t) {
    std::vector<FieldPlayer*> out;
    for (PlayerBase* p : t->Members())
        if (auto* fp = dynamic_cast<FieldPlayer*>(p))
            out.push_back(fp);
    return out;
}

// A running match with idle team brains (both sides stay in their kick-off state), every field
// player parked along the top touch line and the user's footballer in mid-pitch. One per case.
struct World {
    TestWorld w{7};
    SoccerPitch* pitch;
    SoccerBall* ball;
    SoccerTeam* red;
    SoccerTeam* blue;
    FieldPlayer* c;

    World() : pitch(&w.Build()), ball(pitch->Ball()), red(pitch->RedTeam()), blue(pitch->BlueTeam()) {
        pitch->SetGameOn();
        c = dynamic_cast<FieldPlayer*>(pitch->ControlledPlayer());
        float x = 150.0f;
        for (SoccerTeam* t : {red, blue})
            for (FieldPlayer* p : FieldsOf(t)) {
                Put(p, Vector2(x, 845.0f));
                x += 520.0f;
            }
        ball->PlaceAtPosition(Vector2(1710.0f, 40.0f));
        Put(c, kStart);
    }
    FieldPlayer* BlueField(size_t i) const { return FieldsOf(blue).at(i); }
    FieldPlayer* RedAI(size_t i) const {
        std::vector<FieldPlayer*> ai;
        for (FieldPlayer* p : FieldsOf(red))
            if (p != c)
                ai.push_back(p);
        return ai.at(i);
    }
    static void Send(const PlayerBase* from, const PlayerBase* to, int msg, void* extra = nullptr) {
        MessageDispatcher::Instance()->DispatchMsg(0, from ? from->ID() : -1, to->ID(), msg, extra);
    }
    static void Order(FieldPlayer* p, int msg, void* extra = nullptr) { Send(p, p, msg, extra); }
    static void Enter(FieldPlayer* p, State<FieldPlayer>* s) { p->GetFSM()->ChangeState(s); }
    static void* Extra(PlayerBase* p) { return static_cast<void*>(p); }
    void Ticks(int n) { w.Ticks(n); }

    static constexpr Vector2 kStart{1200.0f, 435.0f};
};

// The states a footballer the user steers can be in when an order comes.
struct Start {
    const char* name;
    std::function<FieldPlayer*(World&)> enter; // puts a footballer in the state, returns it
};

// The orders, with the state each names and where it sends the footballer.
struct OrderCase {
    const char* name;
    int msg;
    const State<FieldPlayer>* state;
};

TEST(Orders, EveryOrderFromEveryStateTakesItsStateAndMovesAtOnce) {
    // Where the order sends it: a point, the opponent standing there, or the ball lying there (the
    // receiver runs to the ball, and only while no team-mate is nearer to it).
    const Vector2 goal(1700.0f, 300.0f);
    const std::vector<Start> starts = {
        {"waiting",
         [](World& t) {
             World::Enter(t.c, ControlledPlayerWait::Instance());
             return t.c;
         }},
        {"moving",
         [](World& t) {
             Vector2 to(600.0f, 200.0f);
             World::Order(t.c, msg_ctrl_move_to, &to);
             return t.c;
         }},
        {"attacking",
         [](World& t) {
             Put(t.BlueField(1), Vector2(600.0f, 200.0f));
             World::Order(t.c, msg_ctrl_attack_player, World::Extra(t.BlueField(1)));
             return t.c;
         }},
        {"chasing",
         [](World& t) {
             t.ball->PlaceAtPosition(Vector2(800.0f, 300.0f));
             World::Enter(t.c, ControlledPlayerChasingBall::Instance());
             return t.c;
         }},
        {"receiving",
         [](World& t) {
             t.ball->PlaceAtPosition(Vector2(800.0f, 300.0f));
             Vector2 to(800.0f, 300.0f);
             World::Order(t.c, msg_receive_ball, &to);
             return t.c;
         }},
        {"an AI state after an auto-switch",
         [](World& t) {
             FieldPlayer* mate = t.RedAI(0);
             Put(mate, World::kStart);
             t.red->SetSupportingPlayer(mate);
             World::Enter(mate, AIPlayerSupportAttacker::Instance());
             mate->arrive(Vector2(600.0f, 200.0f));
             t.pitch->SetControlledPlayer(mate);
             return mate;
         }},
    };
    const std::vector<OrderCase> orders = {
        {"move", msg_ctrl_move_to, ControlledPlayerMoving::Instance()},
        {"rush", msg_ctrl_rush_to, ControlledPlayerMoving::Instance()},
        {"attack", msg_ctrl_attack_player, ControlledPlayerAttackPlayer::Instance()},
        {"rush attack", msg_ctrl_rush_attack_player, ControlledPlayerAttackPlayer::Instance()},
        {"dash", msg_ctrl_dash_attack, ControlledPlayerSupperAttack::Instance()},
        {"dodge", msg_ctrl_dodge_to, ControlledPlayerDodge::Instance()},
        {"pass to it", msg_receive_ball, ControlledPlayerReceiveBall::Instance()},
    };
    for (const Start& start : starts) {
        for (const OrderCase& order : orders) {
            SetLogSink(nullptr);
            World t;
            FieldPlayer* p = start.enter(t);
            t.Ticks(20);
            ASSERT_TRUE(p->isActionDone()) << start.name;
            Vector2 point = goal;
            Vector2 dir = (goal - p->Pos()).Normalized();
            void* extra = &point;
            if (order.msg == msg_ctrl_attack_player || order.msg == msg_ctrl_rush_attack_player) {
                FieldPlayer* opponent = t.BlueField(0);
                Put(opponent, goal);
                extra = World::Extra(opponent);
            } else if (order.msg == msg_ctrl_dash_attack)
                extra = &dir;
            else if (order.msg == msg_receive_ball)
                t.ball->PlaceAtPosition(goal); // the receiver runs to the ball
            const float before = Vec2DDistance(p->Pos(), goal);
            World::Order(p, order.msg, extra);
            const std::string what = std::string(order.name) + " while " + start.name;
            EXPECT_STREQ(p->GetFSM()->CurrentState()->Name(), order.state->Name()) << what;
            t.Ticks(1);
            EXPECT_NE(p->Steering(), PB::steer_off) << what;
            t.Ticks(59);
            EXPECT_LT(Vec2DDistance(p->Pos(), goal), before - 150.0f) << what << ": it ran on the spot";
        }
    }
}

// A knock-back pushes the victim 30 (a tackle) or 100 units (a dash); a saber blast or the lava
// blows it out to 440 or 170 units from the centre. Whatever it was doing.
TEST(Orders, HurtsMoveTheVictimFromEveryState) {
    struct Victim {
        const char* name;
        std::function<void(World&, FieldPlayer*)> enter;
    };
    const std::vector<Victim> victims = {
        {"waiting", [](World&, FieldPlayer* v) { World::Enter(v, AIPlayerWait::Instance()); }},
        {"chasing",
         [](World& t, FieldPlayer* v) {
             t.ball->PlaceAtPosition(Vector2(2600.0f, 800.0f));
             World::Enter(v, AIPlayerChasingBall::Instance());
         }},
        {"marking",
         [](World& t, FieldPlayer* v) {
             v->SetFocusTarget(t.RedAI(1));
             Put(t.RedAI(1), Vector2(2300.0f, 600.0f));
             World::Enter(v, AIPlayerFocusOpponent::Instance());
         }},
        {"following",
         [](World& t, FieldPlayer* v) {
             t.blue->SetControllingPlayer(t.BlueField(2));
             World::Enter(v, AIPlayerFollowAttacker::Instance());
         }},
        {"going home", [](World&, FieldPlayer* v) { World::Send(nullptr, v, msg_go_home); }},
        {"receiving",
         [](World& t, FieldPlayer* v) {
             Vector2 to(2600.0f, 800.0f);
             t.ball->PlaceAtPosition(to);
             World::Send(nullptr, v, msg_receive_ball, &to);
         }},
    };
    struct Hurt {
        const char* name;
        float distance; // from the victim's start (knock-backs) or the blast centre (push-aways)
        bool fromCentre;
    };
    const Hurt hurts[] = {
        {"tackle", 30.0f, false},
        {"dash", 100.0f, false},
        {"saber", 440.0f, true},
        {"lava", 170.0f, true},
    };
    const Vector2 at(2000.0f, 435.0f);
    for (const Victim& victim : victims) {
        for (const Hurt& hurt : hurts) {
            SetLogSink(nullptr);
            World t;
            FieldPlayer* v = t.BlueField(0);
            Put(v, at);
            victim.enter(t, v);
            t.Ticks(5);
            Put(v, at);
            const std::string what = std::string(hurt.name) + " while " + victim.name;
            // The striker stands 50 units to the left, so the victim goes right.
            FieldPlayer* striker = t.c;
            Put(striker, at - Vector2(50.0f, 0.0f));
            Vector2 lava = at - Vector2(50.0f, 0.0f);
            if (std::string(hurt.name) == "tackle") {
                // The roll may fail (a sidestep); strike until it lands.
                for (int i = 0; i < 50 && v->CurrentAction() != PB::action_knocked_down; ++i)
                    World::Send(striker, v, msg_attacked, World::Extra(striker));
                ASSERT_EQ(v->CurrentAction(), PB::action_knocked_down) << what;
            } else if (std::string(hurt.name) == "dash") {
                World::Send(striker, v, msg_super_attacked, World::Extra(striker));
            } else if (std::string(hurt.name) == "saber") {
                World::Send(striker, v, msg_saber_slash, World::Extra(striker));
            } else {
                World::Send(striker, v, msg_lava_burst, &lava);
            }
            const Vector2 start = v->Pos();
            t.Ticks(90);
            const float moved =
                hurt.fromCentre ? Vec2DDistance(v->Pos(), striker->Pos()) : Vec2DDistance(v->Pos(), start);
            EXPECT_NEAR(moved, hurt.distance, 1.0f) << what;
            EXPECT_GT(v->Pos().x, start.x) << what << ": away from the striker";
        }
    }
}

} // namespace
