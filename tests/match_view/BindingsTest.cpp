#include "SceneFixture.h"
#include "match_view/MatchControls.h"
#include "match_view/PauseLayer.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/SkillButtonSprite.h"
#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "widgets/FocusNavigator.h"
#include "widgets/KeyBindings.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Key;
using engine::KeyEvent;

namespace {} // namespace

// The keyboard and the gamepad through the real key path (the backend's events, the director's key
// handler, the match's controls and the navigator over its panels), on the real match with its
// buttons. The world holds still.
class BindingsTest : public SceneTest {
  public:
    void SetUp() override {
        for (ShopSkill& s : career.shopSkills)
            s.bought = true;
        GameItem* item = career.getGameItem("01");
        ASSERT_TRUE(item);
        item->count = 3;
        GameStage* stage = career.getStage(102);
        ASSERT_TRUE(career.prepareRace(race_mode_mission, *stage, item));
        SceneMatchSetup setup;
        ASSERT_TRUE(PrepareSceneMatch(career, 6, setup));
        setup.game.auto_switch = 0;
        ASSERT_TRUE(run(std::move(setup)));
        controls = MatchControls::attach(engine.director().getRunningScene());
        ASSERT_EQ(MatchControls::of(engine.director().getRunningScene()), controls);
        navigator = std::make_unique<FocusNavigator>(engine.director());
        MatchControls::installKeyPath(engine.director(), *navigator);
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(2);
        SoccerPitch& p = scene->pitch();
        pickFootballers(me, mate, other, opponent);
        for (PlayerBase* f : p.RedTeam()->Members())
            f->SetPos({300, 100});
        for (PlayerBase* f : p.BlueTeam()->Members())
            f->SetPos({3100, 100});
        me->SetPos({1500, 435});
        mate->SetPos({1100, 760});
        opponent->SetPos({1900, 435});
        p.SetControlledPlayer(me);
        p.SetPaused(true);
        recordOrders(sent);
        frames(1);
    }
    void TearDown() override {
        MatchControls::removeKeyPath(engine.director());
        navigator.reset();
    }
    // A key pressed and let go of, a frame each.
    void press(Key k, bool repeat = false) {
        engine.backend().key({k, true, repeat});
        frames(1);
        if (!repeat) {
            engine.backend().key({k, false, false});
            frames(1);
        }
    }
    int last() const { return sent.empty() ? -1 : sent.back().msg; }

    MatchControls* controls = nullptr;
    std::unique_ptr<FocusNavigator> navigator;
    PlayerBase* me = nullptr;
    PlayerBase* mate = nullptr;
    PlayerBase* other = nullptr;
    PlayerBase* opponent = nullptr;
    std::vector<SentOrder> sent;
};

// Each binding makes the telegram its gesture makes.
TEST_F(BindingsTest, KeysAndPadButtonsMakeTheirGesturesTelegrams) {
    SoccerPitch& p = scene->pitch();
    struct Case {
        const char* what;
        Key key;
        int msg;
    };
    // Moves: a tap 160 ahead of the footballer, not hit-tested (the opponent ahead is not attacked).
    press(Key::D);
    ASSERT_EQ(last(), msg_ctrl_move_to);
    EXPECT_NEAR(sent.back().point.x, 1660, 0.5f);
    EXPECT_NEAR(sent.back().point.y, 435, 0.5f);
    press(Key::W);
    ASSERT_EQ(last(), msg_ctrl_move_to);
    EXPECT_NEAR(sent.back().point.y, 595, 0.5f);
    controls->stick({-1, 0});
    frames(1);
    ASSERT_EQ(last(), msg_ctrl_move_to);
    EXPECT_NEAR(sent.back().point.x, 1340, 0.5f);
    controls->stick({0, 0});
    frames(Frames(0.6));

    // Aimed at the goal from here on (the last move was left: aim right with the stick).
    controls->stick({1, 0});
    frames(1);
    controls->stick({0, 0});
    frames(Frames(0.6));
    const Case cases[] = {
        {"J attacks the opponent aimed at", Key::J, msg_ctrl_attack_player},
        {"X attacks too", Key::PadX, msg_ctrl_attack_player},
    };
    for (const Case& c : cases) {
        sent.clear();
        press(c.key);
        ASSERT_EQ(last(), c.msg) << c.what;
        EXPECT_EQ(sent.back().target, opponent) << c.what;
        frames(Frames(0.6));
    }
    // J twice within the double-tap window: a rush attack.
    sent.clear();
    press(Key::J);
    press(Key::J);
    EXPECT_EQ(last(), msg_ctrl_rush_attack_player);
    frames(Frames(0.6));

    // Lines from the ball: along the aim (the goal lies that way: a shot), at the goal, into space.
    p.Ball()->SetDribblingPlayer(me);
    press(Key::Space);
    EXPECT_EQ(last(), msg_ctrl_shoot);
    p.Ball()->SetDribblingPlayer(me);
    press(Key::K);
    EXPECT_EQ(last(), msg_ctrl_shoot);
    p.Ball()->SetDribblingPlayer(me);
    press(Key::PadB);
    EXPECT_EQ(last(), msg_ctrl_shoot);
    p.Ball()->SetDribblingPlayer(me);
    controls->stick({0, -1});
    press(Key::PadA);
    controls->stick({0, 0});
    EXPECT_EQ(last(), msg_ctrl_kick_to_space) << "down the pitch, nobody there";
    // Without the ball a line hits or dashes.
    p.Ball()->SetDribblingPlayer(nullptr);
    p.Ball()->PlaceAtPosition({600, 800});
    opponent->SetPos(me->Pos() + Vector2(90, 0));
    frames(1);
    controls->stick({1, 0});
    press(Key::Space);
    controls->stick({0, 0});
    EXPECT_EQ(last(), msg_ctrl_hit_opponent);

    // Shift with a direction, and LB: a double tap, a rush while the rush is ready.
    frames(Frames(0.6));
    p.setSkillEnabled(SoccerPitch::skill_rush, 2.0f);
    engine.backend().key({Key::D, true, false});
    frames(1);
    press(Key::Shift);
    engine.backend().key({Key::D, false, false});
    frames(1);
    EXPECT_EQ(last(), msg_ctrl_rush_to);
}

