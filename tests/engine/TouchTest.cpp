/*
 * Checks how touches find their receivers, first on a bare TouchDispatcher fed by hand and then
 * through layers and menus in a scene. Delegates append what they hear to a shared string log, and
 * comparing the whole log checks who was called, in what order and who was left out. The scene
 * tests add nodes first and then drive the engine fixture with taps, downs, moves and ups. A touch
 * begins, may move, and then ends or is cancelled, and the tests follow that order.
 */
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/core/TouchDispatcher.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

// A delegate that logs what it is told and claims as configured.
struct Recorder : TouchDelegate {
    // The log is borrowed, so it must outlive the recorder; the tests declare it first for that
    // reason.
    Recorder(std::string n, std::vector<std::string>* l, bool c = true) : name(std::move(n)), log(l), claims(c) {}
    bool onTouchBegan(Touch&) override {
        log->push_back(name + " began");
        // The hook runs after the entry is logged and before the claim is returned, so a test can
        // change the dispatcher while it is still asking delegates.
        if (onBegan)
            onBegan();
        return claims;
    }
    void onTouchMoved(Touch&) override { log->push_back(name + " moved"); }
    void onTouchEnded(Touch&) override { log->push_back(name + " ended"); }
    void onTouchCancelled(Touch&) override { log->push_back(name + " cancelled"); }
    std::string name;
    std::vector<std::string>* log;
    bool claims;
    std::function<void()> onBegan;
};

} // namespace

// Each case lists its delegates in the order they are registered. For example, the modal layer at
// -129 is asked before the menu at -128 and the scene at 0; it claims and swallows, so the other
// two log nothing.
TEST(TouchDispatch, LowerPriorityFirstNewestFirstAndSwallowingHidesTheRest) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, int, bool, bool>> delegates; // name, priority, swallows, claims
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a modal layer shields the menu and the scene",
         {{"scene", 0, true, true}, {"menu", -128, true, true}, {"modal", -129, true, true}},
         {"modal began", "modal ended"}},
        {"a scroll view in a modal layer does not swallow",
         {{"modal", -129, true, true}, {"scroll", -130, false, true}, {"menu", -128, true, true}},
         {"scroll began", "modal began", "scroll ended", "modal ended"}},
        {"the newest of equal priority is asked first",
         {{"older", -129, true, true}, {"newer", -129, true, true}},
         {"newer began", "newer ended"}},
        {"a delegate that does not claim passes the touch on",
         {{"scene", 0, true, true}, {"menu", -128, true, false}},
         {"menu began", "scene began", "scene ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // The dispatcher is handed raw pointers, so the recorders are owned here. Being declared
        // before the dispatcher, they are destroyed after it.
        std::vector<std::unique_ptr<Recorder>> owners;
        TouchDispatcher d;
        for (const auto& [name, priority, swallows, claims] : c.delegates) {
            owners.push_back(std::make_unique<Recorder>(name, &log, claims));
            d.addTargetedDelegate(owners.back().get(), priority, swallows);
        }
        d.touchBegan({10, 10});
        d.touchEnded({10, 10});
        EXPECT_EQ(log, c.expected);
    }
}

// The passer at -1 is asked before the taker at 0. It declines, so its log stops at "began", and
// as neither swallows, the taker is asked as well.
TEST(TouchDispatch, OnlyClaimingDelegatesSeeMovesAndTheEnd) {
    std::vector<std::string> log;
    Recorder taker("taker", &log), passer("passer", &log, false);
    TouchDispatcher d;
    d.addTargetedDelegate(&taker, 0, false);
    d.addTargetedDelegate(&passer, -1, false);
    d.touchBegan({0, 0});
    d.touchMoved({5, 0});
    // The delta is the step from the last position, (5, 0) - (0, 0), while the start location
    // stays where the finger first came down.
    EXPECT_EQ(d.currentTouch().getDelta(), Vector2(5, 0));
    EXPECT_EQ(d.currentTouch().getStartLocation(), Vector2(0, 0));
    d.touchCancelled();
    EXPECT_EQ(log, (std::vector<std::string>{"passer began", "taker began", "taker moved", "taker cancelled"}));
    // Nothing is active now: stray ends are ignored.
    log.clear();
    d.touchEnded({0, 0});
    EXPECT_TRUE(log.empty());
}

