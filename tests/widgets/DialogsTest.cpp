/*
 * Tests the modal dialogs, message boxes, toasts and clip sprites by running the headless engine
 * frame by frame and touching it at fixed points of the screen. A typical test shows its widget in
 * the running scene, waits for the pop-in, sends touches, then reads back parents, opacities,
 * recorded sound calls or drawn clips. A counting layer lies under the widgets, so a touch that a
 * modal layer lets through shows up as a number. The fixture installs its sound manager and log
 * sink globally and takes both out again, so two tests cannot run side by side in one process.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Tick.h"
#include "engine/core/Actions.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "sound/SoundManager.h"
#include "widgets/ClipSprite.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

// The sink lambda captures nothing, so its lines go to a variable at file level. That variable
// outlives each test, which is why the fixture clears it first.
std::vector<std::string> g_log;

// Touches under the modal layers would land here.
class SceneLayer : public Layer {
  public:
    SceneLayer() { setTouchEnabled(true); }
    // Counts when a touch begins, so a press that leaks through is noticed even if it never lifts
    // here.
    bool onTouchBegan(Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

} // namespace

// The real engine, headless, over the fixture pictures; the real sound manager on a recording audio
// engine. Panel geometry: 500 × 300 centred on (640, 360), so x 390..890, y 210..510.
class DialogsTest : public ::testing::Test {
  public:
    // Members are built in the order they are declared: engine, then switches, then sound, which
    // is given both. Declaring sound above either would hand it an object that is not built yet.
    DialogsTest() : engine({1280, 720}, KB_FIXTURES_DIR "/engine", {"phone-en"}), sound(engine.audio(), switches) {
        g_log.clear();
        SetLogSink([](const char* l) { g_log.emplace_back(l); });
        SoundManager::install(&sound);
        scene = Scene::create();
        under = new SceneLayer();
        scene->addChild(under);
        engine.director().runWithScene(scene);
    }
    ~DialogsTest() override {
        // The destructor's body runs before the members are destroyed, so the global manager is
        // cleared while sound still exists.
        SoundManager::install(nullptr);
        SetLogSink(nullptr);
    }
    void frames(int n) { engine.runFrames(n); }
    // 0.35 seconds is long enough for a pop-in or a pop-out to finish. Tests wait this long before
    // pressing a button, because a dialog ignores presses while it pops in.
    void settle() { frames(Frames(0.35)); }
    // Counts over the whole recording since the fixture was built, so the result is the total for
    // a test so far and not the clicks since the last check.
    int clicks() {
        int n = 0;
        for (const auto& c : engine.audio().calls())
            n += c.op == "playEffect" && c.name == "sound/click.mp3";
        return n;
    }

    HeadlessEngine engine;
    MemorySoundSwitches switches;
    SoundManager sound;
    RefPtr<Scene> scene;
    RefPtr<SceneLayer> under;

    // World points, with y upwards. kOnPanel must stay on the panel but off every button, since
    // several tests use it as a touch that presses nothing. kClose is 36 points in from the
    // panel's top right corner: 890 - 36 = 854 and 510 - 36 = 474.
    static constexpr Vector2 kCancel{475, 255};
    static constexpr Vector2 kOk{757, 255};
    static constexpr Vector2 kOnPanel{600, 450};
    static constexpr Vector2 kOutside{100, 100};
    static constexpr Vector2 kClose{854, 474};
};

TEST_F(DialogsTest, TheButtonsLayOutAsThePanelAsks) {
    EzDialog* d = EzDialog::show("Sure?", nullptr, nullptr, false);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getLocalZOrder(), EzDialog::kZOrder);
    EXPECT_EQ(d->getParent(), scene.get());
    // Takes the middle of the node's own box through its ancestors into world points, which is
    // where a tap has to land.
    const auto centre = [](Node* n) { return n->convertToWorldSpace(n->getContentSize() * 0.5f); };
    settle();
    EXPECT_EQ(centre(d->getLeftButton()), kCancel);
    EXPECT_EQ(centre(d->getRightButton()), kOk);
    EXPECT_EQ(d->getDimmer()->getOpacity(), 128);
    const Label* l = d->getPanel().label;
    EXPECT_EQ(l->getContentSize(), Vector2(500 - 40 - 40, 260));
    EXPECT_EQ(l->getString(), "Sure?");
    // The label fetched earlier is read again, so the new words must go into the same label and
    // not into a replacement.
    d->updateText("Really?");
    EXPECT_EQ(l->getString(), "Really?");
    // With true as the second argument the dimmer is there but fully transparent.
    EXPECT_EQ(EzDialog::showWaiting("wait", true)->getDimmer()->getOpacity(), 0);
}

TEST_F(DialogsTest, AButtonPlaysTheClickRunsItsCallbackThenDismisses) {
    int left = 0, right = 0;
    // The callback captures this variable by reference. It gets its value when show returns, which
    // is early enough because the callback runs only at the tap.
    EzDialog* d = nullptr;
    bool shownDuringCallback = false;
    d = EzDialog::show(
        "Buy?",
        [&] {
            ++left;
            shownDuringCallback = d->getParent() != nullptr && !d->isExiting();
        },
        [&] { ++right; }, false);
    // Holds the dialog past its removal from the scene, so that its parent can still be read at
    // the end.
    RefPtr<EzDialog> keep(d);
    settle();
    engine.tap(kCancel);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    EXPECT_TRUE(shownDuringCallback);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(d->isAnimating()); // popping out
    // A second press while it pops out does nothing.
    engine.tap(kCancel);
    EXPECT_EQ(left, 1);
    settle();
    EXPECT_EQ(d->getParent(), nullptr);
    // Covers both taps: the one during the pop-out must be swallowed too, although the dialog no
    // longer acts on it.
    EXPECT_EQ(under->touches, 0);
}

TEST_F(DialogsTest, ATouchAnywhereElseNeverClosesADialogAndReachesNothingBeneath) {
    EzDialog* d = EzDialog::show("Sure?", nullptr, nullptr, false);
    RefPtr<EzDialog> keep(d);
    settle();
    engine.tap(kOnPanel);
    engine.tap(kOutside);
    // This same drag closes a message box; a dialog has to ignore it.
    engine.drag(kOnPanel, kOutside, 3);
    frames(60);
    EXPECT_EQ(d->getParent(), scene.get());
    EXPECT_FALSE(d->isAnimating());
    EXPECT_EQ(under->touches, 0);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(DialogsTest, TouchesDuringThePopInDoNothingNotEvenOnTheButtons) {
    int left = 0;
    EzDialog* d = EzDialog::show(
        "Sure?", [&] { ++left; }, nullptr, false);
    // The pop-in has begun by the time show returns, before a single frame has run.
    EXPECT_TRUE(d->isAnimating());
    engine.tap(kCancel); // within the first frames
    EXPECT_EQ(left, 0);
    EXPECT_EQ(under->touches, 0);
    // A press that began during the pop-in and lifts after it does not fire either.
    engine.touchDown(kCancel);
    settle();
    engine.touchUp(kCancel);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(d->getLeftButton()->isSelected());
    // A fresh press now works, so the ignored ones left nothing stuck.
    engine.tap(kCancel);
    EXPECT_EQ(left, 1);
}

TEST_F(DialogsTest, AWaitingDialogStaysUntilItsOwnerDismissesIt) {
    EzDialog* d = EzDialog::showWaiting("Loading", false);
    ASSERT_TRUE(d);
    RefPtr<EzDialog> keep(d);
    EXPECT_EQ(d->getMenu(), nullptr);
    frames(Frames(5));
    engine.tap(kOutside);
    EXPECT_EQ(d->getParent(), scene.get());
    d->dismiss();
    settle();
    EXPECT_EQ(d->getParent(), nullptr);
}

// The end point alone decides, so the two drags cross the panel's edge in opposite directions.
// Closing this way plays no click.
TEST_F(DialogsTest, AMessageBoxClosesOnATouchThatEndsOutsideItsPanelOnly) {
    RefPtr<MessageBox> box = MessageBox::create("Hello", true);
    ASSERT_TRUE(box);
    scene->addChild(box);
    settle();
    engine.tap(kOnPanel); // off the button, on the panel
    settle();
    EXPECT_EQ(box->getParent(), scene.get());
    engine.drag(kOutside, kOnPanel, 2); // began outside, ended inside
    settle();
    EXPECT_EQ(box->getParent(), scene.get());
    engine.drag(kOnPanel, kOutside, 2); // ends outside: pops out
    EXPECT_TRUE(box->isAnimating());
    EXPECT_EQ(box->getParent(), scene.get());
    settle();
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(DialogsTest, TheCloseButtonClicksAndClosesAndTheExitCallbackRunsOnce) {
    struct Case {
        const char* how;
        std::function<void(DialogsTest&, MessageBox&)> close;
    };
    const Case cases[] = {
        {"close button", [](DialogsTest& t, MessageBox&) { t.engine.tap(kClose); }},
        {"owner removes it", [](DialogsTest&, MessageBox& b) { b.removeFromParent(); }},
        {"the scene goes", [](DialogsTest& t, MessageBox&) { t.engine.director().replaceScene(Scene::create()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RefPtr<MessageBox> box = MessageBox::create("Hello", false);
        int exits = 0;
        box->onExitCallback = [&] { ++exits; };
        engine.director().getRunningScene()->addChild(box);
        settle();
        c.close(*this, *box);
        settle();
        // Asks whether the box is running rather than for its parent, because a box whose scene
        // was replaced has stopped without being removed itself.
        EXPECT_FALSE(box->isRunning());
        EXPECT_EQ(exits, 1);
    }
    // The total over all three rows: only the press on the button makes a click.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(DialogsTest, TheModalLayerThatEnteredLastGetsEveryTouch) {
    RefPtr<MessageBox> first = MessageBox::create("one", true), second = MessageBox::create("two", true);
    scene->addChild(first);
    scene->addChild(second);
    settle();
    // One touch closes one box. If the upper box passed it on, both would be gone after this tap.
    engine.tap(kOutside);
    settle();
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), scene.get());
    engine.tap(kOutside);
    settle();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(under->touches, 0);
    engine.tap(kOutside);
    EXPECT_EQ(under->touches, 1);
}

namespace {

// A bare modal layer with a black dimmer at 128 of 255. It counts calls of the hook that
// animateToExit leads to.
class Panel : public NoTouchLayer {
  public:
    Panel() { init({0, 0, 0, 128}); }
    void willAutoExit() override { ++exits; }
    int exits = 0;
};

} // namespace

TEST_F(DialogsTest, LeavingIsNotRunTwice) {
    RefPtr<Panel> bare(new Panel()), popping(new Panel());
    scene->addChild(bare);
    // Nothing was animated in, so the layer leaves at once, without a frame being run, and the
    // second call meets a layer that is already out of the scene.
    bare->animateToExit();
    bare->animateToExit();
    EXPECT_EQ(bare->exits, 1);
    EXPECT_EQ(bare->getParent(), nullptr);

    RefPtr<Node> content = Node::create();
    popping->addChild(content);
    scene->addChild(popping);
    popping->animateToEnter(content);
    settle();
    popping->animateToExit();
    frames(5);
    // Comes five frames into the pop-out, and must neither run the hook again nor keep the layer
    // from leaving.
    popping->animateToExit();
    settle();
    EXPECT_EQ(popping->exits, 1);
    EXPECT_EQ(popping->getParent(), nullptr);
}

TEST_F(DialogsTest, MenusAreForwardedTouchesOnlyWhenVisibleAndTheirOwnRulesAgree) {
    RefPtr<Panel> p(new Panel());
    int shown = 0, hidden = 0;
    RefPtr<MenuItemImage> a = MenuItemImage::create("ui/ok.png", "", [&](Node*) { ++shown; });
    RefPtr<MenuItemImage> b = MenuItemImage::create("ui/ok.png", "", [&](Node*) { ++hidden; });
    a->setPosition({200, 200});
    b->setPosition({600, 200});
    RefPtr<Node> box = Node::create();
    box->setVisible(false);
    box->addChild(Menu::create({b.get()}));
    p->addChild(Menu::create({a.get()}));
    p->addChild(box);
    scene->addChild(p);
    engine.tap({200, 200});
    engine.tap({600, 200}); // its menu is visible, but inside a hidden box: the menu refuses
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(p->getParent(), scene.get()); // the whole layer is its non-auto-exit rectangle
}

TEST_F(DialogsTest, FadingOutStopsTouchCaptureAndFadingInResumesIt) {
    RefPtr<Panel> p(new Panel());
    scene->addChild(p);
    p->fadeOutAndStopTouchCapture(0.2f);
    frames(Frames(0.25));
    EXPECT_EQ(p->getOpacity(), 0);
    // The layer stays in the scene, and the dimmer inside it fades along with it.
    EXPECT_EQ(p->getDimmer()->getDisplayedOpacity(), 0);
    engine.tap(kOutside);
    EXPECT_EQ(under->touches, 1);
    p->fadeInAndResumeTouchCapture(0.2f);
    frames(Frames(0.25));
    EXPECT_EQ(p->getOpacity(), 255);
    // The dimmer must come back at its own 128 and not at the layer's 255, which would black out
    // the scene beneath.
    EXPECT_EQ(p->getDimmer()->getOpacity(), 128);
    engine.tap(kOutside);
    EXPECT_EQ(under->touches, 1);
}

TEST_F(DialogsTest, ADialogThatCannotBeBuiltIsAddedNowhere) {
    // No picture can be found from here on, so building a panel fails. The makers must then return
    // null and leave the scene as it was.
    engine.director().assetFiles().setSearchPaths({"nowhere"});
    EXPECT_EQ(EzDialog::show("x", nullptr, nullptr, false), nullptr);
    EXPECT_EQ(EzDialog::showWaiting("x", false), nullptr);
    EXPECT_FALSE(MessageBox::create("x", true));
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only the layer beneath
}

TEST_F(DialogsTest, AToastFadesInStaysFadesOutAndRemovesItself) {
    int in = 0, out = 0;
    uint64_t inAt = 0, outAt = 0;
    // Callback times are counted in frames from this point and may be off by one frame either way.
    const uint64_t start = engine.director().getFrameCount();
    RefPtr<Toast> t = Toast::show(
        "Saved", scene,
        [&] {
            ++in;
            inAt = engine.director().getFrameCount() - start;
        },
        [&] {
            ++out;
            outAt = engine.director().getFrameCount() - start;
        });
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getLocalZOrder(), Toast::kZOrder);
    const Rect2 bg = t->getBackground()->getBoundingBox();
    EXPECT_EQ(bg.y, 40);                 // 40 points above the bottom
    EXPECT_EQ(bg.x + bg.width / 2, 640); // centred
    EXPECT_EQ(bg.width, t->getLabel()->getContentSize().x + 40);
    // Two seconds falls between the end of the fade-in at 0.4 and the end of the toast at 3.8, so
    // both parts are fully opaque. The later 2.5 seconds bring the clock to 4.5, past the end.
    frames(Frames(2));
    EXPECT_EQ(t->getLabel()->getOpacity(), 255);
    EXPECT_EQ(t->getBackground()->getOpacity(), 255);
    frames(Frames(2.5));
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
    EXPECT_NEAR(double(inAt), Frames(0.4), 1);
    EXPECT_NEAR(double(outAt), Frames(3.8), 1);
    EXPECT_EQ(t->getParent(), nullptr);
    // With no parent the toast is built and never shown.
    RefPtr<Toast> lost = Toast::show(
        "x", nullptr, [&] { ++in; }, nullptr);
    ASSERT_TRUE(lost);
    frames(Frames(1));
    // Still 1 from the first toast: without a parent the callback never runs.
    EXPECT_EQ(in, 1);
}

TEST_F(DialogsTest, AClipSpriteClipsWhereItIsWhenDrawn) {
    RefPtr<Node> bar = Node::create();
    bar->setPosition({100, 100});
    RefPtr<ClipSprite> fill = ClipSprite::create("ui/team/frame_bg.png"); // 60 x 60
    ASSERT_TRUE(fill);
    fill->setAnchorPoint({0, 0});
    bar->addChild(fill);
    scene->addChild(bar);
    // The region is given in the sprite's own coordinates. With the anchor at its corner and the
    // bar at x 100, it starts at 100 + 0 in the world and is 30 wide.
    fill->setClippingRegion({0, 0, 30, 60}); // the left half
    const Rect2 r = fill->getClippingRegionInWorld();
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.width, 30);
    bar->setPosition({300, 100}); // the region moves with its ancestor
    frames(1);
    const DrawList& dl = engine.director().lastFrame();
    ASSERT_FALSE(dl.clips.empty());
    EXPECT_EQ(dl.clips.back().x, 300);
    EXPECT_EQ(dl.clips.back().width, 30);
    // setScale logs and keeps the remembered region; the region's size is not scaled.
    fill->setClippingRegionAR({10, 0, 5, 5});
    fill->setScale(2);
    // The sink may hold other lines as well, so the exact one is searched for; the scale is
    // printed with six decimals.
    bool logged = false;
    for (const auto& l : g_log)
        logged |= l == "ClipNode::setScale 2.000000";
    EXPECT_TRUE(logged);
    // The width is the 30 set first, neither the 5 set just before setScale nor the 60 that
    // doubling would give.
    EXPECT_EQ(fill->getClippingRegionInWorld().width, 30);
    EXPECT_EQ(fill->getClippingRegionInWorld().x, 300);
    fill->setClipsToBounds(false);
    frames(1);
    EXPECT_TRUE(engine.director().lastFrame().clips.empty());
}
