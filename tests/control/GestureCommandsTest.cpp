// The gesture rules: what each tap, double tap and line sends, whoever makes it.
#include <gtest/gtest.h>

#include <vector>

#include "control/Gesture.h"
#include "control/GestureCommands.h"
#include "harness/TestWorld.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/TutorialSteps.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

// Keeps a copy of each gesture in the order reported, for the tests to look at afterwards.
struct Recorder : GestureObserver {
    std::vector<Gesture> seen;
    void OnGesture(const Gesture& g) override { seen.push_back(g); }
};

// A running match with red's first field player steered and everyone else far away.
struct GestureWorld {
    // Members are built in this order, and it matters: pitch is set from w.Build(), and commands
    // is made from *pitch.
    TestWorld w;
    SoccerPitch* pitch;
    GestureCommands commands;
    PlayerBase* c;
    PlayerBase* mate;
    PlayerBase* opponent;

    // With `idle` the match runs but both team brains stay in their kick-off state, so nobody
    // but the user's footballer moves unless told to.
    explicit GestureWorld(bool idle = false) : w(5), pitch(&w.Build()), commands(*pitch) {
        if (idle)
            pitch->SetGameOn();
        else
            StartPitchMatch(*pitch);
        auto red = FieldPlayers(pitch->RedTeam());
        auto blue = FieldPlayers(pitch->BlueTeam());
        c = red[0];
        mate = red[1];
        opponent = blue[0];
        // Lines everyone up along y 60 at x 200, 600, 1000 and so on, clear of the spot used for
        // c. This has to come before the Put of c, since the loop moves c too.
        float x = 200.0f;
        for (SoccerTeam* t : {pitch->RedTeam(), pitch->BlueTeam()})
            for (PlayerBase* p : t->Members()) {
                Put(p, Vector2(x, 60.0f));
                x += 400.0f;
            }
        Put(c, Vector2(1500, 435));
        pitch->Ball()->PlaceAtPosition(Vector2(1500, 800));
        pitch->SetControlledPlayer(c);
    }
    // Makes c the team's controlling player and the ball's dribbler, then sets the ball 30 in
    // front. The place is taken from where c stands now, so move c first.
    void GiveBall() {
        c->Team()->SetControllingPlayer(c);
        pitch->Ball()->SetDribblingPlayer(c);
        pitch->Ball()->PlaceAtPosition(c->Pos() + Vector2(30, 0));
    }
};

TEST(GestureCommands, TapsAttackOpponentsAndMoveEverywhereElse) {
    struct Case {
        const char* what;
        int touched; // 0 none, 1 opponent, 2 team-mate, 3 opposing keeper
        bool doubleTap;
        int msg;
    };
    const Case cases[] = {
        {"open ground", 0, false, msg_ctrl_move_to},
        {"an opponent", 1, false, msg_ctrl_attack_player},
        {"an opponent, twice", 1, true, msg_ctrl_rush_attack_player},
        {"a team-mate moves, never passes", 2, false, msg_ctrl_move_to},
        {"a keeper has no touch box", 3, false, msg_ctrl_move_to},
    };
    for (const Case& k : cases) {
        GestureWorld g;
        // Indexed by Case::touched, so the order must match the numbers explained there. The
        // tapped point is the same in each row, which leaves the footballer touched and the double
        // tap to decide.
        PlayerBase* touched[] = {nullptr, g.opponent, g.mate, g.pitch->BlueTeam()->GoalKeeper()};
        EXPECT_EQ(g.commands.Tap(Vector2(1700, 500), touched[k.touched], k.doubleTap), k.msg) << k.what;
    }
}

TEST(GestureCommands, ADoubleTapRushesOnlyWhileTheRushIsReadyAndSpendsIt) {
    {
        GestureWorld g;
        // A time of 0 leaves the rush not ready. The chance is read after this call, so the check
        // sees just what the tap changes.
        g.pitch->setSkillEnabled(SoccerPitch::skill_rush, 0.0f);
        const float chance = g.pitch->SkillChance(SoccerPitch::skill_rush);
        EXPECT_EQ(g.commands.Tap(Vector2(1700, 500), nullptr, true), msg_ctrl_move_to);
        EXPECT_EQ(g.pitch->SkillChance(SoccerPitch::skill_rush), chance) << "the tables stay as they were";
    }
    {
        GestureWorld g;
        g.pitch->setSkillEnabled(SoccerPitch::skill_rush, 1.5f);
        // A rush that is sent uses the skill up: it is no longer enabled, its chance falls to 0
        // and the run-fast buff starts.
        EXPECT_EQ(g.commands.Tap(Vector2(1700, 500), nullptr, true), msg_ctrl_rush_to);
        EXPECT_FALSE(g.pitch->isSkillEnabled(SoccerPitch::skill_rush));
        EXPECT_EQ(g.pitch->SkillChance(SoccerPitch::skill_rush), 0.0f);
        EXPECT_TRUE(g.c->HasBuffer(PlayerBase::buff_run_fast));
    }
    // The pick-up lesson decides by its own switch, whatever the skill says.
    for (bool allowed : {false, true}) {
        GestureWorld g;
        g.w.game.tutorial_mode = true;
        g.w.game.tutorial_step = tutorial_step_pick_up_items;
        g.w.game.tutorial_rush_allowed = allowed;
        // The skill is ready in both rounds, so the lesson's switch alone makes the difference. A
        // rush sent in this lesson does not spend the skill, as the last check shows.
        g.pitch->setSkillEnabled(SoccerPitch::skill_rush, 1.5f);
        EXPECT_EQ(g.commands.Tap(Vector2(1700, 500), nullptr, true), allowed ? msg_ctrl_rush_to : msg_ctrl_move_to);
        EXPECT_TRUE(g.pitch->isSkillEnabled(SoccerPitch::skill_rush));
    }
}

