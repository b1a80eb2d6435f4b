// Two people, one match: blue's controlled footballer takes the same gestures, states, auto-switch
// and rush chance as red's, mirrored about the halfway line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/AutoSwitch.h"
#include "control/Gesture.h"
#include "control/GestureCommands.h"
#include "harness/TestWorld.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "players/GoalKeeperStates.h"
#include "players/PlayerBase.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

using Side = SoccerPitch::side;
// Both values also index the two-slot counter in the rush test, so they have to stay 0 and 1.
constexpr Side kRed = SoccerPitch::kRed;
constexpr Side kBlue = SoccerPitch::kBlue;

// The mirrored positions are right only while this equals the length of the pitch that is built. A
// quarter of it is 855, where blue's wider switching margin begins.
constexpr float kWidth = 3420.0f; // the default pitch, goal line to goal line

// Applied twice it gives the point back: x 1000 becomes 2420 and then 1000 again. It is meant for
// places only; a direction put through it would gain the pitch's length, which is why VersusWorld
// has a separate Dir.
Vector2 Mirror(Vector2 p) {
    return Vector2(kWidth - p.x, p.y);
}

const char* StateName(const FieldPlayer* p) {
    return p->GetFSM()->CurrentState()->Name();
}

// A versus match with both team brains idle (they stay in their kick-off state, so nobody moves
// unless told to), everyone parked along the top touch line. `mirrored` builds the mirror image:
// what red has in one, blue has in the other, reflected about the halfway line.
struct VersusWorld {
    // Declared before the gesture commands, so it is destroyed after them and the pitch they refer
    // to outlives them.
    TestWorld w{9};
    SoccerPitch* pitch = nullptr;
    Side side;
    GestureCommands* commands = nullptr;
    std::unique_ptr<GestureCommands> own;
    FieldPlayer* c = nullptr; // the ordered footballer
    PlayerBase* mate = nullptr;
    PlayerBase* opponent = nullptr;

    explicit VersusWorld(Side who) : side(who) {
        // The versus setting is made before Build, so the pitch is built with a person on each
        // side.
        w.game.prepareVersus();
        pitch = &w.Build();
        pitch->SetGameOn();
        own = std::make_unique<GestureCommands>(*pitch, who);
        commands = own.get();
        SoccerTeam* mine = who == kRed ? pitch->RedTeam() : pitch->BlueTeam();
        SoccerTeam* theirs = mine->Opponents();
        auto f = FieldPlayers(mine);
        c = dynamic_cast<FieldPlayer*>(f[0]);
        mate = f[1];
        opponent = FieldPlayers(theirs)[0];
        // Parked in red's frame (x along red's attack), placed in this world's frame.
        float x = 150.0f;
        // One running x covers both teams, own side first, so a footballer and his counterpart in
        // the other world get mirrored spots. With four a side the row goes from 150 to 150 + 7 *
        // 420 = 3090, still on the pitch.
        for (SoccerTeam* t : {mine, theirs})
            for (PlayerBase* p : t->Members()) {
                Put(p, At(Vector2(x, 845.0f)));
                x += 420.0f;
            }
        // Near the opposite touch line from the parked row and about 780 from the ordered
        // footballer, so he has the ball only in the cases that call GiveBall.
        pitch->Ball()->PlaceAtPosition(At(Vector2(1700.0f, 60.0f)));
        pitch->SetControlledPlayer(who, c);
        // The waiting state is set by hand, so each case begins from the same state whatever the
        // build left him in.
        c->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
        Put(c, At(Vector2(1000.0f, 400.0f)));
    }
    // A point given in red's frame, in this world.
    Vector2 At(Vector2 p) const { return side == kRed ? p : Mirror(p); }
    // A direction only has its x sign turned; y is the same in both frames.
    Vector2 Dir(Vector2 d) const { return side == kRed ? d : Vector2(-d.x, d.y); }
    // The ball is laid 30 ahead of the footballer's present place, toward the goal he attacks. A
    // case that moves him has to do so before calling this, or the ball stays behind at the old
    // spot.
    void GiveBall() {
        c->Team()->SetControllingPlayer(c);
        pitch->Ball()->SetDribblingPlayer(c);
        pitch->Ball()->PlaceAtPosition(c->Pos() + Dir(Vector2(30.0f, 0.0f)));
    }
    int Index(const PlayerBase* p) const { return FootballerIndex(*pitch, p); }
};

