#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Tick.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "sound/SoundManager.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"

using namespace engine;

namespace {

// A scene layer with three buttons in a row and one below the middle, offered to the keys; it
// turns a "page" when an arrow runs off its right end, and takes the Q key for itself.
class ButtonRow : public Layer, public FocusClient {
  public:
    ButtonRow(std::vector<std::string>& pressed) : pressed_(pressed) {
        menu = Menu::create();
        menu->setPosition({0, 0});
        addChild(menu);
        const Vector2 at[4] = {{200, 400}, {500, 400}, {800, 400}, {500, 200}};
        for (int i = 0; i < 4; ++i) {
            RefPtr<MenuItemImage> item = MenuItemImage::create(
                "ui/ok.png", "ui/ok_hl.png", [this, i](Node*) { pressed_.push_back("b" + std::to_string(i)); });
            item->setPosition(at[i]);
            menu->addItem(item);
            buttons.push_back(item.get());
        }
        RefPtr<MenuItemImage> page =
            MenuItemImage::create("ui/ok.png", "ui/ok_hl.png", [this](Node*) { ++pagesTurned; });
        page->setPosition({1100, 100});
        menu->addItem(page);
        pageButton = page.get();
    }
    void collectFocusTargets(std::vector<Node*>& out) override {
        for (MenuItem* b : buttons)
            out.push_back(b);
    }
    Node* focusDefaultTarget() override { return buttons[1]; }
    bool handleFocusKey(const KeyEvent& e) override {
        if (e.key != Key::Q)
            return false;
        if (e.down)
            pressed_.push_back("Q");
        return true;
    }
    // Running off the right end presses the (hidden-from-focus) page button.
    Node* focusEdgeTarget(int dx, int) override { return dx > 0 ? pageButton : nullptr; }
    Node* focusKeyTarget(const KeyEvent& e) override { return e.key == Key::PageDown ? pageButton : nullptr; }
    RefPtr<Menu> menu;
    MenuItem* pageButton = nullptr;
    std::vector<MenuItem*> buttons;
    int pagesTurned = 0;

  private:
    std::vector<std::string>& pressed_;
};

} // namespace

class FocusNavigatorTest : public ::testing::Test {
  protected:
    FocusNavigatorTest()
        : engine({1280, 720}, KB_FIXTURES_DIR "/engine", {"phone-en"}), sound(engine.audio(), switches),
          nav(engine.director()) {
        SoundManager::install(&sound);
        engine.director().setKeyHandler([this](const KeyEvent& e) { nav.onKey(e); });
        nav.setFallback([this](const KeyEvent& e) { fallen.push_back(e.key); });
        scene = Scene::create();
        row = new ButtonRow(pressed);
        scene->addChild(row);
        engine.director().runWithScene(scene);
        engine.runFrames(1);
    }
    ~FocusNavigatorTest() override { SoundManager::install(nullptr); }
    void key(Key k, bool down = true, bool repeat = false) {
        engine.backend().key({k, down, repeat});
        engine.runFrames(1);
    }
    void stroke(Key k) {
        key(k, true);
        key(k, false);
    }

    HeadlessEngine engine;
    MemorySoundSwitches switches;
    SoundManager sound;
    FocusNavigator nav;
    RefPtr<Scene> scene;
    RefPtr<ButtonRow> row;
    std::vector<std::string> pressed;
    std::vector<Key> fallen;
};

