#include <gtest/gtest.h>

#include <vector>

#include "base/Log.h"
#include "base/Tick.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessEngine.h"
#include "harness/Frames.h"
#include "widgets/Dialogs.h"
#include "widgets/NoTouchLayer.h"
#include "widgets/PageIndicator.h"
#include "widgets/PagedScrollView.h"

using namespace engine;

namespace {

struct Call {
    char kind; // 'i' init, 'c' click, 'e' scroll end
    int index;
    Node* page;
};

class Recorder : public PagedScrollViewDelegate {
  public:
    void scrollViewInitPage(PagedScrollView*, Node* page, int index) override { calls.push_back({'i', index, page}); }
    void scrollViewClick(PagedScrollView*, Node* page, int index) override { calls.push_back({'c', index, page}); }
    void scrollViewScrollEnd(PagedScrollView*, Node* page, int index) override { calls.push_back({'e', index, page}); }
    int count(char kind) const {
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == kind;
        return n;
    }
    std::vector<Call> calls;
};

// A modal layer holding a five-page pager 400 × 200 at (100, 100), as the mission ladder holds its.
class PagerLayer : public NoTouchLayer {
  public:
    bool init(Recorder& r, int pages, Vector2 pageSize) {
        NoTouchLayer::init({0, 0, 0, 128});
        view =
            PagedScrollView::create(&r, pages, {100, 100}, {400, 200}, pageSize, 7, ScrollView::Direction::Horizontal);
        if (!view)
            return false;
        addChild(view);
        return true;
    }
    void willAutoExit() override {}
    RefPtr<PagedScrollView> view;
};

} // namespace

class PagerTest : public ::testing::Test {
  protected:
    PagerTest() : engine({1280, 720}, KB_FIXTURES_DIR "/engine", {"phone-en"}) {
        scene = Scene::create();
        engine.director().runWithScene(scene);
        build(5, {400, 200});
    }
    void build(int pages, Vector2 pageSize) {
        if (layer)
            layer->removeFromParent();
        rec.calls.clear();
        layer = new PagerLayer();
        ASSERT_TRUE(layer->init(rec, pages, pageSize));
        scene->addChild(layer);
        engine.runFrames(1);
    }
    PagedScrollView& view() { return *layer->view; }
    // A drag of `dx` points across the view's middle, then time for any page change to end.
    void dragBy(float dx) {
        const Vector2 from{dx < 0 ? 480.0f : 120.0f, 200};
        engine.drag(from, from + Vector2(dx, 0), 8);
        engine.runFrames(Frames(0.5));
    }

    HeadlessEngine engine;
    RefPtr<Scene> scene;
    Recorder rec;
    RefPtr<PagerLayer> layer;
};

TEST_F(PagerTest, PagesAreFilledInOrderAndPlacedSideBySide) {
    ASSERT_EQ(rec.count('i'), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rec.calls[size_t(i)].index, i);
        EXPECT_EQ(rec.calls[size_t(i)].page, view().getPage(i));
        EXPECT_EQ(view().getPage(i)->getTag(), i);
        EXPECT_EQ(view().getPage(i)->getPosition(), Vector2(400.0f * float(i), 0));
        EXPECT_EQ(view().getPage(i)->getContentSize(), Vector2(400, 200));
    }
    EXPECT_EQ(view().getPage(5), nullptr);
    EXPECT_EQ(view().getTag(), 7);
    EXPECT_FALSE(PagedScrollView::create(&rec, 0, {}, {400, 200}, {400, 200}, 0, ScrollView::Direction::Horizontal));
}

// One row per drag from the given page: where the pager comes to rest and whether a page change
// was reported. A fifth of the view is 80 points.
TEST_F(PagerTest, DragsMoveAtMostOnePageAndSnapBackSilently) {
    struct Row {
        int from;
        float dx;
        int to;
        bool reported;
    };
    const Row rows[] = {
        {0, -80, 0, false},  // exactly a fifth stays
        {0, -81, 1, true},   // a little more moves one page
        {0, -79, 0, false},  // a little less stays
        {1, 81, 0, true},    // back one page
        {0, -390, 1, true},  // a long drag still moves one page
        {0, 200, 0, false},  // past the first page: snaps back
        {4, -200, 4, false}, // past the last page: snaps back
        {2, 40, 2, false},   // a short drag back stays
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "from " << r.from << " by " << r.dx);
        view().setCurPage(r.from);
        rec.calls.clear();
        dragBy(r.dx);
        EXPECT_EQ(view().getCurPage(), r.to);
        EXPECT_EQ(view().getContentOffset(), view().offsetForPage(r.to));
        EXPECT_FALSE(view().isScrolling());
        EXPECT_EQ(rec.count('e'), r.reported ? 1 : 0);
        EXPECT_EQ(rec.count('c'), 0);
        if (r.reported) {
            EXPECT_EQ(rec.calls.back().page, view().getPage(r.to));
        }
    }
}