// One order, as red's person gives it in red's frame; blue's is the same order mirrored.
struct MirrorCase {
    const char* name;
    std::function<void(VersusWorld&)> setUp; // before the order: places, ball, windows
    // The result is compared between the two worlds, so a gesture that is refused on one side only
    // shows up before any tick is run.
    std::function<int(VersusWorld&)> give;   // gives the gesture; returns the message sent
    int ticks;
};

// Each case is played in two separate worlds with the same seed, once by red and once by blue, and
// the results are compared after reflecting red's. The case names say what is expected, but only
// the symmetry and the fact that an order was sent are checked.
TEST(Versus, TheSameOrderFromMirroredPositionsEndsInMirroredStates) {
    const std::vector<MirrorCase> cases = {
        {"a tap moves", [](VersusWorld&) {},
         [](VersusWorld& v) {
             return v.commands->Tap(v.At({1400, 250}), nullptr, false);
         },
         20},
        {"a tap straight down the pitch turns the same way", [](VersusWorld&) {},
         [](VersusWorld& v) {
             // The target has the same x as the footballer, so the order itself gives no left or
             // right to face. The two must still end up facing opposite ways.
             return v.commands->Tap(v.At({1000, 150}), nullptr, false);
         },
         20},
        {"and arrives", [](VersusWorld&) {},
         [](VersusWorld& v) {
             // The same tap as the first case with 150 ticks in place of 20: the way is about 427
             // units long, and here the end of the move is compared too.
             return v.commands->Tap(v.At({1400, 250}), nullptr, false);
         },
         150},
        {"a double tap with the rush up rushes",
         [](VersusWorld& v) { v.pitch->setSkillEnabled(SoccerPitch::skill_rush, 2.0f, v.side); },
         [](VersusWorld& v) {
             // The last argument marks the double tap. The rush window was opened by hand in the
             // set-up, so the case does not wait on the rush chance.
             return v.commands->Tap(v.At({1600, 600}), nullptr, true);
         },
         30},
        {"a tap on an opponent runs at him and strikes",
         [](VersusWorld& v) {
             Put(v.opponent, v.At({1300, 420}));
         },
         [](VersusWorld& v) { return v.commands->Tap(v.opponent->Pos(), v.opponent, false); }, 40},
        {"a line at an opponent in reach hits",
         [](VersusWorld& v) {
             Put(v.opponent, v.At({1070, 390}));
         },
         [](VersusWorld& v) {
             // The opponent's feet are at (1070, 390), so his marker point, 30 further in y, is at
             // (1070, 420). Seen from the footballer's feet at (1000, 400) that is exactly (70,
             // 20).
             return v.commands->Line(v.Dir({70, 20}));
         },
         10},
        {"a line without the ball dashes", [](VersusWorld&) {},
         [](VersusWorld& v) {
             return v.commands->Line(v.Dir({1.0f, 0.3f}));
         },
         30},
        {"a line with the ball at the goal shoots",
         [](VersusWorld& v) {
             // He is moved first because GiveBall places the ball from where he stands.
             Put(v.c, v.At({2000, 480}));
             v.GiveBall();
         },
         [](VersusWorld& v) {
             // From (2000, 480) this line climbs 1420 * 0.02 = 28.4 on its way to the goal line
             // and meets it at about y 508, well inside the mouth of 319.5 to 654.5.
             return v.commands->Line(v.Dir({1.0f, 0.02f}));
         },
         15},
        {"a line with the ball into space kicks", [](VersusWorld& v) { v.GiveBall(); },
         [](VersusWorld& v) {
             // This heads for the touch line at y 0, away from the row parked at y 845, and passes
             // far outside the goal mouth. Neither a mate nor the goal lies ahead to turn the kick
             // into something else.
             return v.commands->Line(v.Dir({0.2f, -1.0f}));
         },
         20},
        {"a line with the ball at a mate passes",
         [](VersusWorld& v) {
             Put(v.mate, v.At({1500, 380}));
             v.GiveBall();
         },
         [](VersusWorld& v) {
             // At x 1500 the line has dropped to y 390 while the mate's marker is at y 410, so it
             // passes about 20 from him, inside the 60 a swipe allows.
             return v.commands->Line(v.Dir({1.0f, -0.02f}));
         },
         20},
        {"a tap with the ball dribbles", [](VersusWorld& v) { v.GiveBall(); },
         [](VersusWorld& v) {
             return v.commands->Tap(v.At({1300, 520}), nullptr, false);
         },
         40},
    };
    for (const MirrorCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        // New worlds for every case, so a rush window, an action or a moved footballer cannot
        // carry over into the next one.
        VersusWorld red(kRed), blue(kBlue);
        for (VersusWorld* v : {&red, &blue})
            mc.setUp(*v);
        const int sentRed = mc.give(red);
        const int sentBlue = mc.give(blue);
        // Without this, two refused gestures would compare equal and the case would pass with
        // nobody having moved.
        ASSERT_NE(sentRed, GestureCommands::kNoCommand);
        EXPECT_EQ(sentRed, sentBlue) << "the same gesture sends the same order";
        red.w.Ticks(mc.ticks);
        blue.w.Ticks(mc.ticks);

        EXPECT_STREQ(StateName(red.c), StateName(blue.c));
        EXPECT_EQ(red.c->CurrentAction(), blue.c->CurrentAction());
        EXPECT_NE(red.c->Face(), blue.c->Face()) << "each faces its own way";
        // Red's place is reflected before comparing. Float arithmetic near x 1000 and near x 2420
        // rounds differently, hence a tolerance; the ball is given a wider one below.
        EXPECT_NEAR(Mirror(red.c->Pos()).x, blue.c->Pos().x, 0.05f);
        EXPECT_NEAR(red.c->Pos().y, blue.c->Pos().y, 0.05f);
        EXPECT_EQ(red.c->HasBuffer(PlayerBase::buff_run_fast), blue.c->HasBuffer(PlayerBase::buff_run_fast));
        EXPECT_NEAR(Mirror(red.pitch->Ball()->Pos()).x, blue.pitch->Ball()->Pos().x, 0.5f);
        EXPECT_NEAR(red.pitch->Ball()->Pos().y, blue.pitch->Ball()->Pos().y, 0.5f);
        // The worlds have different objects, so the question is whether each ordered footballer
        // has the ball, not whether the dribblers are the same pointer.
        EXPECT_EQ(red.pitch->Ball()->Dribbler() == red.c, blue.pitch->Ball()->Dribbler() == blue.c);
        auto* redMate = dynamic_cast<FieldPlayer*>(red.mate);
        auto* blueMate = dynamic_cast<FieldPlayer*>(blue.mate);
        ASSERT_TRUE(redMate && blueMate);
        // The mate gets no gesture, so this covers what the order does to others, such as the mate
        // a pass is played to.
        EXPECT_STREQ(StateName(redMate), StateName(blueMate));
    }
}