TEST(GestureCommands, LinesPassShootOrKickWithTheBall) {
    struct Case {
        const char* what;
        Vector2 mateAt;
        Vector2 dir;
        int msg;
    };
    // With c at (1500, 435), the first mate's point works out at (1900, 435), straight along (1,
    // 0). For the shot, a slope of 0.02 over the 1920 to the goal line at x 3420 climbs about 38,
    // which stays within the mouth. A mate at (1500, 60) is off the lines drawn in the other rows.
    const Case cases[] = {
        // The mate's marker point is 30 above its feet, so aim there.
        {"toward a team-mate", Vector2(1900, 405), Vector2(1, 0), msg_ctrl_pass_to_member},
        {"through the goal mouth", Vector2(1500, 60), Vector2(1, 0.02f), msg_ctrl_shoot},
        {"into space", Vector2(1500, 60), Vector2(0.3f, 1), msg_ctrl_kick_to_space},
        {"straight across is never a shot", Vector2(1500, 60), Vector2(0, 1), msg_ctrl_kick_to_space},
        {"a point drawn is a line to the right", Vector2(1900, 405), Vector2(0, 0), msg_ctrl_pass_to_member},
    };
    for (const Case& k : cases) {
        GestureWorld g;
        Put(g.mate, k.mateAt);
        g.GiveBall();
        EXPECT_EQ(g.commands.Line(k.dir), k.msg) << k.what;
    }
}

TEST(GestureCommands, LinesWithoutTheBallHitWithinReachAndDashOtherwise) {
    // The opponent's feet are placed 30 lower so that its marker point is level with c. That puts
    // them about 95 and 124 away, on either side of the reach of 100.
    for (float gap : {90.0f, 120.0f}) {
        GestureWorld g;
        Put(g.opponent, g.c->Pos() + Vector2(gap, -30));
        EXPECT_EQ(g.commands.Line(Vector2(1, 0)), gap <= 100.0f ? msg_ctrl_hit_opponent : msg_ctrl_dash_attack) << gap;
    }
    // The attack lesson moves on at the user's first line without the ball.
    GestureWorld g;
    g.w.game.tutorial_mode = true;
    g.w.game.tutorial_step = tutorial_step_attack_wait;
    g.commands.Line(Vector2(1, 0));
    EXPECT_EQ(g.w.game.tutorial_step, tutorial_step_attack_swiped);
}

TEST(GestureCommands, SwitchedOffOrWithoutAFootballerNothingIsSentButEverythingIsSeen) {
    GestureWorld g;
    Recorder rec;
    g.commands.SetObserver(&rec);
    g.commands.SetTapsEnabled(false);
    EXPECT_EQ(g.commands.Tap(Vector2(1, 2), g.opponent, false), GestureCommands::kNoCommand);
    EXPECT_EQ(g.commands.Line(Vector2(1, 0)), msg_ctrl_dash_attack) << "lines are a switch of their own";
    g.commands.SetLinesEnabled(false);
    EXPECT_EQ(g.commands.Line(Vector2(1, 0)), GestureCommands::kNoCommand);
    g.commands.SetTapsEnabled(true);
    g.commands.SetLinesEnabled(true);
    // Both switches are on again, so the missing footballer is the one reason left for sending
    // nothing.
    g.pitch->SetControlledPlayer(nullptr);
    EXPECT_EQ(g.commands.Tap(Vector2(1, 2), nullptr, true), GestureCommands::kNoCommand);
    // Four gestures were made and one was sent, the dash; the two refused by a switch and the one
    // without a footballer do not count.
    EXPECT_EQ(g.commands.CommandsSent(), 1);

    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[0].kind, Gesture::Kind::tap);
    EXPECT_EQ(FootballerAt(*g.pitch, rec.seen[0].footballer), g.opponent);
    EXPECT_EQ(rec.seen[1].kind, Gesture::Kind::line);
    EXPECT_EQ(rec.seen[3].kind, Gesture::Kind::double_tap);
    EXPECT_EQ(rec.seen[3].footballer, -1);
}