TEST_F(PagerTest, AnAnimatedChangeTakesItsDistanceOverTheSpeedAndRefusesTouchesMeanwhile) {
    view().scrollToPage(3);
    EXPECT_TRUE(view().isScrolling());
    const int frames = Frames(3 * 400 / 3000.0); // 0.4 s
    engine.runFrames(frames - 4);
    // A touch now is refused: the pager does not drag, and nothing is clicked.
    engine.tap({300, 200});
    EXPECT_EQ(rec.count('c'), 0);
    EXPECT_EQ(rec.count('e'), 0);
    view().scrollToNextPage(); // refused as well
    engine.runFrames(2);
    EXPECT_EQ(rec.count('e'), 1);
    EXPECT_EQ(rec.calls.back().index, 3);
    EXPECT_FALSE(view().isScrolling());
    EXPECT_EQ(view().getContentOffset(), Vector2(-1200, 0));
    // Asking for the page it rests on reports nothing; nor does a jump.
    view().scrollToPage(3);
    EXPECT_FALSE(view().isScrolling());
    view().setCurPage(1);
    engine.runFrames(Frames(0.5));
    EXPECT_EQ(rec.count('e'), 1);
    EXPECT_EQ(view().getContentOffset(), Vector2(-400, 0));
    view().scrollToPrePage();
    view().scrollToPrePage(); // refused: the first is still running
    engine.runFrames(Frames(0.2));
    EXPECT_EQ(view().getCurPage(), 0);
    view().scrollToPrePage(); // nothing before the first page
    EXPECT_FALSE(view().isScrolling());
}

TEST_F(PagerTest, ATapReportsThePageUnderTheFinger) {
    view().setCurPage(2);
    engine.tap({300, 200});
    ASSERT_EQ(rec.count('c'), 1);
    EXPECT_EQ(rec.calls.back().index, 2);
    EXPECT_EQ(rec.calls.back().page, view().getPage(2));
    EXPECT_EQ(rec.calls.back().page->getTag(), 2);
}

TEST_F(PagerTest, APageNarrowerThanOnePointNeverDividesByZero) {
    build(3, {0.5f, 200});
    engine.tap({300, 200});
    ASSERT_EQ(rec.count('c'), 1);
    EXPECT_EQ(rec.calls.back().index, 0);
    dragBy(-200);
    EXPECT_GE(view().getCurPage(), 0);
    EXPECT_LT(view().getCurPage(), 3);
}

TEST_F(PagerTest, ABoxOpenedOverThePagerKeepsItsPagesStill) {
    RefPtr<MessageBox> box = MessageBox::create("Locked", true);
    ASSERT_TRUE(box);
    layer->addChild(box, 10);
    engine.runFrames(Frames(0.4));
    engine.drag({480, 200}, {200, 200}, 8);
    engine.runFrames(Frames(0.5));
    EXPECT_EQ(view().getCurPage(), 0);
    EXPECT_EQ(view().getContentOffset(), Vector2(0, 0));
    EXPECT_EQ(rec.count('c'), 0);
}

TEST_F(PagerTest, TheIndicatorIsAsWideAsItsDotsAndTheirGaps) {
    RefPtr<PageIndicator> one = PageIndicator::create(1), three = PageIndicator::create(3);
    ASSERT_TRUE(one && three);
    const float dot = one->getDot(0)->getContentSize().x;
    EXPECT_EQ(one->getContentSize().x, dot);
    EXPECT_EQ(three->getContentSize().x, 3 * dot + 20);
    EXPECT_EQ(three->getSelectedIndex(), 0);
    three->selectNext();
    three->selectNext();
    three->selectNext(); // stays on the last
    EXPECT_EQ(three->getSelectedIndex(), 2);
    EXPECT_EQ(three->getDot(2)->getTexture()->key(), PageIndicator::kDotSelected);
    EXPECT_EQ(three->getDot(0)->getTexture()->key(), PageIndicator::kDot);
    three->selectPrev();
    EXPECT_EQ(three->getSelectedIndex(), 1);
    EXPECT_EQ(three->getDot(2)->getTexture(), three->getDot(0)->getTexture());
    EXPECT_FALSE(PageIndicator::create(0));
}