TEST(Versus, EachPersonsGesturesMoveOnlyItsOwnFootballer) {
    VersusWorld v(kBlue);
    GestureCommands red(*v.pitch, kRed);
    // VersusWorld picked only blue's footballer; red's comes from the build, and the checks below
    // make sure there is one and that he is red.
    PlayerBase* redC = v.pitch->ControlledPlayer(kRed);
    ASSERT_NE(redC, nullptr);
    ASSERT_TRUE(redC->IsRed());
    const Vector2 redAt = redC->Pos();
    EXPECT_EQ(v.commands->Tap(v.At({1400, 250}), nullptr, false), msg_ctrl_move_to);
    v.w.Ticks(20);
    // An exact comparison works because the red brain is idle and no red gesture is given, so
    // nothing should move him even slightly.
    EXPECT_EQ(redC->Pos(), redAt) << "blue's tap leaves red's footballer where it was";
    EXPECT_TRUE(v.c->GetFSM()->IsInState(*ControlledPlayerMoving::Instance()));
    EXPECT_FALSE(v.c->isAIControlled());
    EXPECT_FALSE(redC->isAIControlled());
    for (PlayerBase* p : v.c->Team()->Members())
        EXPECT_EQ(p->isAIControlled(), p != v.c) << "blue's brain steers all but blue's person's footballer";
}

