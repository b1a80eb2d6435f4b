/*
 * Works the settings screen as a player does and checks volumes, key bindings, window size and
 * language. Most tests open it from the home scene with open(), act by taps or key presses, then
 * compare what the screen shows with the live engine or KeyBindings state and with a reload() of
 * the settings file. The steps of a test build on one another, so changing an early one shifts the
 * values expected later. KeyBindings::active() is shared beyond a single test, which is why the
 * fixture resets it on both sides.
 */
#include "menus/SettingsLayer.h"
#include "MenuTest.h"
#include "menus/DesktopSettings.h"
#include "widgets/KeyBindings.h"

using namespace menu_test;
using engine::Key;

// The settings screen from the room, with the mouse and the keys, against the settings file.
class SettingsLayerTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        KeyBindings::active() = KeyBindings();
        settings->setBoolForKey(SettingsKey::kStarterRewardTaken, true, true);
        home = startHome(init_view_last_mode);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use home
        // without checking it.
        ASSERT_TRUE(home);
        seconds(0.5);
    }
    void TearDown() override {
        // The bindings live outside the fixture, so a key remapped here would otherwise still be
        // remapped for the next test in the process.
        KeyBindings::active() = KeyBindings();
        MenuTest::TearDown();
    }
    // Gives the last settings layer found in the scene, or null if the tap opened none, so callers
    // assert on it first. After the screen closes, the pointer has to be fetched again with
    // another call.
    SettingsLayer* open() {
        tap(home->getSettingsButton());
        seconds(0.4);
        std::vector<SettingsLayer*> s = shown<SettingsLayer>();
        return s.empty() ? nullptr : s.back();
    }
    void press(Key k) { key(k); }

    HomeScene* home = nullptr;
};

TEST_F(SettingsLayerTest, TheVolumesAreHeardAtOnceSavedAndZeroIsTheSwitchOff) {
    SettingsLayer* s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tab(), SettingsLayer::tab_sound);
    EXPECT_FALSE(home->getCoinsNumber()->isVisibleInTree()) << "the balances step aside over this screen";
    EXPECT_EQ(s->shownVolume(true), 100) << "a file from before the volumes: full";
    // A click on the track at its middle, then the minus button: 50, 40.
    engine::Node* track = s->volumeTrack(true);
    ASSERT_TRUE(track);
    // In the track's own coordinates x 200 reads as 50, so four units make one percent; the drag
    // below starts at x 160 because that is where the knob stands at 40.
    const Vector2 middle = track->convertToWorldSpace({200, 12});
    engine.tap(middle);
    EXPECT_EQ(s->shownVolume(true), 50);
    EXPECT_FLOAT_EQ(engine.audio().musicVolume(), 0.5f);
    tap(s->volumeButton(true, false));
    EXPECT_EQ(s->shownVolume(true), 40);
    EXPECT_EQ(reload().settings->getIntForKey(SettingsKey::kMusicVolume), 40);
    // A drag from the knob to the left end: silence, which is the switch off; the volume before is kept.
    engine.touchDown(track->convertToWorldSpace({160, 12}));
    // x -30 lies past the left end of the track, so the volume must stop at 0 and not go negative.
    engine.touchMove(track->convertToWorldSpace({-30, 12}));
    engine.touchUp(track->convertToWorldSpace({-30, 12}));
    frames(1);
    EXPECT_EQ(s->shownVolume(true), 0);
    {
        Disk d = reload();
        EXPECT_FALSE(d.settings->getBoolForKey(SettingsKey::kMusicOn));
        // The file keeps 40 although the screen shows 0: silence is stored in the switch alone.
        EXPECT_EQ(d.settings->getIntForKey(SettingsKey::kMusicVolume), 40);
    }
    EXPECT_EQ(engine.audio().music(), "");
    // Plus from silence: on again, one step up.
    tap(s->volumeButton(true, true));
    // The step counts from the shown 0, not from the kept 40, which would give 50.
    EXPECT_EQ(s->shownVolume(true), 10);
    EXPECT_TRUE(reload().settings->getBoolForKey(SettingsKey::kMusicOn));
    EXPECT_EQ(engine.audio().music(), SoundManager::kMenuMusic);

    s->closePressed();
    seconds(0.4);
    EXPECT_TRUE(home->getCoinsNumber()->isVisibleInTree()) << "and come back when it closes";
    s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->shownVolume(true), 10) << "reopened, it shows what is stored";
    // Cleared so that the count of playEffect below covers the one tap on the effects button and
    // no earlier clicks.
    engine.audio().clearCalls();
    tap(s->volumeButton(false, false));
    EXPECT_EQ(s->shownVolume(false), 90);
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume(), 0.9f);
    EXPECT_EQ(engine.audio().count("playEffect"), 1) << "a click at the new level";
    EXPECT_EQ(reload().settings->getIntForKey(SettingsKey::kEffectsVolume), 90);
}

