#pragma once

#include "engine/core/ScrollView.h"

class PagedScrollView;

// What a pager reports: filling a page, a tap that did not move the pages, and the end of an animated
// move to another page. The scroll notifications of the plain scroll view come through as well.
class PagedScrollViewDelegate : public engine::ScrollViewDelegate {
  public:
    virtual void scrollViewInitPage(PagedScrollView* view, engine::Node* page, int index) = 0;
    virtual void scrollViewClick(PagedScrollView* view, engine::Node* page, int index) = 0;
    virtual void scrollViewScrollEnd(PagedScrollView* view, engine::Node* page, int index) = 0;
};

// A scroll view that rests on whole pages: a drag of more than a fifth of the view moves one page
// (never more), anything less snaps back, and page changes are animated at 3000 points a second.
// While an animated change runs ("scrolling") new touches and page requests are refused; a snap
// back to the same page is animated too but leaves the view idle.
//
// It takes touches before the modal layer it sits in (without swallowing), and only while that
// layer is the one in front, so a box opened over it never drags the pages beneath.
class PagedScrollView : public engine::ScrollView {
  public:
    // Null when the page count is below one or the view has no delegate. The direction cannot change
    // afterwards; Both is not supported (logged, and built as horizontal).
    static engine::RefPtr<PagedScrollView> create(PagedScrollViewDelegate* delegate, int pageCount,
                                                  const Vector2& position, const Vector2& viewSize,
                                                  const Vector2& pageSize, int tag, Direction direction);

    void scrollToPage(int page);
    void scrollToNextPage();
    void scrollToPrePage();
    // Jumps without animation and without a delegate call; refused while scrolling.
    void setCurPage(int page);
    int getCurPage() const { return curPage_; }
    int getPageCount() const { return pageCount_; }
    bool isScrolling() const { return scrolling_; }
    const Vector2& getPageSize() const { return pageSize_; }
    // The page node of that index (the container's child tagged with it), or null.
    engine::Node* getPage(int index) const;
    // Where the content rests when page `index` is shown.
    Vector2 offsetForPage(int index) const;

    // Fixed at creation.
    void setDirection(Direction) override {}
    void setAnchorPoint(const Vector2&) override {}

    bool onTouchBegan(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    static constexpr float kScrollSpeed = 3000.0f; // points per second
    static constexpr const char* kScrollEndKey = "paged.scrollEnd";

  protected:
    PagedScrollView() = default;

  private:
    bool init(PagedScrollViewDelegate* delegate, int pageCount, const Vector2& position, const Vector2& viewSize,
              const Vector2& pageSize, int tag, Direction direction);
    // The page the content rests on at `offset`: the page size truncated to whole points, as the
    // offset's whole pages; 0 when a page is narrower than one point.
    int pageAt(const Vector2& offset) const;
    void adjust(const Vector2& start, const Vector2& end);
    void onScrollEnd();

    PagedScrollViewDelegate* delegate_ = nullptr;
    bool horizontal_ = true;
    int pageCount_ = 0;
    Vector2 pageSize_;
    Vector2 startOffset_;
    bool tracking_ = false;
    int curPage_ = 0;
    bool scrolling_ = false;
};