TEST(Versus, WithoutVersusBlueHasNoPerson) {
    TestWorld w(9);
    SoccerPitch& pitch = w.Build();
    StartPitchMatch(pitch);
    EXPECT_EQ(pitch.ControlledPlayer(kBlue), nullptr);
    GestureCommands blue(pitch, kBlue);
    EXPECT_EQ(blue.Tap(Vector2(2000, 400), nullptr, false), GestureCommands::kNoCommand);
    EXPECT_EQ(blue.Line(Vector2(-1, 0)), GestureCommands::kNoCommand);
    // Ten seconds of play at 60 ticks a second, with the auto-switch asked on every tick, gives
    // both the rush and the re-pick many chances to appear for a side that has no person.
    for (int i = 0; i < 600; ++i) {
        pitch.Tick();
        AdjustControlledPlayer(pitch, kBlue);
        ASSERT_FALSE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kBlue)) << "tick " << i;
    }
    EXPECT_EQ(pitch.ControlledPlayer(kBlue), nullptr) << "the auto-switch finds nobody to re-pick";
    for (PlayerBase* p : pitch.BlueTeam()->Members())
        EXPECT_TRUE(p->isAIControlled());
}

// Unlike VersusWorld it leaves everyone where the build put them and does not start the match; a
// test that needs running play calls StartPitchMatch itself.
struct AutoSwitchWorld {
    TestWorld w{3};
    SoccerPitch* pitch;
    explicit AutoSwitchWorld() {
        w.game.prepareVersus();
        pitch = &w.Build();
    }
};

// Red's rule mirrored: the ball owner, else the nearest standing field player, else a team-mate
// clearly nearer to the ball, with the wider margin in the opponents' quarter (blue's is x < 855).
TEST(Versus, BluesAutoSwitchIsRedsMirrored) {
    struct Case {
        float ballX; // in red's frame
        float mateGain;
        bool switches;
    };
    // The gain in squared distance decides. For a ball at 1600, 700² - 680² = 27600 is under the
    // 40000 margin and 700² - 660² = 54400 is over it. In the far quarter, 700² - 600² = 130000 is
    // under 160000 and 700² - 550² = 187500 is over. For blue the ball at 3000 is at 420, inside
    // its far quarter.
    const Case cases[] = {{1600, 20, false}, {1600, 40, true}, {3000, 100, false}, {3000, 150, true}};
    for (Side who : {kRed, kBlue}) {
        for (const Case& c : cases) {
            AutoSwitchWorld a;
            SoccerPitch& pitch = *a.pitch;
            auto at = [&](Vector2 p) { return who == kRed ? p : Mirror(p); };
            SoccerTeam* team = who == kRed ? pitch.RedTeam() : pitch.BlueTeam();
            auto f = FieldPlayers(team);
            const Vector2 ball(c.ballX, 400);
            f[0]->SetPos(at(ball - Vector2(700, 0)));
            f[1]->SetPos(at(ball - Vector2(700 - c.mateGain, 0)));
            // About 922 from the ball, so the third one is never the nearest and the choice stays
            // between the first two.
            f[2]->SetPos(at(ball - Vector2(900, 200)));
            pitch.Ball()->PlaceAtPosition(at(ball));
            // No tick runs here, so the closest-player record has to be refreshed by hand once
            // both the footballers and the ball are in place.
            team->CalculateClosestFieldPlayerToBall();
            pitch.SetControlledPlayer(who, f[0]);
            AdjustControlledPlayer(pitch, who);
            EXPECT_EQ(pitch.ControlledPlayer(who) == f[1], c.switches)
                << (who == kRed ? "red " : "blue ") << c.ballX << " " << c.mateGain;
        }
    }

    AutoSwitchWorld a;
    SoccerPitch& pitch = *a.pitch;
    PlayerBase* redBefore = pitch.ControlledPlayer(kRed);
    PlayerBase* keeper = pitch.BlueTeam()->GoalKeeper();
    pitch.Ball()->SetDribblingPlayer(keeper);
    AdjustControlledPlayer(pitch, kBlue);
    AdjustControlledPlayer(pitch, kRed);
    EXPECT_EQ(pitch.ControlledPlayer(kBlue), keeper) << "blue's ball owner is blue's person's";
    EXPECT_EQ(pitch.ControlledPlayer(kRed), redBefore) << "a blue owner does not move red's choice";

    auto f = FieldPlayers(pitch.BlueTeam());
    f[0]->SetPos(Vector2(2000, 400));
    f[1]->SetPos(Vector2(2300, 400));
    f[2]->SetPos(Vector2(2600, 400));
    // The keeper has to lose the ball first, since an owner on blue's team is always the one
    // steered.
    pitch.Ball()->SetDribblingPlayer(nullptr);
    pitch.Ball()->PlaceAtPosition(Vector2(1900, 400));
    // He is the nearest, 100 from the ball, but he is down; the next, at 400, should be taken
    // ahead of the one at 700.
    f[0]->StartAction(PlayerBase::action_knocked_down, 2.0f);
    AdjustControlledPlayer(pitch, kBlue);
    EXPECT_EQ(pitch.ControlledPlayer(kBlue), f[1]) << "from the keeper to the nearest one not down";
}