// A held direction moves every 0.15 s; a held key's repeats press nothing.
TEST_F(BindingsTest, HoldingMovesOnAndRepeatsPressNothing) {
    engine.backend().key({Key::D, true, false});
    frames(Frames(0.6));
    engine.backend().key({Key::D, false, false});
    frames(1);
    EXPECT_NEAR(static_cast<double>(sent.size()), 1 + 0.6 / 0.15, 1) << "once at once, then every 0.15 s";

    sent.clear();
    engine.backend().key({Key::J, true, false});
    frames(1);
    for (int i = 0; i < 5; ++i) {
        engine.backend().key({Key::J, true, true});
        frames(1);
    }
    engine.backend().key({Key::J, false, false});
    frames(1);
    EXPECT_EQ(sent.size(), 1u) << "repeats never re-activate";

    // Escape pauses; its repeat does not resume.
    engine.backend().key({Key::Escape, true, false});
    frames(1);
    EXPECT_TRUE(scene->isPaused());
    frames(Frames(0.35));
    engine.backend().key({Key::Escape, true, true});
    frames(Frames(0.35));
    EXPECT_TRUE(scene->isPaused());
    engine.backend().key({Key::Escape, false, false});
    frames(1);
    press(Key::Escape);
    frames(Frames(0.35));
    EXPECT_FALSE(scene->isPaused()) << "Escape on the pause panel resumes";
}

// Buttons are pressed, not bypassed: nothing under a modal layer, nothing on a hidden button, a grey
// one only says so; the item and the skills through their own press.
TEST_F(BindingsTest, ButtonsArePressedThroughTheirOwnPaths) {
    SoccerPitch& p = scene->pitch();
    p.SetPaused(false);
    for (PlayerBase* f : p.BlueTeam()->Members())
        f->SetPos({3100, 100});
    frames(1);
    const auto& buttons = scene->getSkillButtons();
    ASSERT_EQ(buttons.size(), 4u);
    // Every skill cooling: the keys reach the grey buttons, which cast nothing.
    press(Key::Num1);
    press(Key::PadRightShoulder);
    EXPECT_EQ(scene->pitchView()->getCinematic(), nullptr);
    EXPECT_TRUE(logged("buy skill cd"));

    // The leftmost button's skill ready: key 1 casts it.
    SkillButtonSprite* leftmost = buttons[0].get();
    for (auto& b : buttons)
        if (b->getActiveItem()->getPositionX() < leftmost->getActiveItem()->getPositionX())
            leftmost = b.get();
    p.addCooldownSkills(leftmost->getSkill(), 30, 0);
    p.Ball()->SetDribblingPlayer(me);
    frames(Frames(0.5));
    press(Key::Num1);
    ASSERT_TRUE(scene->pitchView()->getCinematic()) << "skill " << leftmost->getSkill();
    frames(Frames(5));
    ASSERT_EQ(scene->pitchView()->getCinematic(), nullptr);

    // The item key uses the item once per press.
    PropsMenuItemNode* item = scene->getPropsButton();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getItemNum(), 3);
    press(Key::E);
    EXPECT_EQ(item->getItemNum(), 2);
    EXPECT_EQ(career.getGameItem("01")->count, 2) << "saved with the career";
    press(Key::PadUp);
    EXPECT_EQ(item->getItemNum(), 1);

    // Under the pause panel nothing of the match answers: no gesture, no item, no skill. The panel
    // is the navigator's: its ring starts on resume and the arrows reach exit.
    sent.clear();
    press(Key::P);
    ASSERT_TRUE(scene->isPaused());
    auto* pause = dynamic_cast<PauseLayer*>(scene->topOverlay());
    ASSERT_TRUE(pause);
    frames(Frames(0.35));
    press(Key::J);
    press(Key::E);
    press(Key::Num2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(item->getItemNum(), 1);
    EXPECT_EQ(navigator->focused(), pause->getResumeButton());
    press(Key::Left);
    EXPECT_EQ(navigator->focused(), pause->getExitButton());
    press(Key::Right);
    EXPECT_EQ(navigator->focused(), pause->getResumeButton());
    press(Key::Space);
    frames(Frames(0.35));
    EXPECT_FALSE(scene->isPaused()) << "Space presses the button in the ring";
    EXPECT_TRUE(sent.empty()) << "the press that resumed is no line";

    // A hidden button cannot be pressed.
    item->getParent()->setVisible(false);
    press(Key::E);
    EXPECT_EQ(item->getItemNum(), 1);
}

