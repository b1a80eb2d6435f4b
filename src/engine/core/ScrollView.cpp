/*
 * Moves a container node under a clipped window in answer to touches. A drag adds each finger move
 * to the container's position and remembers it as the velocity. On release a per-frame timer
 * glides on with that velocity, or, if it is too small, relocate() animates any overshoot back
 * inside. Both the glide and the animation report each step through notifyScroll(), and a new
 * touch stops them before it takes over. The offset is not stored apart: the container's position
 * is the offset.
 */
#include "engine/core/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Renderer.h"
#include "engine/core/Touch.h"

namespace engine {

namespace {
// A release at 10 points per frame that meets no edge glides for 59 frames before it falls below
// kGlideStop.
constexpr float kGlideFriction = 0.95f; // velocity kept per frame while gliding
constexpr float kGlideStop = 0.5f;      // points per frame below which gliding ends
constexpr float kSettleSeconds = 0.15f; // the glide back inside after an overshoot
const char* const kGlideKey = "scroll.glide";
const char* const kAnimateKey = "scroll.animate";
} // namespace

RefPtr<ScrollView> ScrollView::create(const Vector2& viewSize, Node* container) {
    RefPtr<ScrollView> v(new ScrollView());
    v->setViewSize(viewSize);
    if (container)
        v->setContainer(container);
    else
        v->setContainer(Layer::create());
    return v;
}

ScrollView::ScrollView() {
    setTouchEnabled(true);
}

void ScrollView::setViewSize(const Vector2& size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setContainer(Node* c) {
    if (!c || c == container_)
        return;
    if (container_)
        removeChild(container_, true);
    container_ = c;
    // The position then places the container's corner whatever its anchor, which lets
    // getContentOffset() return it directly.
    c->ignoreAnchorPointForPosition(true);
    c->setAnchorPoint({0, 0});
    addChild(c);
}

Vector2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vector2();
}

Vector2 ScrollView::minContainerOffset() const {
    if (!container_)
        return {};
    const Vector2 cs = container_->getContentSize();
    // A view 300 wide over content 1000 wide gives -700, or -200 at scale 0.5. Content narrower
    // than the view gives 0, so it cannot scroll on that axis.
    return {std::min(0.0f, viewSize_.x - cs.x * container_->getScaleX()),
            std::min(0.0f, viewSize_.y - cs.y * container_->getScaleY())};
}

Vector2 ScrollView::clampOffset(const Vector2& o) const {
    // The lower bound is capped at 0, so it never exceeds the upper one, as std::clamp requires.
    const Vector2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

void ScrollView::notifyScroll() {
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vector2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kSettleSeconds);
        return;
    }
    if (!container_)
        return;
    // When bounceable, the offset may pass the ends here; relocate() brings it back after the
    // drag.
    const Vector2 o = bounceable_ ? offset : clampOffset(offset);
    container_->setPosition(o);
    notifyScroll();
}

bool ScrollView::isAnimatingOffset() const {
    return container_ && container_->getActionByTag(kOffsetActionTag) != nullptr;
}

void ScrollView::setContentOffsetInDuration(const Vector2& offset, float seconds) {
    if (!container_)
        return;
    container_->stopActionByTag(kOffsetActionTag);
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(seconds > 0)) {
        // Stopping the earlier action also drops its closing callback, so its notification timer
        // has to be removed here. The animated path below replaces that timer by using the same
        // key.
        unschedule(kAnimateKey);
        setContentOffset(offset, false);
        return;
    }
    auto seq = Sequence::create(MoveTo::create(seconds, offset), CallFunc::create([this] {
                                    unschedule(kAnimateKey);
                                    notifyScroll();
                                }));
    seq->setTag(kOffsetActionTag);
    container_->runAction(std::move(seq));
    // MoveTo changes the position without telling the delegate, so this timer reports every frame
    // until the sequence's last step removes it and reports the final position.
    schedule([this](float) { notifyScroll(); }, 0.0f, kAnimateKey);
}

void ScrollView::stopScrolling() {
    unschedule(kGlideKey);
    unschedule(kAnimateKey);
    if (container_)
        container_->stopActionByTag(kOffsetActionTag);
    velocity_ = {};
}

bool ScrollView::onTouchBegan(Touch& t) {
    // One finger drags at a time; a second touch is refused until the first ends or is cancelled.
    if (dragging_ || !container_ || !isVisibleInTree())
        return false;
    const Vector2 p = convertToNodeSpace(t.location);
    if (!Rect2(0, 0, viewSize_.x, viewSize_.y).Contains(p))
        return false;
    stopScrolling();
    dragging_ = true;
    touchMoved_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch& t) {
    if (!dragging_)
        return;
    // The finger's move in the view's own space.
    Vector2 d = convertToNodeSpace(t.location) - convertToNodeSpace(t.previousLocation);
    if (direction_ == Direction::Horizontal)
        d.y = 0;
    else if (direction_ == Direction::Vertical)
        d.x = 0;
    if (d.IsZero())
        return;
    touchMoved_ = true;
    velocity_ = d;
    setContentOffset(getContentOffset() + d, false);
}

void ScrollView::endDrag() {
    dragging_ = false;
    if (touchMoved_ && (std::fabs(velocity_.x) > kGlideStop || std::fabs(velocity_.y) > kGlideStop)) {
        schedule([this](float dt) { decelerate(dt); }, 0.0f, kGlideKey);
        return;
    }
    // Also needed after a tap without movement: the touch may have stopped a settling animation
    // while the content was still outside.
    relocate();
}

void ScrollView::onTouchEnded(Touch&) {
    if (dragging_)
        endDrag();
}

void ScrollView::onTouchCancelled(Touch&) {
    if (dragging_)
        endDrag();
}

// The time step is ignored, so the slowing depends on the number of frames, not on seconds.
void ScrollView::decelerate(float) {
    velocity_ *= kGlideFriction;
    const Vector2 next = getContentOffset() + velocity_;
    const Vector2 inside = clampOffset(next);
    container_->setPosition(next);
    notifyScroll();
    // From offset -5 with velocity 10, the step is 9.5 and lands at 4.5, past the end at 0. The
    // glide ends there, and its timer is removed before relocate() so the two do not both move the
    // container.
    if (next != inside || (std::fabs(velocity_.x) < kGlideStop && std::fabs(velocity_.y) < kGlideStop)) {
        unschedule(kGlideKey);
        velocity_ = {};
        relocate();
    }
}

void ScrollView::relocate() {
    const Vector2 now = getContentOffset();
    const Vector2 inside = clampOffset(now);
    if (inside != now)
        setContentOffsetInDuration(inside, kSettleSeconds);
}

void ScrollView::visit(Renderer& r, const Affine& parentWorld) {
    if (!isVisible())
        return;
    // Needed only for the clip; Layer::visit gets parentWorld because it applies this node's own
    // transform itself. The hidden case returns before the push, which keeps pushes and pops
    // paired.
    const Affine world = parentWorld * nodeToParentTransform();
    r.pushClip(TransformRect({0, 0, viewSize_.x, viewSize_.y}, world));
    Layer::visit(r, parentWorld);
    r.popClip();
}

} // namespace engine