TEST(Versus, EachSideHasItsOwnRushChance) {
    AutoSwitchWorld a;
    SoccerPitch& pitch = *a.pitch;
    StartPitchMatch(pitch);
    // A newly steered footballer's rush is certain to open on the next tick, for either side.
    for (Side who : {kRed, kBlue}) {
        SoccerTeam* team = who == kRed ? pitch.RedTeam() : pitch.BlueTeam();
        pitch.SetControlledPlayer(who, FieldPlayers(team)[2]);
        EXPECT_FLOAT_EQ(pitch.SkillChance(SoccerPitch::skill_rush, who), 1.0f);
    }
    // One tick's worth of time is enough at a chance of 1.
    pitch.updateSkillChance(1.0f / 60.0f);
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kRed));
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kBlue));

    // Blue's double tap spends blue's rush only.
    GestureCommands blue(pitch, kBlue);
    auto* c = dynamic_cast<FieldPlayer*>(pitch.ControlledPlayer(kBlue));
    ASSERT_NE(c, nullptr);
    c->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
    // Blue attacks toward falling x, so 300 less is a run forward.
    EXPECT_EQ(blue.Tap(c->Pos() - Vector2(300, 0), nullptr, true), msg_ctrl_rush_to);
    EXPECT_FALSE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kBlue));
    EXPECT_FLOAT_EQ(pitch.SkillChance(SoccerPitch::skill_rush, kBlue), 0.0f);
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kRed));
    EXPECT_TRUE(c->HasBuffer(PlayerBase::buff_run_fast));
    // Spent, a double tap is a plain move.
    c->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
    EXPECT_EQ(blue.Tap(c->Pos() - Vector2(300, 0), nullptr, true), msg_ctrl_move_to);

    // A spent rush stays spent for that footballer; red's, never spent, keeps opening. A new
    // footballer steered brings blue's chance back.
    int open[2] = {0, 0};
    // Ten seconds of ticks, counting for each side how many of them found its rush open. Blue's
    // count must be exactly zero, while red's only has to be above it.
    for (int i = 0; i < 600; ++i) {
        pitch.Tick();
        for (Side who : {kRed, kBlue})
            open[who] += pitch.isSkillEnabled(SoccerPitch::skill_rush, who) ? 1 : 0;
    }
    EXPECT_GT(open[kRed], 0);
    EXPECT_EQ(open[kBlue], 0);
    // This has to be someone other than the one who spent the rush, index 2 above; changing
    // footballers is what restores the chance.
    pitch.SetControlledPlayer(kBlue, FieldPlayers(pitch.BlueTeam())[0]);
    pitch.Tick();
    EXPECT_TRUE(pitch.isSkillEnabled(SoccerPitch::skill_rush, kBlue));
}

TEST(Versus, AKeeperHoldingTheBallStopsOnlyTheOtherPerson) {
    for (Side holder : {kRed, kBlue}) {
        AutoSwitchWorld a;
        SoccerPitch& pitch = *a.pitch;
        StartPitchMatch(pitch);
        SoccerTeam* team = holder == kRed ? pitch.RedTeam() : pitch.BlueTeam();
        auto* keeper = dynamic_cast<GoalKeeper*>(team->GoalKeeper());
        ASSERT_NE(keeper, nullptr);
        // The keeper is put straight into the state of restarting play, so the test does not
        // depend on a save happening.
        keeper->GetFSM()->ChangeState(AIKeeperPutBallBackInPlay::Instance());
        const Side other = holder == kRed ? kBlue : kRed;
        EXPECT_TRUE(pitch.InputEnabled(holder));
        EXPECT_FALSE(pitch.InputEnabled(other));
        GestureCommands blocked(pitch, other);
        PlayerBase* c = pitch.ControlledPlayer(other);
        const Vector2 before = c->Pos();
        blocked.Tap(before + Vector2(0, 200), nullptr, false);
        pitch.Tick();
        // The result of the tap is not looked at; what counts is that after a tick the footballer
        // has not begun to move.
        EXPECT_FALSE(dynamic_cast<FieldPlayer*>(c)->GetFSM()->IsInState(*ControlledPlayerMoving::Instance()));
    }
}

} // namespace