TEST_F(SettingsLayerTest, AKeyIsRemappedByPressingItAndAKeyInUseIsSwappedWithTheLineSayingSo) {
    SettingsLayer* s = open();
    ASSERT_TRUE(s);
    tap(s->tabButton(SettingsLayer::tab_match_keys));
    ASSERT_EQ(s->tab(), SettingsLayer::tab_match_keys);
    // Slot 0 is a keyboard key and slot 2 the pad button; slot 1, read further down, is a second
    // keyboard key.
    EXPECT_EQ(s->cellText(BindAction::Shoot, 0), "K");
    EXPECT_EQ(s->cellText(BindAction::Shoot, 2), "Pad B");
    EXPECT_EQ(s->keyCell(BindAction::MoveUp, KeyBindings::kPadSlot), nullptr) << "the stick is no button";

    // Shoot's key: pressed with the mouse, then L.
    tap(s->keyCell(BindAction::Shoot, 0));
    EXPECT_TRUE(s->isWaitingForKey());
    EXPECT_EQ(s->cellText(BindAction::Shoot, 0), "...");
    press(Key::L);
    EXPECT_FALSE(s->isWaitingForKey());
    EXPECT_EQ(s->cellText(BindAction::Shoot, 0), "L");
    EXPECT_EQ(s->message(), "L now does Shoot (in a versus match it stays player 2's)") << "L is player 2's pass";
    // The stored text is parsed back and asked for the key's action, so the test holds the file to
    // its meaning and not to its layout.
    EXPECT_EQ(KeyBindings::FromText(reload().settings->getStringForKey(SettingsKey::kKeyBindings))
                  .actionFor(0, BindGroup::Match, Key::L),
              BindAction::Shoot)
        << "saved at once";

    // J belongs to attack: swapped, and said.
    tap(s->keyCell(BindAction::Shoot, 0));
    press(Key::J);
    EXPECT_EQ(s->cellText(BindAction::Shoot, 0), "J");
    // Shoot was on L by now, so the swap hands Attack L and not Shoot's default K.
    EXPECT_EQ(s->cellText(BindAction::Attack, 0), "L");
    EXPECT_EQ(s->message(), "J now does Shoot; Attack has L instead (in a versus match it stays player 2's)");

    // The pad column waits for a pad button: a key is refused and it waits on; Esc cancels.
    tap(s->keyCell(BindAction::Pass, 2));
    press(Key::M);
    EXPECT_TRUE(s->isWaitingForKey());
    EXPECT_EQ(s->message(), "This column takes gamepad buttons");
    press(Key::Escape);
    EXPECT_FALSE(s->isWaitingForKey());
    EXPECT_EQ(s->cellText(BindAction::Pass, 2), "Pad A");
    EXPECT_FALSE(shown<SettingsLayer>().empty()) << "Esc cancelled the wait, it did not close the screen";

    // With the keyboard alone: the ring is on a cell, Enter waits, the key binds.
    tap(s->keyCell(BindAction::Item, 0));
    press(Key::Escape);
    press(Key::Down); // the ring shows (first key)
    // Walks down until the ring is on the cell. A press that leaves the ring where it was fails
    // the test, so the loop cannot spin at the bottom of the list.
    while (nav->focused() != s->keyCell(BindAction::Item, 0)) {
        const engine::Node* before = nav->focused();
        press(Key::Down);
        ASSERT_NE(nav->focused(), before) << "the ring reaches the item's cell";
    }
    press(Key::Enter);
    // The Enter that starts the wait must not be taken as the new key itself: the screen is still
    // waiting after it, and the next press binds.
    ASSERT_TRUE(s->isWaitingForKey());
    press(Key::Keypad5);
    EXPECT_EQ(s->cellText(BindAction::Item, 0), "Keypad 5");

    // Player 2's set (the right half of the keyboard): a swap inside it leaves player 1's alone.
    tap(s->playerButton());
    EXPECT_EQ(s->player(), 1);
    // Still K although player 1's Shoot has moved to J: the two players' sets are separate.
    EXPECT_EQ(s->cellText(BindAction::Shoot, 0), "K");
    EXPECT_EQ(s->cellText(BindAction::Pass, 1), "Enter");
    EXPECT_EQ(s->cellText(BindAction::Skill1, 0), "-");
    tap(s->keyCell(BindAction::Shoot, 0));
    press(Key::J);
    // In player 2's set J was Attack and K was Shoot, so the two trade places. Player 1's Shoot is
    // on J as well, and that does not count as a key in use here.
    EXPECT_EQ(s->message(), "J now does Shoot; Attack has K instead");
    EXPECT_EQ(KeyBindings::active().get(1, BindAction::Attack, 0), Key::K);
    EXPECT_EQ(KeyBindings::active().get(0, BindAction::Shoot, 0), Key::J) << "player 1's as it was";
    // Then reset: everything back, saved.
    tap(s->resetButton());
    // Reset is pressed while player 2's set is showing, yet it must also undo player 1's changes,
    // such as Shoot on J and Item on Keypad 5.
    EXPECT_EQ(KeyBindings::active(), KeyBindings());
    EXPECT_EQ(KeyBindings::FromText(reload().settings->getStringForKey(SettingsKey::kKeyBindings)), KeyBindings());
}

