/*
 * Feeds touches to a scroll view and checks the offset of its container, the reports to its
 * delegate and the clip it draws with. The fixture places a 400 x 200 view at (100, 100) over
 * content 1200 wide, so the offset at rest lies between -800 and 0. Dragging acts at once, while
 * gliding, settling and animated offsets need frames to run.
 */
#include "engine/core/ScrollView.h"
#include "EngineTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

// Counts the reports, so a test can tell how often the view announced a change and not just where
// it ended.
struct ScrollCounter : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

} // namespace

class ScrollViewTest : public EngineTest {
  protected:
    ScrollViewTest() {
        view = ScrollView::create({400, 200});
        view->setPosition({100, 100});
        view->setDirection(ScrollView::Direction::Horizontal);
        view->getContainer()->setContentSize({1200, 200});
        view->setDelegate(&counter);
        scene->addChild(view);
    }
    RefPtr<ScrollView> view;
    ScrollCounter counter;
};

TEST_F(ScrollViewTest, ADragMovesTheContainerAlongItsDirectionOnly) {
    engine.touchDown({300, 200});
    EXPECT_TRUE(view->isDragging());
    engine.touchMove({250, 230});
    engine.touchMove({200, 260});
    // The finger went 100 points left and 60 up. The upward part is dropped because the view is
    // horizontal, and each of the two moves is reported once.
    EXPECT_EQ(view->getContentOffset(), Vector2(-100, 0));
    EXPECT_EQ(counter.scrolls, 2);
    engine.touchUp({200, 260});
    EXPECT_FALSE(view->isDragging());
    // It glides on a little after release, then stops inside its bounds.
    frames(120);
    const float at = view->getContentOffset().x;
    EXPECT_LT(at, -100);
    // The lower bound is the view's width less the content's: 400 - 1200 = -800.
    EXPECT_GE(at, -800);
    // Ten more frames without a change show that the glide has ended and was not merely slow.
    frames(10);
    EXPECT_EQ(view->getContentOffset().x, at);
}

TEST_F(ScrollViewTest, PullingPastAnEndSettlesBackInside) {
    engine.touchDown({300, 200});
    engine.touchMove({500, 200});
    // The first bound is 0, and while the finger is down the offset may pass it by the full 200
    // points of the drag.
    EXPECT_EQ(view->getContentOffset().x, 200); // pulled past the start while the finger holds it
    engine.touchUp({500, 200});
    frames(60);
    EXPECT_EQ(view->getContentOffset().x, 0);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotTaken) {
    // The view covers x from 100 to 500 and y from 100 to 300, so (50, 50) misses it. The second
    // touch is inside and fails only because the view is hidden.
    engine.touchDown({50, 50});
    EXPECT_FALSE(view->isDragging());
    engine.touchUp({50, 50});
    view->setVisible(false);
    engine.touchDown({300, 200});
    EXPECT_FALSE(view->isDragging());
    engine.touchUp({300, 200});
}

TEST_F(ScrollViewTest, AnAnimatedOffsetTakesItsTimeAndReportsEachFrame) {
    view->setContentOffsetInDuration({-600, 0}, 0.2f);
    EXPECT_TRUE(view->isAnimatingOffset());
    frames(engine_test::FramesFor(0.2));
    EXPECT_EQ(view->getContentOffset(), Vector2(-600, 0));
    EXPECT_FALSE(view->isAnimatingOffset());
    // The duration is 12 frames, so at least 12 reports are expected.
    EXPECT_GE(counter.scrolls, engine_test::FramesFor(0.2));
}

namespace {

// Takes whatever touch it is offered and counts it, as a dialog that blocks the screen behind it
// would.
class Modal : public Layer {
  public:
    Modal() {
        setTouchPriority(touch_priority::kModalLayer);
        setTouchEnabled(true);
    }
    bool onTouchBegan(Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

} // namespace

TEST_F(ScrollViewTest, InsideAModalLayerItSharesTheTouchWithTheLayer) {
    // The fixture's reference keeps the view alive while it changes parents.
    view->removeFromParent();
    RefPtr<Modal> modal(new Modal());
    view->setTouchPriority(touch_priority::kScrollInModal);
    // A listener that swallows keeps the touch from the others. With that off, the view scrolls
    // and the layer still counts its touch.
    view->setSwallowsTouches(false);
    modal->addChild(view);
    scene->addChild(modal);
    engine.touchDown({300, 200});
    engine.touchMove({200, 200});
    EXPECT_EQ(modal->began, 1);
    EXPECT_EQ(view->getContentOffset().x, -100);
    engine.touchUp({200, 200});
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    RefPtr<Sprite> s = Sprite::create("digits.png");
    view->getContainer()->addChild(s);
    frames(1);
    const DrawList& dl = director().lastFrame();
    ASSERT_EQ(dl.batches.size(), 1u);
    // An index of -1 means no clip, so this is checked before the index is used.
    ASSERT_GE(dl.batches[0].clip, 0);
    const Rect2 clip = dl.clips[std::size_t(dl.batches[0].clip)];
    // The clip matches the view's position and size, not those of the much wider container.
    EXPECT_EQ(clip.x, 100);
    EXPECT_EQ(clip.y, 100);
    EXPECT_EQ(clip.width, 400);
    EXPECT_EQ(clip.height, 200);
}