// The hook makes both kinds of change in the middle of a dispatch. An addition takes effect from
// the next touch, even at a priority that would have come first, while a removed delegate that has
// not been asked yet is skipped at once. The first recorder declines, so the end of the touch logs
// nothing.
TEST(TouchDispatch, ChangesDuringADispatchWaitForItsEnd) {
    std::vector<std::string> log;
    Recorder first("first", &log, false), later("later", &log), added("added", &log);
    TouchDispatcher d;
    d.addTargetedDelegate(&later, 0, true);
    d.addTargetedDelegate(&first, -10, true);
    first.onBegan = [&] {
        d.addTargetedDelegate(&added, -20, true); // not asked during this touch
        d.removeDelegate(&later);                 // asked no more
    };
    d.touchBegan({0, 0});
    d.touchEnded({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"first began"}));
    first.onBegan = nullptr;
    log.clear();
    // Now the added delegate at -20 comes before the first one at -10, and by claiming and
    // swallowing it keeps the touch from reaching it.
    d.touchBegan({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"added began"}));
    EXPECT_FALSE(d.hasDelegate(&later));
}

namespace {

class TouchLayer : public Layer {
  public:
    TouchLayer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
        setTouchEnabled(true);
    }
    bool onTouchBegan(Touch&) override {
        log_->push_back(name_ + " began");
        return true;
    }
    void onTouchEnded(Touch&) override {
        log_->push_back(name_ + " ended");
        // The entry is written before the removal, so the callback uses no member after the layer
        // may have lost its parent's reference.
        if (removeOnEnd)
            removeFromParent();
    }
    bool removeOnEnd = false;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

} // namespace

class LayerTouchTest : public EngineTest {
  protected:
    LayerTouchTest() { loadSheet(); }
    std::vector<std::string> log;
};

TEST_F(LayerTouchTest, ALayerRegistersBeforeItsChildrenAndLeavesWithTheScene) {
    RefPtr<TouchLayer> outer(new TouchLayer("outer", &log)), inner(new TouchLayer("inner", &log));
    outer->addChild(inner);
    scene->addChild(outer);
    // Both layers cover the point. The inner one is registered later and so is asked first, and
    // its claim keeps the outer one silent.
    engine.tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "inner ended"}));
    // A layer that removes itself in its own callback; the next touch goes to the other.
    inner->removeOnEnd = true;
    log.clear();
    engine.tap({5, 5});
    engine.tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "inner ended", "outer began", "outer ended"}));
    // Switching touches off unregisters the outer layer. The inner one left when it was removed,
    // so the delegate count falls to zero.
    outer->setTouchEnabled(false);
    log.clear();
    engine.tap({5, 5});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 0u);
}

TEST_F(LayerTouchTest, MenusSelectOnDownAndActivateOnUpInside) {
    int pressed = 0;
    RefPtr<Sprite> normal = Sprite::create("a.png"), lit = Sprite::create("b.png");
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, lit, [&](Node*) { ++pressed; });
    item->setPosition({100, 100}); // 16 x 16 around (100, 100)
    RefPtr<Menu> menu = Menu::create({item.get()});
    scene->addChild(menu);

    // The item spans 92 to 108 on both axes, so (104, 96) is inside it and (200, 100) is not.
    engine.touchDown({104, 96});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(lit->isVisible());
    EXPECT_FALSE(normal->isVisible());
    engine.touchUp({104, 96});
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(item->isSelected());

    // Off the button before lifting: no press.
    engine.touchDown({100, 100});
    engine.touchMove({200, 100});
    EXPECT_FALSE(item->isSelected());
    engine.touchUp({200, 100});
    EXPECT_EQ(pressed, 1);

    // A touch that starts off every item is not the menu's.
    engine.touchDown({300, 300});
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // The finger lifts over the button, but the menu did not take this touch when it began, so
    // nothing is pressed.
    engine.touchUp({100, 100});
    EXPECT_EQ(pressed, 1);
}

TEST_F(LayerTouchTest, MenusRefuseWhenDisabledHiddenOrUnderAHiddenAncestor) {
    int pressed = 0;
    RefPtr<MenuItemImage> item = MenuItemImage::create("a.png", "b.png", [&](Node*) { ++pressed; });
    ASSERT_TRUE(item);
    item->setPosition({100, 100});
    RefPtr<Menu> menu = Menu::create({item.get()});
    RefPtr<Node> box = Node::create();
    box->addChild(menu);
    scene->addChild(box);
    struct Step {
        const char* name;
        std::function<void()> set;
        // A running total, not a count per step: a value equal to the previous step's means that
        // the tap was refused.
        int pressedAfter;
    };
    const Step steps[] = {
        {"plain", [] {}, 1},
        {"hidden ancestor", [&] { box->setVisible(false); }, 1},
        {"visible again", [&] { box->setVisible(true); }, 2},
        {"menu disabled", [&] { menu->setEnabled(false); }, 2},
        {"item disabled",
         [&] {
             // The previous step's setting is undone first, so that only one reason to refuse
             // holds at a time. The steps therefore depend on their order.
             menu->setEnabled(true);
             item->setEnabled(false);
         },
         2},
        {"item hidden",
         [&] {
             item->setEnabled(true);
             item->setVisible(false);
         },
         2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.set();
        engine.tap({100, 100});
        EXPECT_EQ(pressed, s.pressedAfter);
    }
}
