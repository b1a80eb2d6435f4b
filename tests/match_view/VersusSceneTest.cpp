// A match between two people in the match scene, through the real key path: the keys before kick-off,
// each half of the keyboard and each pad steering its own side, either person's pause, the camera on
// both footballers, the result naming the winner with the record in the settings, and its recording.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "SceneFixture.h"
#include "data/LanguageUtil.h"
#include "data/store/SettingsKeys.h"
#include "engine/core/Label.h"
#include "match/Replay.h"
#include "match_view/MatchControls.h"
#include "match_view/PauseLayer.h"
#include "match_view/PlayerBaseSprite.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/VersusPanels.h"
#include "players/PlayerBase.h"
#include "simulation/Telegram.h"
#include "widgets/FocusNavigator.h"
#include "widgets/KeyBindings.h"
#include "widgets/ModalStack.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

using engine::Key;

namespace {

class VersusSceneTest : public SceneTest {
  public:
    // Builds and runs a versus match with its key path, stopping before kick-off. It may be called
    // again in one test, provided the previous key path is removed first. It returns void because
    // the ASSERT macros need that.
    void start(int seconds, int redStart = 0, int blueStart = 0, RecordedMatch* record = nullptr) {
        // The panels' words come from the language files.
        LanguageUtil::getInstance()->setAssetReader([](const std::string& name) {
            std::ifstream in(std::string(KB_ASSETS_ROOT) + "/phone-en/" + name);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        });
        LanguageUtil::getInstance()->setLanguage(lang_en);
        SceneMatchSetup setup;
        PrepareVersusSceneMatch(11, seconds, setup);
        setup.game.red_start_score = redStart;
        setup.game.blue_start_score = blueStart;
        // The fixture's own settings, so a test can read what the match wrote, and the totals
        // carry over between matches.
        setup.settings = &settings;
        setup.record = record;
        // Exits are only collected, across all the matches of a test, so that they can be counted.
        setup.onExit = [this](SceneExit where, const MatchResult&) { exits.push_back(where); };
        ASSERT_TRUE(run(std::move(setup)));
        // Controls are attached to the running scene, so this has to come after run() has
        // succeeded.
        MatchControls::attach(engine.director().getRunningScene());
        navigator = std::make_unique<FocusNavigator>(engine.director());
        MatchControls::installKeyPath(engine.director(), *navigator);
        frames(2);
    }
    // Takes the match from the key panel to play. Enter is pressed only once the panel has stopped
    // animating, and the 4.5 s limit leaves room for the count-down that follows.
    void kickOff() {
        ASSERT_TRUE(framesUntil(
            [&] {
                // A missing panel gives null here, which simply keeps the wait going until its 60
                // frames run out.
                auto* intro = dynamic_cast<NoTouchLayer*>(scene->versusIntro());
                return intro && !intro->isAnimating();
            },
            60));
        press(Key::Enter);
        ASSERT_TRUE(framesUntil([&] { return scene->isMatchStarted(); }, Frames(4.5)));
        frames(2);
    }
    void TearDown() override {
        // The key path was installed with a reference to the navigator, so it goes before the
        // navigator is destroyed.
        MatchControls::removeKeyPath(engine.director());
        navigator.reset();
        // The table is shared by the whole process; without this reset, one test's remapped keys
        // would reach the next.
        KeyBindings::active() = KeyBindings();
    }
    // A frame runs after the press and another after the release, so the game sees the key held
    // for a frame. Pad -1 is used for keyboard keys, 0 and 1 for the two pads.
    void press(Key k, int pad = -1) {
        engine.backend().key({k, true, false, pad});
        frames(1);
        engine.backend().key({k, false, false, pad});
        frames(1);
    }
    // Every order each side's gestures send.
    void recordBoth() {
        recordOrders(red);
        scene->session().BlueGestures().SetSentHook([this](const PlayerBase*, int msg, const void* extra) {
            SentOrder s{msg, {}, nullptr};
            // Only these two orders are read as carrying a point. For the others the extra data is
            // left alone and the point keeps its default.
            if (msg == msg_ctrl_move_to || msg == msg_ctrl_rush_to)
                s.point = *static_cast<const Vector2*>(extra);
            blue.push_back(s);
        });
    }
    std::unique_ptr<FocusNavigator> navigator;
    std::vector<SentOrder> red, blue;
};

TEST_F(VersusSceneTest, TheKeysShowBeforeKickOffAndEachHalfOfTheKeyboardSteersItsSide) {
    start(60);
    // One set of controls for each side.
    ASSERT_EQ(MatchControls::allOf(engine.director().getRunningScene()).size(), 2u);
    // The panel of both players' keys holds the count-down until somebody kicks off.
    ASSERT_NE(scene->versusIntro(), nullptr);
    // Long enough for a count-down to have finished, had the panel not been holding it.
    frames(Frames(4.0));
    EXPECT_FALSE(scene->isMatchStarted());
    kickOff();
    EXPECT_EQ(scene->versusIntro(), nullptr);
    recordBoth();
    SoccerPitch& p = scene->pitch();
    PlayerBase* r = p.ControlledPlayer(SoccerPitch::kRed);
    PlayerBase* b = p.ControlledPlayer(SoccerPitch::kBlue);
    ASSERT_TRUE(r && b);
    ASSERT_TRUE(r->IsRed());
    ASSERT_FALSE(b->IsRed());

    struct Case {
        const char* what;
        Key key;
        int pad;
        bool redMoves; // else blue's
        // 1 for right, -1 for left, and 0 where the order's kind and direction are not checked.
        float dx;      // the tap's side of the footballer
    };
    const Case cases[] = {
        {"D is player 1's right", Key::D, -1, true, 1},
        {"A is player 1's left", Key::A, -1, true, -1},
        {"the left arrow is player 2's", Key::Left, -1, false, -1},
        {"the right arrow too", Key::Right, -1, false, 1},
        {"the first pad's A is player 1's line", Key::PadA, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        red.clear();
        blue.clear();
        // Taken before the press, because the footballer may already have moved by the time the
        // order is examined.
        const Vector2 before = (c.redMoves ? r : b)->Pos();
        press(c.key, c.pad);
        frames(Frames(0.3));
        std::vector<SentOrder>& mine = c.redMoves ? red : blue;
        std::vector<SentOrder>& other = c.redMoves ? blue : red;
        ASSERT_FALSE(mine.empty());
        EXPECT_TRUE(other.empty()) << "the other person's footballer gets nothing";
        if (c.dx != 0) {
            EXPECT_EQ(mine.front().msg, msg_ctrl_move_to);
            // Multiplying by dx lets one check serve both directions: a target 150 to the left
            // gives -150 * -1 = 150, which passes, while one to the right gives a negative number.
            EXPECT_GT((mine.front().point.x - before.x) * c.dx, 100.0f);
        }
    }
    // Each pad is its player's: the second pad's A is blue's line, not red's.
    red.clear();
    blue.clear();
    press(Key::PadA, 1);
    EXPECT_TRUE(red.empty());
    EXPECT_FALSE(blue.empty());
    // Each stick too.
    red.clear();
    blue.clear();
    // Every set of controls is told about the second pad's stick, and each must decide for itself
    // whether that pad is its own.
    for (MatchControls* c : MatchControls::allOf(engine.director().getRunningScene()))
        c->stick({0, 1}, 1);
    frames(1);
    EXPECT_TRUE(red.empty());
    ASSERT_FALSE(blue.empty());
    EXPECT_EQ(blue.front().msg, msg_ctrl_move_to);
    // Centres the stick again so that it is not left pushed.
    for (MatchControls* c : MatchControls::allOf(engine.director().getRunningScene()))
        c->stick({0, 0}, 1);
}

// Every text on `node` and under it.
void Texts(const engine::Node& node, std::vector<std::string>& out) {
    // The walk goes on below a label too, since a label is a node and can have children.
    if (auto* l = dynamic_cast<const engine::Label*>(&node))
        out.push_back(l->getString());
    for (const auto& c : node.getChildren())
        Texts(*c, out);
}

// Keys remapped in the settings screen: the panel shows them and each does its side's move; on the
// split keyboard blue's keys win and red keeps the rest of its set.
TEST_F(VersusSceneTest, RemappedKeysShowOnThePanelAndSteerTheirSide) {
    // Changed before start(), so that the panel and the controls are built with the new keys
    // already in the table.
    KeyBindings& table = KeyBindings::active();
    // The arguments are the side (0 red, 1 blue), the action, which of its two keys to replace (0
    // or 1), and the new key. Here red's first key for moving right changes from D to H.
    table.rebind(0, BindAction::MoveRight, 0, Key::H);
    table.rebind(0, BindAction::Attack, 1, Key::T);
    table.rebind(1, BindAction::MoveLeft, 0, Key::Keypad4);
    table.rebind(1, BindAction::Shoot, 1, Key::Keypad0);
    start(60);
    ASSERT_NE(scene->versusIntro(), nullptr);
    std::vector<std::string> texts;
    Texts(*scene->versusIntro(), texts);
    // Compares whole labels, so "T" is found only where a label is exactly that and not inside a
    // longer text.
    auto shows = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(shows("W A S H")) << "red's move";
    EXPECT_TRUE(shows("Up Keypad 4 Down Right")) << "blue's move";
    EXPECT_TRUE(shows("T")) << "red's attack: its own second key (J is blue's)";
    EXPECT_TRUE(shows("K or Keypad 0")) << "blue's shoot";
    EXPECT_TRUE(shows("G")) << "red's shoot, the left hand's (K is blue's)";
    EXPECT_TRUE(shows("Esc"));
    kickOff();
    recordBoth();
    SoccerPitch& p = scene->pitch();
    PlayerBase* r = p.ControlledPlayer(SoccerPitch::kRed);
    PlayerBase* b = p.ControlledPlayer(SoccerPitch::kBlue);
    ASSERT_TRUE(r && b);
    struct Case {
        const char* what;
        Key key;
        bool red; // whose footballer moves
        float dx; // 0: nobody's
    };
    const Case cases[] = {
        {"H is red's right now", Key::H, true, 1},
        {"keypad 4 is blue's left", Key::Keypad4, false, -1},
        {"D does nothing", Key::D, true, 0},
        {"the left arrow, which blue gave up, is red's second left", Key::Left, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        red.clear();
        blue.clear();
        const Vector2 before = (c.red ? r : b)->Pos();
        press(c.key);
        frames(Frames(0.3));
        std::vector<SentOrder>& mine = c.red ? red : blue;
        std::vector<SentOrder>& other = c.red ? blue : red;
        // Checked before the dx test, so a key that should do nothing is also proved to do nothing
        // for the other side.
        EXPECT_TRUE(other.empty());
        if (c.dx == 0) {
            EXPECT_TRUE(mine.empty());
            continue;
        }
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(mine.front().msg, msg_ctrl_move_to);
        EXPECT_GT((mine.front().point.x - before.x) * c.dx, 100.0f);
    }
}

TEST_F(VersusSceneTest, EitherPersonsPauseKeyOpensThePausePanel) {
    start(60);
    kickOff();
    for (Key k : {Key::Escape, Key::P, Key::Backspace}) {
        press(k);
        ASSERT_TRUE(scene->isPaused()) << int(k);
        auto* pause = dynamic_cast<PauseLayer*>(scene->topOverlay());
        ASSERT_NE(pause, nullptr);
        pause->closePressed();
        // Waits for the panel to go as well as for play to resume; otherwise the next key could
        // meet the old overlay.
        ASSERT_TRUE(framesUntil([&] { return !scene->isPaused() && !scene->topOverlay(); }, 60));
    }
    // Losing the window's focus pauses too.
    engine.director().focusLost();
    frames(1);
    EXPECT_TRUE(scene->isPaused());
}

TEST_F(VersusSceneTest, TheCameraFollowsBothFootballersTheOneNearerTheBallFirst) {
    start(60);
    kickOff();
    SoccerPitchSprite* view = scene->pitchView();
    SoccerPitch& p = scene->pitch();
    EXPECT_EQ(view->getFollowStyle(), SoccerPitchSprite::follow_both_controlled);
    PlayerBaseSprite* r = view->getSpriteFor(p.ControlledPlayer(SoccerPitch::kRed));
    PlayerBaseSprite* b = view->getSpriteFor(p.ControlledPlayer(SoccerPitch::kBlue));
    ASSERT_TRUE(r && b);
    // Pausing the pitch keeps the footballers and the ball where they are put, while the view goes
    // on following them.
    p.SetPaused(true);
    p.ControlledPlayer(SoccerPitch::kRed)->SetPos({400, 435});
    p.ControlledPlayer(SoccerPitch::kBlue)->SetPos({2200, 435});
    // Blue is 200 from the ball and red 1600, so blue should be the first target.
    p.Ball()->PlaceAtPosition({2000, 435});
    // Two seconds give the camera time to settle before its targets and scale are read.
    frames(Frames(2.0));
    EXPECT_EQ(view->getFollowTarget(), b->getPlayerArmature()) << "blue is nearer the ball";
    EXPECT_EQ(view->getFollowTarget2(), r->getPlayerArmature());
    const float far = view->getScale();
    // The gap shrinks from 1800 to 300, which should raise the scale, and with the ball at 300 red
    // is 100 away against blue's 400, so the targets swap.
    p.ControlledPlayer(SoccerPitch::kBlue)->SetPos({700, 435});
    p.Ball()->PlaceAtPosition({300, 435});
    frames(Frames(2.0));
    EXPECT_EQ(view->getFollowTarget(), r->getPlayerArmature());
    EXPECT_GT(view->getScale(), far) << "closer together, the camera comes in";
    // Both in the window.
    for (PlayerBaseSprite* s : {r, b}) {
        // Converted to window coordinates, because the pitch position alone says nothing about the
        // camera. Only the horizontal range is checked.
        const Vector2 at = view->viewToWindow(s->getPlayerArmature()->getPosition());
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 1280.0f);
    }
}

TEST_F(VersusSceneTest, TheResultNamesTheWinnerAndTheRecordIsSaved) {
    struct Case {
        int red, blue;
        const char* headline;
        const char* key;
    };
    // The starting score sets up the winner of a two-second match. Red wins twice so that the last
    // round expects a total of 2, which a record that was overwritten instead of added to would
    // miss.
    const Case cases[] = {{1, 0, "Red wins!", SettingsKey::kVersusRedWins},
                          {0, 2, "Blue wins!", SettingsKey::kVersusBlueWins},
                          {1, 0, "Red wins!", SettingsKey::kVersusRedWins}};
    // The totals expected so far, raised before each check: after the second round both are 1.
    int red = 0, blue = 0;
    for (const Case& c : cases) {
        start(2, c.red, c.blue);
        kickOff();
        ASSERT_TRUE(framesUntil([&] { return scene->isResultShown(); }, Frames(12)));
        (c.red > c.blue ? red : blue)++;
        auto* layer = dynamic_cast<VersusResultLayer*>(scene->topOverlay());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->headline(), c.headline);
        EXPECT_EQ(scene->summary().coins, 0);
        EXPECT_EQ(scene->summary().stars, 0);
        // On disk before the panel shows: a fresh read of the file has it.
        GameSettings fresh(environment());
        EXPECT_EQ(fresh.getIntForKey(SettingsKey::kVersusRedWins), red);
        EXPECT_EQ(fresh.getIntForKey(SettingsKey::kVersusBlueWins), blue);
        EXPECT_EQ(settings.getCoinsCount(), 0) << "nobody is paid";
        // Leaves through the panel's own button, which should report exactly one exit per match
        // played.
        layer->getOkButton()->activate();
        frames(2);
        EXPECT_EQ(exits.size(), static_cast<size_t>(red + blue));
        // Done before the next start() replaces the navigator this key path refers to. After the
        // last round TearDown makes the same call again.
        MatchControls::removeKeyPath(engine.director());
    }
}

TEST_F(VersusSceneTest, AVersusMatchPlayedWithKeysReplaysToItsHash) {
    RecordedMatch rec;
    start(4, 0, 0, &rec);
    kickOff();
    // Even rounds press Left and L, odd ones D and Space, so both sides get input and both gesture
    // lists have something to replay.
    for (int i = 0; i < 6; ++i) {
        press(i % 2 ? Key::D : Key::Left);
        press(i % 2 ? Key::Space : Key::L);
        frames(10);
    }
    ASSERT_TRUE(framesUntil([&] { return scene->isResultShown(); }, Frames(12)));
    const MatchSummary s = scene->summary();
    // The frame count and the final hash are filled in here from the summary, before the recording
    // is written out.
    rec.frames = s.frames;
    rec.stateHash = s.stateHash;
    ASSERT_TRUE(rec.versus);
    ASSERT_FALSE(rec.gestures.empty());
    ASSERT_FALSE(rec.blueGestures.empty());
    // The recording goes through its text form and back, so the replay depends only on what is
    // written, not on anything left in memory.
    std::ostringstream out;
    WriteReplayHeader(out);
    WriteRecordedMatch(out, rec);
    std::istringstream in(out.str());
    std::vector<RecordedMatch> read;
    std::string error;
    ASSERT_TRUE(ReadReplay(in, read, error)) << error;
    // Without its view, headless: the same final state.
    const MatchSummary again = PlayRecordedMatch(read.at(0));
    // An equal hash means the replay reached the same final state; the frame count shows that it
    // also took just as long.
    EXPECT_EQ(again.stateHash, s.stateHash);
    EXPECT_EQ(again.frames, s.frames);
}

} // namespace
