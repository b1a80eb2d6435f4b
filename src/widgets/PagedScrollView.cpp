/*
 * Makes a scroll view settle on whole pages. onTouchBegan notes the starting offset, the base
 * class moves the content, and the end or cancel of the touch hands both offsets to adjust, which
 * picks the page for scrollToPage; a touch that ends where it began becomes a click instead.
 * scrollToPage changes curPage_ at once but holds scrolling_ until onScrollEnd has told the
 * delegate. offsetForPage turns a page index into a container offset, and pageAt goes the other
 * way.
 */
#include "widgets/PagedScrollView.h"

#include <cmath>

#include "base/Log.h"
#include "engine/core/Layer.h"
#include "widgets/ModalStack.h"

using namespace engine;

RefPtr<PagedScrollView> PagedScrollView::create(PagedScrollViewDelegate* delegate, int pageCount,
                                                const Vector2& position, const Vector2& viewSize,
                                                const Vector2& pageSize, int tag, Direction direction) {
    RefPtr<PagedScrollView> v(new PagedScrollView());
    return v->init(delegate, pageCount, position, viewSize, pageSize, tag, direction) ? v : nullptr;
}

bool PagedScrollView::init(PagedScrollViewDelegate* delegate, int pageCount, const Vector2& position,
                           const Vector2& viewSize, const Vector2& pageSize, int tag, Direction direction) {
    if (!delegate || pageCount < 1)
        return false;
    if (direction == Direction::Both)
        KbLog("PagedScrollView: both directions are not supported; built horizontal");
    horizontal_ = direction != Direction::Vertical;
    ScrollView::setDirection(horizontal_ ? Direction::Horizontal : Direction::Vertical);
    setTag(tag);
    setCascadeOpacityEnabled(true);
    setTouchPriority(touch_priority::kScrollInModal);
    setSwallowsTouches(false);
    setViewSize(viewSize);
    setPosition(position);
    pageCount_ = pageCount;
    pageSize_ = pageSize;
    delegate_ = delegate;
    setDelegate(delegate);

    // Pages run left to right, or top to bottom with page 0 at the top.
    RefPtr<Layer> container = Layer::create();
    container->setTouchEnabled(false);
    container->setCascadeOpacityEnabled(true);
    container->setContentSize(horizontal_ ? Vector2(pageSize.x * float(pageCount), pageSize.y)
                                          : Vector2(pageSize.x, pageSize.y * float(pageCount)));
    for (int i = 0; i < pageCount; ++i) {
        RefPtr<Node> page = Node::create();
        page->setCascadeOpacityEnabled(true);
        page->setAnchorPoint({0, 0});
        page->setContentSize(pageSize);
        // The delegate fills the page before it has a position or a parent, so it must use the
        // node it is handed: getPage cannot find it yet.
        delegate->scrollViewInitPage(this, page, i);
        // With three vertical pages 200 high, page 0 sits at y 400, page 1 at 200 and page 2 at 0.
        page->setPosition(horizontal_ ? Vector2(float(i) * pageSize.x, 0)
                                      : Vector2(0, float(pageCount - 1 - i) * pageSize.y));
        // The index doubles as the child's tag, which is what getPage looks up.
        container->addChild(page, 0, i);
    }
    setContainer(container);
    setContentOffset(offsetForPage(0), false);
    return true;
}

Node* PagedScrollView::getPage(int index) const {
    return getContainer() ? getContainer()->getChildByTag(index) : nullptr;
}

// With three vertical pages 200 high, page 0 rests at offset -400 and page 2 at 0. Horizontal
// pages 320 wide rest at 0, -320 and -640.
Vector2 PagedScrollView::offsetForPage(int index) const {
    if (horizontal_)
        return {-float(index) * pageSize_.x, 0};
    // Page 0 at the top: the container sits lowest then.
    return {0, -float(pageCount_ - 1 - index) * pageSize_.y};
}

int PagedScrollView::pageAt(const Vector2& offset) const {
    const float whole = std::trunc(horizontal_ ? pageSize_.x : pageSize_.y);
    if (whole < 1.0f)
        return 0;
    // Truncation drops the part of a page already scrolled: at width 320 an offset of -700 gives
    // -2.19, so page 2. The result is not clamped here; adjust does that.
    if (horizontal_)
        return static_cast<int>(std::fabs(std::trunc(offset.x / whole)));
    return pageCount_ - 1 - static_cast<int>(std::fabs(std::trunc(offset.y / whole)));
}

