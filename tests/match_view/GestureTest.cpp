#include "SceneFixture.h"
#include "match_view/MatchControls.h"
#include "match_view/PlayerBaseSprite.h"
#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "widgets/FocusNavigator.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Node;

namespace {} // namespace

// Real touches on the real match: the scene's recogniser, the view's touch queries and the shared
// gesture commands. The world stands still (its footballers parked where the test puts them), so
// every point is where the test means it.
class GestureTest : public SceneTest {
  public:
    void SetUp() override {
        SceneMatchSetup setup = missionSetup(102, 6, false);
        setup.game.auto_switch = 0;
        ASSERT_TRUE(run(std::move(setup)));
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        frames(2);
        SoccerPitch& p = scene->pitch();
        pickFootballers(me, mate, other, opponent);
        place();
        p.SetControlledPlayer(me);
        recordOrders(sent);
        frames(1);
    }
    // Everybody where the table wants them, the world holding still between the touches.
    void place() {
        SoccerPitch& p = scene->pitch();
        for (PlayerBase* f : p.RedTeam()->Members())
            f->SetPos({300, 100});
        for (PlayerBase* f : p.BlueTeam()->Members())
            f->SetPos({3100, 100});
        me->SetPos({1500, 435});
        mate->SetPos({1100, 700});
        other->SetPos({700, 200});
        opponent->SetPos({1900, 435});
        p.SetPaused(true); // nothing moves; gestures still reach the footballer's orders
        scene->pitchView()->setFollowing(SoccerPitchSprite::follow_none, -1, true);
        scene->pitchView()->setScale(0.8f);
        scene->pitchView()->updateScreenFollowing(scene->pitchView()->Mapping().ToView({1500, 435}));
        frames(1);
    }
    // A window point over a pitch point.
    Vector2 at(const Vector2& pitch) const {
        return scene->pitchView()->viewToWindow(scene->pitchView()->Mapping().ToView(pitch));
    }
    // Just above a footballer's feet, inside his touch box.
    Vector2 on(const PlayerBase* p) const {
        return scene->pitchView()->viewToWindow(
                   scene->pitchView()->getSpriteFor(p)->getPlayerArmature()->getPosition()) +
               Vector2(0, 20);
    }
    std::vector<int> messages() const {
        std::vector<int> m;
        for (const SentOrder& s : sent)
            m.push_back(s.msg);
        return m;
    }

    PlayerBase* me = nullptr;
    PlayerBase* mate = nullptr;
    PlayerBase* other = nullptr;
    PlayerBase* opponent = nullptr;
    std::vector<SentOrder> sent;
};

// The edge cases of the recogniser, with real presses, moves and releases over real frames.
TEST_F(GestureTest, PressesMovesAndReleasesMakeTapsLinesOrNothing) {
    const Vector2 c = at({1300, 435});
    using V = std::vector<int>;

    // A press that moves 60 points and is released after 0.3 s does nothing.
    engine.touchDown(c);
    engine.touchMove(c + Vector2(60, 0));
    frames(Frames(0.3));
    engine.touchUp(c + Vector2(60, 0));
    EXPECT_EQ(messages(), V{}) << "60 points";

    // A press held 0.7 s and released where it began does nothing.
    engine.touchDown(c);
    frames(Frames(0.7));
    engine.touchUp(c);
    EXPECT_EQ(messages(), V{}) << "held";
    frames(Frames(0.6));

    // A release within 0.5 s with no move reported is a tap wherever it ends.
    engine.touchDown(c);
    engine.touchUp(c + Vector2(0, 80));
    ASSERT_EQ(messages(), V{msg_ctrl_move_to});
    const Vector2 tapped = scene->pitchView()->windowToPitch(c + Vector2(0, 80));
    EXPECT_NEAR(sent[0].point.x, tapped.x, 0.01f);
    EXPECT_NEAR(sent[0].point.y, tapped.y, 0.01f);
    frames(Frames(0.6));

    // A quick flick past 40 points becomes a line at 100: the preview shows, and the line kicks.
    sent.clear();
    scene->pitch().Ball()->SetDribblingPlayer(me);
    engine.touchDown(c);
    engine.touchMove(c + Vector2(0, 50));
    EXPECT_FALSE(scene->pitchView()->getPassLineArrow()->isVisible());
    engine.touchMove(c + Vector2(0, 120));
    EXPECT_TRUE(scene->pitchView()->getPassLineArrow()->isVisible());
    EXPECT_NEAR(scene->pitchView()->getPassLineArrow()->getRotation(), 270.0f, 1e-3f) << "straight up";
    engine.touchUp(c + Vector2(0, 120));
    EXPECT_FALSE(scene->pitchView()->getPassLineArrow()->isVisible());
    // Straight up (dir.x = 0) is never a shot: with nobody on the line it kicks into space.
    ASSERT_EQ(messages(), V{msg_ctrl_kick_to_space});
    EXPECT_NEAR(sent[0].point.x, 0.0f, 1e-4f);
    EXPECT_GT(sent[0].point.y, 0.0f);
}