TEST(GestureCommands, AGivenGestureActsLikeTheCallItRecords) {
    GestureWorld g;
    Recorder rec;
    g.commands.SetObserver(&rec);
    g.commands.Tap(Vector2(1700, 500), g.opponent, true);
    // A second world, where pointers into g would be of no use; the recorded index finds the
    // matching opponent among h's own footballers.
    GestureWorld h;
    EXPECT_EQ(h.commands.Give(rec.seen.at(0)), msg_ctrl_rush_attack_player);
    EXPECT_EQ(FootballerIndex(*h.pitch, FootballerAt(*h.pitch, rec.seen[0].footballer)), rec.seen[0].footballer);
    // Valid indices run from 0 to the count less one; just outside them, on either side, the
    // answer is null.
    EXPECT_EQ(FootballerAt(*h.pitch, FootballerCount(*h.pitch)), nullptr);
    EXPECT_EQ(FootballerAt(*h.pitch, -1), nullptr);
}

// Taps beyond the touch lines or goal lines send the footballer to the nearest ground it can
// stand on, and it gets there and stops.
TEST(GestureCommands, TapsAtTheEdgesAndCornersEndInWaiting) {
    const Vector2 taps[] = {{-80, 435}, {3500, 435}, {1700, -80}, {1700, 950},  // the four edges
                            {-80, -80}, {3500, -80}, {-80, 950},  {3500, 950},  // the four corners
                            {0, 435},   {3420, 435}, {1700, 0},   {1700, 870}}; // on the lines
    for (Vector2 tap : taps) {
        GestureWorld g(true);
        auto* c = dynamic_cast<FieldPlayer*>(g.c);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(g.commands.Tap(tap, nullptr, false), msg_ctrl_move_to);
        // Read straight after the tap, the target must already lie inside the bounds: a tap at
        // (-80, -80) may not leave that point as the goal of the run.
        const Vector2 target = c->SteerTarget();
        EXPECT_TRUE(g.pitch->PlayerBounds().Contains(target)) << tap.x << "," << tap.y;
        int ticks = 0;
        // At 60 ticks a second this allows 12 seconds. The loop also ends when they run out, so
        // the state is checked again after it.
        while (ticks < 60 * 12 && !c->GetFSM()->IsInState(*ControlledPlayerWait::Instance())) {
            g.pitch->Tick();
            ++ticks;
        }
        EXPECT_TRUE(c->GetFSM()->IsInState(*ControlledPlayerWait::Instance()))
            << tap.x << "," << tap.y << " still " << c->GetNameOfCurrentState() << " at " << c->Pos().x << ","
            << c->Pos().y;
        // Waiting by itself does not prove arrival, as the footballer could have stopped on the
        // way; it must also be within 18 of the target.
        EXPECT_LT(Vec2DDistance(c->Pos(), target), 18.0f) << tap.x << "," << tap.y;
    }
}

// The second tap of a double tap reaches the footballer first as a single tap: the attack must
// carry on through it and end in a strike.
TEST(GestureCommands, AnAttackSurvivesASecondTapAndADoubleTap) {
    struct Case {
        const char* what;
        std::vector<bool> taps; // double or not, one gesture every few frames
    };
    const Case cases[] = {
        {"one tap", {false}},
        {"tapped again", {false, false}},
        {"a double tap", {false, true}},
    };
    for (const Case& k : cases) {
        GestureWorld g(true);
        auto* c = dynamic_cast<FieldPlayer*>(g.c);
        g.pitch->setSkillEnabled(SoccerPitch::skill_rush, 2.0f);
        // About 510 away, so c still has ground to cover when the second tap comes, ten ticks
        // after the first.
        Put(g.opponent, g.c->Pos() + Vector2(500, 100));
        for (bool twice : k.taps) {
            g.commands.Tap(g.opponent->Pos(), g.opponent, twice);
            for (int i = 0; i < 10; ++i)
                g.pitch->Tick();
            EXPECT_TRUE(c->GetFSM()->IsInState(*ControlledPlayerAttackPlayer::Instance())) << k.what;
            EXPECT_EQ(c->AttackTarget(), g.opponent) << k.what;
        }
        int ticks = 0;
        // Gives up after 300 ticks, five seconds, so an attack that is lost fails the test and
        // does not hang it.
        while (ticks < 60 * 5 && c->CurrentAction() != PlayerBase::action_attack) {
            g.pitch->Tick();
            ++ticks;
        }
        EXPECT_EQ(c->CurrentAction(), PlayerBase::action_attack) << k.what << ": never struck";
        // Looked at right after the tick in which the strike began. A dodge counts as well as a
        // fall, for the strike was made either way.
        const PlayerBase::player_action hit = g.opponent->CurrentAction();
        EXPECT_TRUE(hit == PlayerBase::action_knocked_down || hit == PlayerBase::action_avoid_attack) << k.what;
        // True for the double tap row alone, the one row that asks for a rush.
        if (k.taps.back()) {
            EXPECT_TRUE(c->HasBuffer(PlayerBase::buff_run_fast)) << k.what << ": the rush runs to the strike";
        }
    }
}

} // namespace