// Losing the focus mid-drag ends the drag without a gesture and pauses the match.
TEST_F(BindingsTest, FocusLossMidDragSendsNothingAndPauses) {
    const Vector2 c = scene->pitchView()->viewToWindow(scene->pitchView()->Mapping().ToView({1300, 435}));
    engine.touchDown(c);
    engine.touchMove(c + Vector2(0, 150));
    engine.backend().key({Key::D, true, false});
    frames(1);
    const size_t before = sent.size();
    // What the window does on losing the focus: the finger and the keys are let go of, then it says so.
    engine.backend().touchCancelled();
    engine.backend().key({Key::D, false, false});
    engine.backend().focusLost();
    frames(Frames(0.5));
    EXPECT_EQ(sent.size(), before) << "no line, no more moves";
    EXPECT_TRUE(scene->isPaused());
    EXPECT_TRUE(controls->heldDirection().IsZero());
}

// The match reads the active table: a remapped key does the action, the key it replaced does
// nothing, and the pad button swapped in does what the swap says.
TEST_F(BindingsTest, RemappedKeysAndButtonsDoWhatTheTableSays) {
    SoccerPitch& p = scene->pitch();
    const KeyBindings saved = KeyBindings::active();
    KeyBindings& table = KeyBindings::active();
    ASSERT_EQ(table.rebind(0, BindAction::Shoot, 0, Key::L).kind, KeyBindings::Outcome::bound);
    ASSERT_EQ(table.rebind(0, BindAction::Shoot, 2, Key::PadY).kind, KeyBindings::Outcome::swapped); // skill 4
    ASSERT_EQ(table.rebind(0, BindAction::MoveRight, 0, Key::Keypad6).kind, KeyBindings::Outcome::bound);

    controls->stick({1, 0});
    frames(1);
    controls->stick({0, 0});
    frames(Frames(0.6));
    sent.clear();
    p.Ball()->SetDribblingPlayer(me);
    press(Key::K);
    EXPECT_TRUE(sent.empty()) << "K no longer shoots";
    press(Key::L);
    EXPECT_EQ(last(), msg_ctrl_shoot);
    p.Ball()->SetDribblingPlayer(me);
    sent.clear();
    press(Key::PadY);
    EXPECT_EQ(last(), msg_ctrl_shoot);
    frames(Frames(0.6));
    sent.clear();
    press(Key::D);
    EXPECT_TRUE(sent.empty()) << "D was replaced by keypad 6";
    press(Key::Keypad6);
    ASSERT_EQ(last(), msg_ctrl_move_to);
    EXPECT_GT(sent.back().point.x, me->Pos().x + 100);
    table = saved;
}

// A pad that played in the match and leaves pauses it; one that never played does not.
TEST_F(BindingsTest, APadThatLeavesPausesTheMatchItPlayed) {
    SoccerPitch& p = scene->pitch();
    p.SetPaused(false);
    frames(1);
    engine.backend().padConnected(0);
    engine.backend().padConnected(1);
    KeyEvent a{Key::PadX, true, false};
    a.pad = 0;
    engine.backend().key(a);
    a.down = false;
    engine.backend().key(a);
    frames(1);
    engine.backend().padDisconnected(1);
    frames(Frames(0.2));
    EXPECT_FALSE(scene->isPaused()) << "the second pad never played";
    engine.backend().padDisconnected(0);
    frames(Frames(0.2));
    EXPECT_TRUE(scene->isPaused());
}