// Two taps: a double tap within 0.5 s (finger up) and 40 points; the rush only with its window open,
// and the double tap spends it.
TEST_F(GestureTest, DoubleTapsRushOnlyWhenTheRushIsReady) {
    const Vector2 c = at({1300, 300});
    using V = std::vector<int>;
    SoccerPitch& p = scene->pitch();

    p.setSkillEnabled(SoccerPitch::skill_rush, 0);
    engine.tap(c);
    frames(Frames(0.3));
    engine.tap(c + Vector2(30, 0));
    EXPECT_EQ(messages(), (V{msg_ctrl_move_to, msg_ctrl_move_to})) << "no rush: a plain move";
    EXPECT_FALSE(p.isSkillEnabled(SoccerPitch::skill_rush)) << "the tables stay as they were";
    frames(Frames(0.6));

    sent.clear();
    p.setSkillEnabled(SoccerPitch::skill_rush, 2.0f);
    engine.tap(c);
    frames(Frames(0.3));
    engine.tap(c + Vector2(30, 0));
    EXPECT_EQ(messages(), (V{msg_ctrl_move_to, msg_ctrl_rush_to}));
    EXPECT_FALSE(p.isSkillEnabled(SoccerPitch::skill_rush)) << "the double tap spent it";
    frames(Frames(0.6));

    sent.clear();
    p.setSkillEnabled(SoccerPitch::skill_rush, 2.0f);
    engine.tap(c);
    frames(Frames(0.3));
    engine.tap(c + Vector2(50, 0));
    EXPECT_EQ(messages(), (V{msg_ctrl_move_to, msg_ctrl_move_to})) << "50 points apart: two taps";
    frames(Frames(0.6));

    sent.clear();
    engine.tap(c);
    frames(Frames(0.6));
    engine.tap(c);
    EXPECT_EQ(messages(), (V{msg_ctrl_move_to, msg_ctrl_move_to})) << "0.6 s apart: two taps";
}

// Whom a tap lands on: an opponent is attacked (a double tap rush-attacks); a team-mate is ground.
TEST_F(GestureTest, ATapOnAnOpponentAttacksAndOnAMateMoves) {
    using V = std::vector<int>;
    engine.tap(on(opponent));
    ASSERT_EQ(messages(), V{msg_ctrl_attack_player});
    EXPECT_EQ(sent[0].target, opponent);
    frames(Frames(0.1));
    engine.tap(on(opponent));
    ASSERT_EQ(messages(), (V{msg_ctrl_attack_player, msg_ctrl_rush_attack_player}));
    EXPECT_EQ(sent[1].target, opponent);
    frames(Frames(0.6));

    sent.clear();
    engine.tap(on(mate));
    ASSERT_EQ(messages(), V{msg_ctrl_move_to}) << "a team-mate is no pass";
    const Vector2 target = scene->pitchView()->windowToPitch(on(mate));
    EXPECT_NEAR(sent[0].point.x, target.x, 0.01f);
}

// Lines with the ball pass to a mate on the line, shoot toward the goal, or kick into space; without
// it they hit an opponent within 100 or dash.
TEST_F(GestureTest, LinesPassShootKickHitOrDash) {
    using V = std::vector<int>;
    SoccerPitch& p = scene->pitch();
    auto line = [&](const Vector2& dir) {
        const Vector2 from = at({1300, 435});
        engine.touchDown(from);
        engine.touchMove(from + dir * 150.0f);
        engine.touchUp(from + dir * 150.0f);
        frames(Frames(0.6));
    };
    p.Ball()->SetDribblingPlayer(me);
    line((at(mate->Pos() + Vector2(0, 30)) - at(p.Ball()->Pos())).Normalized());
    ASSERT_EQ(messages(), V{msg_ctrl_pass_to_member});
    EXPECT_EQ(sent.back().target, mate);

    p.Ball()->SetDribblingPlayer(me);
    line({1, 0});
    ASSERT_EQ(messages().back(), msg_ctrl_shoot) << "toward the goal";
    EXPECT_GT(sent.back().point.x, 1000.0f) << "the kick reaches the goal";

    p.Ball()->SetDribblingPlayer(me);
    line({0, -1});
    EXPECT_EQ(messages().back(), msg_ctrl_kick_to_space);

    p.Ball()->SetDribblingPlayer(nullptr);
    p.Ball()->PlaceAtPosition({600, 800});
    opponent->SetPos(me->Pos() + Vector2(90, 0));
    frames(1);
    line({1, 0});
    ASSERT_EQ(messages().back(), msg_ctrl_hit_opponent);
    EXPECT_EQ(sent.back().target, opponent);
    opponent->SetPos(me->Pos() + Vector2(300, 0));
    frames(1);
    line({1, 0});
    EXPECT_EQ(messages().back(), msg_ctrl_dash_attack);
}

