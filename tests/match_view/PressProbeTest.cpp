// The press probe on a real match, headless: it says where open pitch is, follows a press through
// the recogniser and the gesture commands to the footballer's state, and counts the presents from
// the press to the first that shows his order. The test plays the window's part: it reports each
// press before the frame that reads it and each present after its frame, at made-up times.
#include <regex>
#include <sstream>

#include "SceneFixture.h"
#include "match_view/MatchControls.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/PressProbe.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "simulation/StateMachine.h"

using engine::Key;

class PressProbeTest : public SceneTest {
  public:
    void SetUp() override {
        SceneMatchSetup setup = missionSetup(102, 6, false);
        setup.game.auto_switch = 0;
        ASSERT_TRUE(run(std::move(setup)));
        controls = MatchControls::attach(root.get());
        ASSERT_TRUE(controls);
        probe = std::make_unique<PressProbe>(engine.director(), out, nullptr);
        probe->setMatch(scene);
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(3.5)));
        // The footballer stands ready at the kick-off: the first present asks for a press.
        ASSERT_TRUE(framesUntil(
            [&] {
                probe->presented(clock += 0.016);
                return ready();
            },
            Frames(2)));
    }
    void TearDown() override { probe->setMatch(nullptr); }

    // The newest "ready" line, once: its click point and key.
    bool ready() {
        const std::string text = out.str().substr(readUpTo);
        std::smatch m;
        static const std::regex line("match: press ready click ([0-9]+),([0-9]+) key (right|left|up|down)\n");
        if (!std::regex_search(text, m, line))
            return false;
        readUpTo += std::size_t(m.position(0) + m.length(0));
        click = {std::stof(m[1]), std::stof(m[2])};
        key = m[3] == "right" ? Key::Right : m[3] == "left" ? Key::Left : m[3] == "up" ? Key::Up : Key::Down;
        return true;
    }
    // Everything said since the last ready line read.
    std::string since() const { return out.str().substr(readUpTo); }
    void tap(Vector2 at) {
        engine.backend().touchBegan(at);
        engine.backend().touchEnded(at);
    }
    void keyPress(Key k) {
        controls->key({k, true, false});
        controls->key({k, false, false});
    }
    // One frame of the window: read, run, presented `ms` later than the last.
    void frame(double ms) {
        frames(1);
        probe->presented(clock += ms / 1000.0);
    }
    bool moving(Vector2 to) const {
        auto* f = dynamic_cast<FieldPlayer*>(scene->pitch().ControlledPlayer());
        return f && f->GetFSM()->IsInState(*ControlledPlayerMoving::Instance()) && f->SteerTarget() == to;
    }

    std::ostringstream out;
    std::size_t readUpTo = 0;
    std::unique_ptr<PressProbe> probe;
    MatchControls* controls = nullptr;
    double clock = 100.0;
    Vector2 click;
    Key key = Key::Right;
};

TEST_F(PressProbeTest, AClickAndAMoveKeyAreTimedToThePresentThatShowsTheOrder) {
    // The point asked for is open pitch: nobody's there, and a tap there is a move across it.
    PlayerBase* me = scene->pitch().ControlledPlayer();
    SoccerPitchSprite* view = scene->pitchView();
    EXPECT_EQ(view->getTouchedPlayer(click), nullptr);
    const Vector2 pitchPoint = view->windowToPitch(click);
    EXPECT_EQ(scene->pitch().ClampIntoPlayerBounds(pitchPoint), pitchPoint);
    EXPECT_GT(Vec2DDistance(pitchPoint, me->Pos()), 100.0f);

    // Pressed while the game slept, read 7 ms later: shown by the present of the frame that read it.
    probe->pressed(PressProbe::Kind::click, clock + 0.004, clock + 0.011, true);
    tap(click);
    frame(25);
    EXPECT_TRUE(moving(scene->session().Gestures().TapTarget(pitchPoint)));
    EXPECT_EQ(since().rfind("match: press click taken after 1 frames 21.00 ms (window-system stamp; read 7.00 ms "
                            "after it; given +0 frames; first present 21.00 ms after it)\n",
                            0),
              0u)
        << since();
    ASSERT_TRUE(ready()) << "the next press is asked for at once";

    // A key pressed while a frame was being made: that frame's present comes first, then the next
    // frame reads and shows it.
    const double pressedAt = clock + 0.001;
    probe->presented(clock += 0.003);
    probe->pressed(PressProbe::Kind::key, pressedAt, clock + 0.005, false);
    const Vector2 from = me->Pos();
    keyPress(key);
    frame(20);
    EXPECT_EQ(since().rfind("match: press key taken after 2 frames 22.00 ms (read-time stamp; read 7.00 ms after it; "
                            "given +0 frames; first present 2.00 ms after it)\n",
                            0),
              0u)
        << since();
    // The key named heads for the middle of the pitch.
    const Vector2 middle(scene->pitch().cxClient() / 2.0f, scene->pitch().cyClient() / 2.0f);
    EXPECT_LT(Vec2DDistance(me->SteerTarget(), middle), Vec2DDistance(from, middle));
}

TEST_F(PressProbeTest, PressesTheFootballerNeverActsOnAreSaidNotToBeTaken) {
    // A press nobody asked for is not timed: the probe waits for the one it asked for.
    probe->setMatch(scene); // forgets the press it asked for
    probe->pressed(PressProbe::Kind::key, clock, clock, false);
    keyPress(Key::Up);
    frame(16);
    EXPECT_EQ(since().find("press key"), std::string::npos) << since();

    struct Case {
        const char* what;
        std::function<void(PressProbeTest&)> press;
        const char* says;
    };
    const Case cases[] = {
        {"knocked down when the click comes: the order is refused",
         [](PressProbeTest& t) {
             t.scene->pitch().ControlledPlayer()->StartAction(PlayerBase::action_knocked_down, 5.0f);
             t.tap(t.click);
         },
         "match: press click not taken (the footballer did not take the order)\n"},
        {"a click on an opponent: an attack, no move",
         [](PressProbeTest& t) {
             // The opponent nearest the middle of the screen, just above his feet.
             SoccerPitchSprite* view = t.scene->pitchView();
             const Vector2 middle = t.scene->getContentSize() * 0.5f;
             Vector2 best(1e9f, 1e9f);
             for (PlayerBase* b : t.scene->pitch().BlueTeam()->Members())
                 if (!b->IsGoalKeeper()) {
                     const Vector2 at =
                         view->viewToWindow(view->getSpriteFor(b)->getPlayerArmature()->getPosition()) + Vector2(0, 20);
                     if (Vec2DDistance(at, middle) < Vec2DDistance(best, middle))
                         best = at;
                 }
             const PlayerBase* hit = view->getTouchedPlayer(best);
             ASSERT_TRUE(hit);
             ASSERT_EQ(hit->Team(), t.scene->pitch().BlueTeam());
             t.tap(best);
         },
         "match: press click not taken (the press made no move order)\n"},
        {"the match paused under the click: no gesture at all",
         [](PressProbeTest& t) {
             t.scene->menuPauseCallback();
             t.tap(t.click);
         },
         "match: press click not taken (no order reached the footballer)\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(framesUntil(
            [&] {
                probe->presented(clock += 0.016);
                return ready();
            },
            Frames(8)))
            << c.what << ": no press asked for";
        probe->pressed(PressProbe::Kind::click, clock + 0.001, clock + 0.002, true);
        c.press(*this);
        for (int i = 0; i < PressProbe::kPresentsToWait && since().empty(); ++i)
            frame(16);
        const std::string text = since();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.says) << c.what;
    }
}
