#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Touch.h"

namespace engine {

// Receives the one pointer. onTouchBegan answers whether the delegate claims the touch; only claiming
// delegates see its moves, end or cancel.
class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch& touch) = 0;
    virtual void onTouchMoved(Touch&) {}
    virtual void onTouchEnded(Touch&) {}
    virtual void onTouchCancelled(Touch&) {}
};

// The house's touch priorities: lower numbers are asked first.
namespace touch_priority {
constexpr int kScrollInModal = -130; // scroll views inside a modal layer; they do not swallow
constexpr int kModalLayer = -129;    // modal layers: they swallow and forward to their own menus
constexpr int kMenu = -128;          // menus
constexpr int kSceneLayer = 0;       // layers of a scene
} // namespace touch_priority

// Targeted dispatch of one pointer. Delegates are asked in order of priority (lower first) and, among
// equal priorities, newest registration first. A claiming delegate that swallows hides the touch from
// every delegate after it. Registrations made while a touch is being dispatched take effect when the
// dispatch ends; a delegate removed meanwhile gets no further calls.
class TouchDispatcher {
  public:
    void addTargetedDelegate(TouchDelegate* d, int priority, bool swallows);
    void removeDelegate(TouchDelegate* d);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* d) const;
    std::size_t delegateCount() const;

    void touchBegan(const Vector2& p);
    void touchMoved(const Vector2& p);
    void touchEnded(const Vector2& p);
    void touchCancelled();

    bool isTouchActive() const { return active_; }
    const Touch& currentTouch() const { return touch_; }

  private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        uint64_t order;
        bool removed = false;
        bool claimed = false;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void sortHandlers();
    void dispatchClaimed(Phase phase);
    void applyPending();

    std::vector<Handler> handlers_;
    std::vector<Handler> toAdd_;
    uint64_t order_ = 0;
    int depth_ = 0;
    bool active_ = false;
    Touch touch_;
    int nextTouchId_ = 0;
};

} // namespace engine
