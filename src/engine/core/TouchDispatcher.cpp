/*
 * Routes one pointer's touch to registered delegates. A touch begins by asking the sorted handlers
 * in turn and marking those that claim it; moves, end and cancel then go only to the marked ones.
 * While depth_ is above zero handlers_ is neither grown nor shrunk: additions wait in toAdd_ and
 * removals only set a flag, until the outermost dispatch applies both. Delegates are held as raw
 * pointers, so each must be removed before it is destroyed.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

namespace engine {

void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
    if (!d)
        return;
    Handler h{d, priority, swallows, ++order_};
    if (depth_ > 0) {
        std::erase_if(toAdd_, [d](const Handler& x) { return x.delegate == d; });
        toAdd_.push_back(h);
        return;
    }
    // Registering again replaces the old entry, so a delegate is asked once, with its latest
    // priority and a fresh order number.
    std::erase_if(handlers_, [d](const Handler& x) { return x.delegate == d; });
    handlers_.push_back(h);
    sortHandlers();
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    std::erase_if(toAdd_, [d](const Handler& x) { return x.delegate == d; });
    // The flag takes effect at once, even for a handler further down a running dispatch; erasing
    // here would shift the entries that loop indexes.
    for (auto& h : handlers_)
        if (h.delegate == d)
            h.removed = true;
    if (depth_ == 0)
        std::erase_if(handlers_, [](const Handler& x) { return x.removed; });
}

void TouchDispatcher::removeAllDelegates() {
    toAdd_.clear();
    for (auto& h : handlers_)
        h.removed = true;
    if (depth_ == 0)
        handlers_.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* d) const {
    for (const auto& h : handlers_)
        if (h.delegate == d && !h.removed)
            return true;
    for (const auto& h : toAdd_)
        if (h.delegate == d)
            return true;
    return false;
}

std::size_t TouchDispatcher::delegateCount() const {
    std::size_t n = toAdd_.size();
    for (const auto& h : handlers_)
        n += h.removed ? 0 : 1;
    return n;
}

void TouchDispatcher::sortHandlers() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler& a, const Handler& b) {
        // Priorities 0, -128, 0 registered in that order are asked as second, third, first.
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    });
}

void TouchDispatcher::applyPending() {
    std::erase_if(handlers_, [](const Handler& x) { return x.removed; });
    if (toAdd_.empty())
        return;
    for (auto& h : toAdd_) {
        // The replacement starts unclaimed, so a delegate that registers again during a touch sees
        // no more of that touch.
        std::erase_if(handlers_, [&h](const Handler& x) { return x.delegate == h.delegate; });
        handlers_.push_back(h);
    }
    toAdd_.clear();
    sortHandlers();
}

void TouchDispatcher::touchBegan(const Vector2& p) {
    if (active_)
        touchCancelled(); // one pointer: a new touch ends the old one
    active_ = true;
    touch_ = Touch{++nextTouchId_, p, p, p};
    ++depth_;
    for (auto& h : handlers_)
        h.claimed = false;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].removed)
            continue;
        TouchDelegate* d = handlers_[i].delegate;
        const bool claimed = d->onTouchBegan(touch_);
        Handler& h = handlers_[i]; // the vector is not resized during a dispatch
        // The delegate may have removed itself inside onTouchBegan; its claim then counts for
        // nothing and cannot swallow the touch.
        if (claimed && !h.removed) {
            h.claimed = true;
            if (h.swallows)
                break;
        }
    }
    --depth_;
    if (depth_ == 0)
        applyPending();
}

void TouchDispatcher::dispatchClaimed(Phase phase) {
    ++depth_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        Handler& h = handlers_[i];
        if (h.removed || !h.claimed)
            continue;
        const bool swallows = h.swallows;
        switch (phase) {
        case Phase::Moved:
            h.delegate->onTouchMoved(touch_);
            break;
        case Phase::Ended:
            h.delegate->onTouchEnded(touch_);
            break;
        case Phase::Cancelled:
            h.delegate->onTouchCancelled(touch_);
            break;
        }
        if (swallows)
            break;
    }
    --depth_;
    // Claims last from began to end or cancel, so moves must leave them in place.
    if (phase != Phase::Moved)
        for (auto& h : handlers_)
            h.claimed = false;
    if (depth_ == 0)
        applyPending();
}

void TouchDispatcher::touchMoved(const Vector2& p) {
    if (!active_)
        return;
    touch_.previousLocation = touch_.location;
    touch_.location = p;
    dispatchClaimed(Phase::Moved);
}

void TouchDispatcher::touchEnded(const Vector2& p) {
    if (!active_)
        return;
    touch_.previousLocation = touch_.location;
    touch_.location = p;
    // Cleared before the callbacks, so a delegate that calls touchCancelled from onTouchEnded sets
    // off no second dispatch.
    active_ = false;
    dispatchClaimed(Phase::Ended);
}

void TouchDispatcher::touchCancelled() {
    if (!active_)
        return;
    active_ = false;
    dispatchClaimed(Phase::Cancelled);
}

} // namespace engine