bool PagedScrollView::onTouchBegan(Touch& t) {
    // Cleared first, so a touch refused below cannot leave an old drag marked as live.
    tracking_ = false;
    if (scrolling_ || !ModalStack::isInFront(this))
        return false;
    // Read before the base class sees the touch, so a change it makes to the offset still counts
    // as movement.
    const Vector2 start = getContentOffset();
    if (!ScrollView::onTouchBegan(t))
        return false;
    startOffset_ = start;
    tracking_ = true;
    return true;
}

void PagedScrollView::onTouchEnded(Touch& t) {
    ScrollView::onTouchEnded(t);
    if (!tracking_)
        return;
    tracking_ = false;
    const Vector2 end = getContentOffset();
    if (end != startOffset_) {
        adjust(startOffset_, end);
        return;
    }
    const int index = pageAt(end);
    delegate_->scrollViewClick(this, getPage(index), index);
}

void PagedScrollView::onTouchCancelled(Touch& t) {
    ScrollView::onTouchCancelled(t);
    if (!tracking_)
        return;
    tracking_ = false;
    // A cancelled drag still settles on a page, but it never counts as a click.
    adjust(startOffset_, getContentOffset());
}

// Picks the page from the drag's direction and length. In a view 300 wide a fifth is 60: from page
// 1 a move of -61 goes to page 2, while one of exactly -60 returns to page 1. The clamp makes a
// drag past the first or last page settle back on it.
void PagedScrollView::adjust(const Vector2& start, const Vector2& end) {
    int page = pageAt(start);
    if (horizontal_) {
        const float delta = std::trunc(end.x - start.x), fifth = getViewSize().x / 5;
        if (delta < -fifth)
            ++page;
        else if (delta > fifth)
            --page;
    } else {
        // Dragging up (content moving up) shows the page below.
        const float delta = std::trunc(end.y - start.y), fifth = getViewSize().y / 5;
        if (delta > fifth)
            ++page;
        else if (delta < -fifth)
            --page;
    }
    page = page < 0 ? 0 : page >= pageCount_ ? pageCount_ - 1 : page;
    scrollToPage(page);
}

void PagedScrollView::scrollToPage(int page) {
    if (scrolling_ || page < 0 || page >= pageCount_)
        return;
    // A pending end of an earlier move and the plain view's glide go first.
    unschedule(kScrollEndKey);
    stopScrolling();
    const Vector2 target = offsetForPage(page);
    // The speed is constant, so the time grows with the distance: 600 points take 0.2 s, and a
    // view already in place gets a duration of zero.
    const float duration = (getContentOffset() - target).Length() / kScrollSpeed;
    setContentOffsetInDuration(target, duration);
    // A snap back ends here, so the delegate gets no scrollViewScrollEnd for it and new touches
    // are taken at once.
    if (page == curPage_)
        return;
    curPage_ = page;
    scrolling_ = true;
    // Uses the same duration as the move, so the report is due when the content arrives.
    scheduleOnce([this](float) { onScrollEnd(); }, duration, kScrollEndKey);
}

void PagedScrollView::onScrollEnd() {
    // The delegate may let go of the view in its callback, and scrolling_ is written afterwards.
    RefPtr<Node> keep(this);
    // scrolling_ is still set during this call, so a page request made from inside it is refused.
    delegate_->scrollViewScrollEnd(this, getPage(curPage_), curPage_);
    scrolling_ = false;
}

void PagedScrollView::scrollToNextPage() {
    if (!scrolling_ && curPage_ + 1 < pageCount_)
        scrollToPage(curPage_ + 1);
}

void PagedScrollView::scrollToPrePage() {
    if (!scrolling_ && curPage_ > 0)
        scrollToPage(curPage_ - 1);
}

void PagedScrollView::setCurPage(int page) {
    if (scrolling_ || page < 0 || page >= pageCount_)
        return;
    unschedule(kScrollEndKey);
    // A glide left running would carry the content away from the page set below.
    stopScrolling();
    setContentOffset(offsetForPage(page), false);
    curPage_ = page;
}