TEST_F(SettingsLayerTest, MenuKeysAreRemappedAndTheNewKeyMovesTheRing) {
    SettingsLayer* s = open();
    ASSERT_TRUE(s);
    press(Key::E); // the next tab (page forward) twice: menu keys
    press(Key::E);
    ASSERT_EQ(s->tab(), SettingsLayer::tab_menu_keys);
    tap(s->keyCell(BindAction::FocusDown, 1));
    press(Key::S);
    EXPECT_EQ(KeyBindings::active().actionFor(0, BindGroup::Menu, Key::S), BindAction::FocusDown);
    // Up twice first, so that the ring has somewhere lower to go when S is pressed.
    press(Key::Up);
    press(Key::Up);
    engine::Node* at = nav->focused();
    ASSERT_TRUE(at);
    press(Key::S);
    ASSERT_TRUE(nav->focused());
    // World y grows upwards, so a smaller y is lower on the screen.
    EXPECT_LT(FocusNavigator::pressPoint(*nav->focused()).y, FocusNavigator::pressPoint(*at).y)
        << "S moves the ring down now";
}

TEST_F(SettingsLayerTest, WindowAndLanguageApplyAtOnceAndAreRemembered) {
    SettingsLayer* s = open();
    ASSERT_TRUE(s);
    tap(s->tabButton(SettingsLayer::tab_display));
    EXPECT_EQ(s->sizeText(), "1280x720");
    tap(s->fullscreenButton());
    EXPECT_TRUE(engine.backend().isFullscreen());
    EXPECT_TRUE(reload().settings->getBoolForKey(SettingsKey::kFullscreen));
    tap(s->sizeButton(true));
    EXPECT_EQ(s->sizeText(), "1600x900");
    EXPECT_FALSE(engine.backend().isFullscreen()) << "a size is for a window";
    EXPECT_EQ(engine.backend().windowSize(), Vector2(1600, 900));
    {
        Disk d = reload();
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        EXPECT_EQ(desktop_settings::StoredWindow(*d.settings), (desktop_settings::WindowChoice{false, {1600, 900}}));
    }
    // Two steps down, from 1600x900 past 1280x720 to 960x540. The third tap below must stay there
    // and not wrap round to the largest size.
    tap(s->sizeButton(false));
    tap(s->sizeButton(false));
    EXPECT_EQ(s->sizeText(), "960x540");
    tap(s->sizeButton(false));
    EXPECT_EQ(s->sizeText(), "960x540") << "the smallest stays";

    // Chinese: stored, this screen and the whole home scene built again in it, the career's names too.
    const std::string bodyBefore = career->shopBodies.front().name;
    // This rebuilds the home scene and the screen, so from here on s and home must not be
    // followed; the new ones are looked up in the running scene.
    tap(s->languageButton(lang_cn));
    EXPECT_EQ(LanguageUtil::getInstance()->getLanguage(), lang_cn);
    EXPECT_EQ(reload().settings->getStringForKey(SettingsKey::kLanguage), "cn");
    EXPECT_NE(career->shopBodies.front().name, bodyBefore);
    // The language and the file are checked straight after the tap, but the new home scene is
    // looked for only after these frames.
    frames(2);
    HomeScene* again = HomeScene::running();
    ASSERT_TRUE(again);
    EXPECT_NE(again, home);
    std::vector<SettingsLayer*> open = shown<SettingsLayer>();
    // Exactly one: an old layer left behind by the rebuild would make it two. The local vector
    // also hides the fixture's open() for the rest of the test.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->tab(), SettingsLayer::tab_display);
    EXPECT_EQ(SettingsLayer::ActionText(BindAction::Shoot), text("LS_337"));
    bool chinese = false;
    for (engine::Label* l : shown<engine::Label>())
        chinese = chinese || l->getString() == text("LS_300");
    EXPECT_TRUE(chinese) << "the title in Chinese";
    // Pins the actual characters, because the comparisons with text() above would also hold if
    // both sides were still in English.
    EXPECT_EQ(text("LS_300"), "设置");
    // The language belongs to a shared instance, so it is set back to English before other tests
    // run.
    LanguageUtil::getInstance()->setLanguage(lang_en);
}

// A settings file from before these keys reads as the game always was.
TEST_F(SettingsLayerTest, AFileWithoutTheNewKeysGivesTheDefaults) {
    Disk d = reload();
    EXPECT_EQ(d.settings->getIntForKey(SettingsKey::kMusicVolume), 100);
    EXPECT_EQ(d.settings->getIntForKey(SettingsKey::kEffectsVolume), 100);
    EXPECT_EQ(desktop_settings::StoredWindow(*d.settings), desktop_settings::WindowChoice());
    EXPECT_EQ(desktop_settings::StoredLanguage(*d.settings), lang_en);
    desktop_settings::LoadKeyBindings(*d.settings);
    EXPECT_EQ(KeyBindings::active(), KeyBindings());
    // Damaged values fall back the same way.
    settings->setStringForKey(SettingsKey::kWindowSize, "huge", false);
    settings->setStringForKey(SettingsKey::kLanguage, "fr", true);
    // Read again because the earlier Disk was loaded before the damaged values were written.
    d = reload();
    EXPECT_EQ(desktop_settings::StoredWindow(*d.settings).size, Vector2(1280, 720));
    EXPECT_EQ(desktop_settings::StoredLanguage(*d.settings), lang_en);
}