// Refused: while paused, with the tutorial's switches off, while a cinematic holds the match.
TEST_F(GestureTest, GesturesAreRefusedWhenTheMatchCannotTakeThem) {
    const Vector2 c = at({1300, 435});
    auto flick = [&] {
        engine.touchDown(c);
        engine.touchMove(c + Vector2(0, 150));
        engine.touchUp(c + Vector2(0, 150));
        frames(Frames(0.6));
    };
    scene->setTapsEnabled(false);
    engine.tap(c);
    frames(Frames(0.6));
    scene->setTapsEnabled(true);
    scene->setLinesEnabled(false);
    flick();
    scene->setLinesEnabled(true);
    EXPECT_TRUE(sent.empty()) << "switched off";

    scene->menuPauseCallback();
    engine.tap(c);
    flick();
    EXPECT_TRUE(sent.empty()) << "paused";
    scene->onResumeGame();
    scene->topOverlay()->removeFromParent();
    frames(1);

    engine::RefPtr<Node> cinematic = Node::create();
    scene->pitchView()->addChild(cinematic, 220, SoccerPitchSprite::kCinematicTag);
    engine.tap(c);
    flick();
    EXPECT_TRUE(sent.empty()) << "during a cinematic";
    cinematic->removeFromParent();
    frames(1);
    engine.tap(c);
    EXPECT_EQ(sent.size(), 1u) << "and taken again after it";
    frames(Frames(0.6));

    // Begun before the match closed, let go of after: the release is refused like a press would be.
    struct Closing {
        const char* what;
        std::function<void()> close, reopen;
    };
    const Closing closings[] = {
        {"a cinematic", [&] { scene->pitchView()->addChild(cinematic, 220, SoccerPitchSprite::kCinematicTag); },
         [&] { cinematic->removeFromParent(); }},
        {"the pause", [&] { scene->menuPauseCallback(); },
         [&] {
             scene->onResumeGame();
             scene->topOverlay()->removeFromParent();
         }},
    };
    for (const Closing& k : closings) {
        sent.clear();
        engine.touchDown(c);
        engine.touchMove(c + Vector2(0, 150));
        EXPECT_TRUE(scene->pitchView()->getPassLineArrow()->isVisible()) << k.what;
        k.close();
        engine.touchMove(c + Vector2(0, 160));
        EXPECT_FALSE(scene->pitchView()->getPassLineArrow()->isVisible()) << k.what << ": no preview over it";
        engine.touchUp(c + Vector2(0, 160));
        frames(1);
        EXPECT_TRUE(sent.empty()) << "a line released under " << k.what;
        engine.touchDown(c);
        k.close();
        engine.touchUp(c);
        frames(1);
        EXPECT_TRUE(sent.empty()) << "a tap released under " << k.what;
        k.reopen();
        frames(Frames(0.6));
    }
}

// The count-down: the match has not kicked off, so a finger and a key are refused alike, and
// nothing given meanwhile is played at the kick-off. From the kick-off both are taken.
class CountDownTest : public SceneTest {};

TEST_F(CountDownTest, TapsAndKeysWaitForTheKickOff) {
    SceneMatchSetup setup = missionSetup(102, 6, false);
    setup.game.auto_switch = 0;
    ASSERT_TRUE(run(std::move(setup)));
    MatchControls* controls = MatchControls::attach(engine.director().getRunningScene());
    ASSERT_TRUE(controls);
    FocusNavigator navigator(engine.director());
    MatchControls::installKeyPath(engine.director(), navigator);
    std::vector<SentOrder> sent;
    frames(Frames(1.0));
    ASSERT_FALSE(scene->isMatchStarted()) << "still counting down";
    recordOrders(sent);
    const Vector2 c = scene->getContentSize() * 0.5f + Vector2(200, 0);
    engine.tap(c);
    engine.backend().key({engine::Key::D, true, false});
    frames(Frames(0.4));
    engine.backend().key({engine::Key::D, false, false});
    frames(1);
    EXPECT_TRUE(sent.empty()) << "nothing taken in the count-down";
    ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
    frames(2);
    EXPECT_TRUE(sent.empty()) << "and nothing played at the kick-off";
    engine.tap(c);
    EXPECT_EQ(sent.size(), 1u) << "a tap after the kick-off";
    frames(Frames(0.6));
    engine.backend().key({engine::Key::D, true, false});
    frames(1);
    engine.backend().key({engine::Key::D, false, false});
    frames(1);
    EXPECT_EQ(sent.size(), 2u) << "a key after the kick-off";
    MatchControls::removeKeyPath(engine.director());
}
