#pragma once

#include "engine/core/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// A window onto a larger container that a finger drags. The content offset is the container's
// position in the view; it lies between minContainerOffset() and (0, 0). While dragging (bounceable)
// the content may be pulled past its ends; on release it glides on, slowing, and settles back inside.
// Drawing is clipped to the view rectangle (clips nest). It takes touches that begin inside the view
// at its touch priority (0 by default, swallowing); a scroll view inside a modal layer uses
// touch_priority::kScrollInModal without swallowing, so the layer sees the touch as well.
class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal = 0, Vertical = 1, Both = 2 };

    static RefPtr<ScrollView> create(const Vector2& viewSize, Node* container = nullptr);

    void setViewSize(const Vector2& size);
    const Vector2& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    void setContentOffset(const Vector2& offset, bool animated = false);
    // Glides to an offset over `seconds` (0: at once).
    void setContentOffsetInDuration(const Vector2& offset, float seconds);
    Vector2 getContentOffset() const;
    Vector2 minContainerOffset() const;
    Vector2 maxContainerOffset() const { return {0, 0}; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    bool isAnimatingOffset() const;
    // Stops gliding and any animated offset.
    void stopScrolling();

    bool onTouchBegan(Touch& t) override;
    void onTouchMoved(Touch& t) override;
    void onTouchEnded(Touch& t) override;
    void onTouchCancelled(Touch& t) override;
    void visit(Renderer& r, const Affine& parentWorld) override;

    static constexpr int kOffsetActionTag = 0x5C01;

  protected:
    ScrollView();

  private:
    void endDrag();
    void decelerate(float dt);
    void relocate();
    Vector2 clampOffset(const Vector2& o) const;
    void notifyScroll();

    Vector2 viewSize_;
    Node* container_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vector2 velocity_; // points per frame while gliding
};

} // namespace engine
