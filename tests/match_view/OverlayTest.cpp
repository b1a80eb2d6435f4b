#include "SceneFixture.h"
#include "match_view/PauseLayer.h"
#include "widgets/Dialogs.h"

using engine::Node;
using engine::RefPtr;

class OverlayTest : public SceneTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(run(missionSetup(102, 2, false)));
        frames(Frames(3.2));
        ASSERT_TRUE(scene->isMatchStarted());
    }
    static Vector2 centreOf(Node* n) { return n->convertToWorldSpaceAR({0, 0}); }
    // The centre of a node in its own content (nodes without an anchor of their own).
    static Vector2 middleOf(Node* n) { return n->convertToWorldSpace(n->getContentSize() * 0.5f); }
    PauseLayer* pauseNow() {
        engine.tap(centreOf(scene->getPauseButton()));
        return dynamic_cast<PauseLayer*>(scene->topOverlay());
    }
};

// Who gets a touch: the newest modal layer first (−129), then menus (−128), then the scene (0);
// the modal layer swallows what its own buttons do not take, and nothing reacts while its panel
// pops.
TEST_F(OverlayTest, ModalLayersTakeTouchesFirstNewestFirst) {
    PauseLayer* pause = pauseNow();
    ASSERT_TRUE(pause);
    ASSERT_TRUE(pause->isAnimating());
    // The 600 x 400 panel centred on (640, 360) has its resume button at (450, 80).
    const Vector2 resume{790, 240};
    engine.tap(resume);
    EXPECT_TRUE(scene->isPaused()) << "a press during the pop-in does nothing";
    frames(Frames(0.35));
    ASSERT_FALSE(pause->isAnimating());
    EXPECT_EQ(centreOf(pause->getResumeButton()), resume);

    // Under the panel, the pause button and the pitch get nothing.
    const int commands = scene->session().Gestures().CommandsSent();
    engine.tap(centreOf(scene->getPauseButton()));
    engine.tap({640, 100});
    EXPECT_EQ(scene->session().Gestures().CommandsSent(), commands);
    EXPECT_EQ(scene->topOverlay(), pause);

    // A message box on top takes the touches before the pause panel; a release outside closes it.
    RefPtr<MessageBox> box = MessageBox::create("Hello", true);
    ASSERT_TRUE(box);
    int boxExits = 0;
    box->onExitCallback = [&] { ++boxExits; };
    scene->addChild(box, 300);
    frames(Frames(0.35));
    engine.tap(resume); // on the box's panel, over the pause panel's resume button
    EXPECT_TRUE(scene->isPaused()) << "the newest modal layer took it";
    EXPECT_TRUE(box->getParent());
    engine.tap({1200, 40});
    frames(Frames(0.35));
    EXPECT_FALSE(box->getParent());
    EXPECT_TRUE(scene->isPaused());
    EXPECT_EQ(boxExits, 1);

    // A two-button dialog never closes on a touch outside its panel.
    EzDialog* dlg = EzDialog::show("Sure?", nullptr, nullptr, false);
    ASSERT_TRUE(dlg);
    RefPtr<Node> keep(dlg);
    frames(Frames(0.35));
    engine.tap({20, 20});
    frames(Frames(0.35));
    EXPECT_TRUE(dlg->getParent());
    dlg->dismiss();
    frames(Frames(0.35));
    EXPECT_FALSE(dlg->getParent());
    EXPECT_EQ(scene->topOverlay(), pause);
    EXPECT_FALSE(pause->isAnimating());

    engine.tap(resume);
    EXPECT_FALSE(scene->isPaused());
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    frames(Frames(0.35));
    EXPECT_EQ(scene->topOverlay(), nullptr);
}

// Two presses in the same pop-out (close and resume, or a key repeat) resume once and leave once.
TEST_F(OverlayTest, ThePausePanelClosesOnce) {
    PauseLayer* pause = pauseNow();
    ASSERT_TRUE(pause);
    frames(Frames(0.35));
    RefPtr<Node> keep(pause);
    pause->closePressed();
    pause->closePressed();
    pause->exitPressed();
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    EXPECT_TRUE(exits.empty());
    frames(Frames(0.35));
    EXPECT_FALSE(pause->getParent());
    EXPECT_FALSE(scene->isPaused());
}

// A switch flips when the finger goes down on it, and is in the settings file at once; the music
// stops and starts with it.
TEST_F(OverlayTest, TheSoundSwitchesFlipAndAreStoredAtOnce) {
    PauseLayer* pause = pauseNow();
    ASSERT_TRUE(pause);
    frames(Frames(0.35));
    EXPECT_TRUE(pause->musicShownOn());
    EXPECT_EQ(engine.audio().music(), SoundManager::kMatchMusic);
    engine.touchDown(middleOf(pause->getMusicSwitch()));
    EXPECT_FALSE(pause->musicShownOn());
    EXPECT_FALSE(settings.getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_FALSE(settings.isDirty());
    EXPECT_EQ(engine.audio().music(), "");
    engine.touchUp(middleOf(pause->getMusicSwitch()));

    engine.tap(middleOf(pause->getEffectsSwitch()));
    EXPECT_FALSE(pause->effectsShownOn());
    GameSettings reloaded(environment());
    EXPECT_FALSE(reloaded.getBoolForKey(SettingsKey::kEffectsOn));
    EXPECT_FALSE(reloaded.getBoolForKey(SettingsKey::kMusicOn));

    engine.tap(middleOf(pause->getMusicSwitch()));
    EXPECT_TRUE(settings.getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_EQ(engine.audio().music(), SoundManager::kMatchMusic);
    EXPECT_TRUE(scene->isPaused()) << "the switches leave the panel up";

    // A new panel shows what the file says.
    pause->closePressed();
    frames(Frames(0.35));
    PauseLayer* again = pauseNow();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->effectsShownOn());
    EXPECT_TRUE(again->musicShownOn());
}