TEST_F(FocusNavigatorTest, TheFirstKeyShowsTheRingOnTheDefaultAndArrowsMoveByPlace) {
    EXPECT_FALSE(nav.isRingShown());
    stroke(Key::Right); // only shows the ring
    EXPECT_TRUE(nav.isRingShown());
    EXPECT_EQ(nav.focused(), row->buttons[1]);
    struct Step {
        Key key;
        int expect;
    };
    const Step steps[] = {{Key::Right, 2}, {Key::Left, 1},     {Key::Left, 0}, {Key::Down, 3},
                          {Key::Up, 1},    {Key::PadRight, 2}, {Key::Tab, 3},  {Key::Tab, 0}};
    for (const Step& s : steps) {
        stroke(s.key);
        EXPECT_EQ(nav.focused(), row->buttons[size_t(s.expect)]) << int(s.key);
    }
    // The ring surrounds its button.
    const Rect2 ring = nav.ring()->getChildren().front()->getBoundingBox();
    EXPECT_LT(ring.x, 200 - 45);
    // Running off the right end presses the screen's page button, through the dispatcher.
    stroke(Key::Right), stroke(Key::Right), stroke(Key::Right);
    EXPECT_EQ(row->pagesTurned, 1);
    EXPECT_EQ(nav.focused(), row->buttons[2]);
    stroke(Key::PageDown); // the page key presses it wherever the focus is
    EXPECT_EQ(row->pagesTurned, 2);
    key(Key::PageDown, true);
    row->pageButton->setEnabled(false); // a press on a disabled button does nothing
    key(Key::PageDown, false);
    EXPECT_EQ(row->pagesTurned, 2);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(FocusNavigatorTest, EnterPressesThroughTheDispatcherOnceHoweverLongItIsHeld) {
    stroke(Key::Down); // shows the ring on b1
    key(Key::Enter, true);
    EXPECT_TRUE(engine.director().touchDispatcher().isTouchActive());
    EXPECT_TRUE(row->buttons[1]->isSelected()); // held down like a finger
    EXPECT_TRUE(pressed.empty());
    key(Key::Enter, true, true); // auto-repeat
    key(Key::Enter, false);
    EXPECT_EQ(pressed, std::vector<std::string>{"b1"});
    key(Key::PadA, true, true); // a repeat alone never presses
    key(Key::PadA, false);
    stroke(Key::PadA);
    EXPECT_EQ(pressed, (std::vector<std::string>{"b1", "b1"}));
    // Hidden and disabled buttons are not offered; the focus leaves them.
    row->buttons[1]->setVisible(false);
    row->buttons[0]->setEnabled(false);
    engine.runFrames(1);
    EXPECT_NE(nav.focused(), row->buttons[1]);
    for (Node* n : nav.targets())
        EXPECT_TRUE(n == row->buttons[2] || n == row->buttons[3]);
}

TEST_F(FocusNavigatorTest, TheScreenSeesItsKeysFirstAndUnusedKeysFallThrough) {
    stroke(Key::Q);
    EXPECT_EQ(pressed, std::vector<std::string>{"Q"});
    row->removeFromParent();
    engine.runFrames(1);
    stroke(Key::Left); // nothing to focus: the keys belong to whatever plays
    EXPECT_EQ(fallen, (std::vector<Key>{Key::Left, Key::Left}));
    EXPECT_FALSE(nav.isRingShown());
}

TEST_F(FocusNavigatorTest, AModalBoxTakesTheFocusAndEscClosesIt) {
    stroke(Key::Right);
    RefPtr<MessageBox> box = MessageBox::create("Locked", true);
    ASSERT_TRUE(box);
    scene->addChild(box, 10);
    // While the box pops in, a press lands on it and is swallowed: nothing underneath fires.
    engine.runFrames(1);
    EXPECT_EQ(nav.focused(), box->getCloseButton());
    stroke(Key::Enter);
    EXPECT_TRUE(box->getParent());
    engine.runFrames(Frames(0.4));
    // Only the close button is offered; arrows stay on it.
    stroke(Key::Left);
    EXPECT_EQ(nav.focused(), box->getCloseButton());
    stroke(Key::Escape);
    engine.runFrames(Frames(0.4));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(pressed.empty());
    // Back on the row, the focus returns to its default.
    EXPECT_EQ(nav.focused(), row->buttons[1]);
}

TEST_F(FocusNavigatorTest, EscOnADialogCancelsAndAWaitingPanelIgnoresIt) {
    int cancelled = 0, confirmed = 0;
    EzDialog* d = EzDialog::show(
        "Reset?", [&] { ++cancelled; }, [&] { ++confirmed; }, false);
    ASSERT_TRUE(d);
    engine.runFrames(Frames(0.4));
    stroke(Key::Escape);
    engine.runFrames(Frames(0.4));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
    EzDialog* w = EzDialog::showWaiting("Please wait...", false);
    RefPtr<EzDialog> keep(w);
    engine.runFrames(Frames(0.4));
    stroke(Key::Escape);
    stroke(Key::Enter);
    engine.runFrames(Frames(0.4));
    EXPECT_TRUE(w->getParent());
    EXPECT_TRUE(pressed.empty());
}
