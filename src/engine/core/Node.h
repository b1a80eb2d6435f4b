#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/RefCounted.h"

namespace engine {

class Action;
class Renderer;
struct Touch;

// A scene-graph node. Children are drawn in (z, arrival) order, those with negative z before the
// node's own content. The transform is position · rotation (degrees, clockwise) · skew · scale
// (mirrored: x flipped) · −anchor, so mirroring flips the node, its children and its bounding box
// about the anchor.
//
// getPosition and setPosition are virtual: actions and game code read and write positions through
// them, so a node may report another node's position (a sprite whose real body is a child). The
// drawn transform uses the position the base setter stores.
//
// Lifetime: reference counted (RefPtr). A removed node's release waits until the end of the frame.
// Actions, per-frame updates and timers of a node belong to it: they pause while it is off the
// running scene and are dropped when it is removed (cleanup) or destroyed.
class Node : public RefCounted {
  public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    // ---- Tree ----
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    Node* getParent() const { return parent_; }
    // In drawing order: (z, arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // This node and every ancestor are visible.
    bool isVisibleInTree() const;

    // ---- Transform ----
    virtual void setPosition(const Vector2& p);
    virtual Vector2 getPosition() const { return position_; }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    virtual void setAnchorPoint(const Vector2& anchor);
    const Vector2& getAnchorPoint() const { return anchor_; }
    Vector2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Vector2& size);
    const Vector2& getContentSize() const { return size_; }
    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    void setMirrored(bool m);
    bool isMirrored() const { return mirrored_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Layers and scenes place their bottom-left corner at their position whatever their anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // ---- Opacity and colour: displayed = parent's displayed × own / 255 where the parent cascades.
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    Color4B displayedColor4() const {
        return {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    }

    // ---- Geometry ----
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vector2 convertToNodeSpace(const Vector2& world) const;
    Vector2 convertToWorldSpace(const Vector2& local) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vector2 convertToNodeSpaceAR(const Vector2& world) const;
    Vector2 convertToWorldSpaceAR(const Vector2& local) const;
    Vector2 convertTouchToNodeSpace(const Touch& touch) const;
    Vector2 convertTouchToNodeSpaceAR(const Touch& touch) const;
    // The content rectangle in the parent's space.
    virtual Rect2 getBoundingBox() const;
    // Whether a world point falls on the content rectangle.
    bool hitTest(const Vector2& world) const;
    // The content rectangle in the node's own space: (0, 0, size), or, for a node whose origin is its
    // anchor point, shifted so that the anchor sits at (0, 0).
    Rect2 getContentRect() const;

    // ---- Actions ----
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- Scheduling ----
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // `interval` 0: every frame. `repeat` more times after the first; kRepeatForever for no end.
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Every timer and the per-frame update of this node.
    void unscheduleAllCallbacks();
    // Stops and restarts this node's actions, updates and timers (not its children's).
    void pause();
    void resume();

    // ---- Life cycle ----
    // enter: the node joined the running scene (children after it); entered: right after every
    // enter hook of the new scene ran; exit: it leaves (children first). cleanup: actions and
    // schedules of the node and its subtree are dropped for good.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- Drawing ----
    virtual void visit(Renderer& r, const Affine& parentWorld);
    virtual void draw(Renderer& r, const Affine& world);

  protected:
    // The node's own space has its origin at the anchor point instead of the content's bottom-left
    // corner (an armature: its feet are the origin, whatever box its pose fills).
    void setOriginAtAnchor(bool on);
    // Re-sort children before walking them (z or arrival changed).
    void sortAllChildren() const;
    // The transform changed; subclasses that cache world-dependent data override and call up.
    virtual void transformChanged() {}

  private:
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool reorderDirty_ = false;
    int z_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;

    Vector2 position_;
    Vector2 anchor_{0, 0};
    Vector2 size_{0, 0};
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool mirrored_ = false;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool originAtAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable Affine transform_;

    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    bool updateScheduled_ = false;
};

} // namespace engine
