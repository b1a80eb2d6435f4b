/*
 * The tree node that the other drawables build on: it owns its children, computes transforms,
 * passes opacity and colour down, and ties actions and callbacks to its life. Entering the running
 * tree resumes a node and then enters its children; leaving takes the children out first and then
 * pauses the node. Transforms and child order are worked out late, behind transformDirty_ and
 * reorderDirty_, so setters stay cheap. Displayed opacity and colour work the other way and are
 * pushed down at once. Calls that need the director do nothing or return an empty result without
 * one.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace engine {

namespace {

// Arrival order among siblings of equal z. Only its relative order matters, so one counter for the
// process carries nothing from one match into the next.
uint64_t g_arrival = 0;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

} // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
    // Others may still hold a child, so its parent pointer is cleared before this node's memory
    // goes.
    for (auto& child : children_)
        child->parent_ = nullptr;
    children_.clear();
    if (Director* d = Director::current()) {
        // The action manager and the scheduler know this node by its address, so its entries go
        // before that address becomes invalid.
        d->actionManager().removeAllActionsFromTarget(this);
        d->scheduler().unscheduleAllForTarget(this);
    }
}

// ---- Tree ----------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child)
        addChild(child, child->z_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    if (child)
        addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this)
        return;
    // A child has one parent at a time. To move it, remove it from the old parent first; otherwise
    // this call leaves it where it is.
    if (child->parent_) {
        KbLog("node: child already has a parent; not added");
        return;
    }
    child->tag_ = tag;
    insertChild(child, z);
    // The displayed values depend on the parent, so they are worked out again here. 255 and white
    // stand for a parent that passes nothing down.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::White());
    // Under a running parent the child enters at once; otherwise it waits for the parent's
    // onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    child->transformDirty_ = true;
    children_.emplace_back(child);
    reorderDirty_ = true;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    // The caller gets the live vector, not a copy. Adding, removing or reordering children can
    // upset a loop over it, so copy it before running code that may change the tree.
    sortAllChildren();
    return children_;
}

void Node::sortAllChildren() const {
    if (!reorderDirty_)
        return;
    // Arrival numbers are unique, so the order is total and std::sort need not be stable. Children
    // with (z, arrival) of (0, 5), (0, 7) and (-1, 9) come out with arrivals 9, 5, 7.
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in the current array order wins, and the array is not sorted
    // for this.
    for (const auto& c : children_)
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Hold the child until the end of the frame: it may be the node whose callback is running.
    Node* child = children_[index].detach();
    // The child leaves the list before its hooks run, so a hook that removes it again finds
    // nothing to do. parent_ stays set until the hooks are done, so they can still reach the
    // parent.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    child->releaseLater();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The size is read again on each pass because exit hooks may change the list.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this)
        return;
    child->z_ = z;
    // A fresh arrival number puts the child after its siblings of the same z, so it is drawn over
    // them, even when z itself did not change.
    child->arrival_ = ++g_arrival;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // Without a parent the value is only stored, and addChild uses it later when no z is given.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_)
            return false;
    return true;
}

// ---- Transform -----------------------------------------------------------------------------------

void Node::setPosition(const Vector2& p) {
    if (p == position_)
        return;
    position_ = p;
    // Only this node is marked: the cached matrix is relative to the parent, so the matrices of
    // the children stay valid when this node moves.
    transformDirty_ = true;
    transformChanged();
}

void Node::setAnchorPoint(const Vector2& a) {
    if (a == anchor_)
        return;
    anchor_ = a;
    transformDirty_ = true;
    transformChanged();
}

Vector2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * size_.x, anchor_.y * size_.y};
}

void Node::setContentSize(const Vector2& s) {
    if (s == size_)
        return;
    size_ = s;
    transformDirty_ = true;
    transformChanged();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
    transformChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
    transformChanged();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
    transformChanged();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    transformDirty_ = true;
    transformChanged();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    transformDirty_ = true;
    transformChanged();
}

void Node::setMirrored(bool m) {
    mirrored_ = m;
    transformDirty_ = true;
    transformChanged();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
    transformChanged();
}

const Affine& Node::nodeToParentTransform() const {
    if (!transformDirty_)
        return transform_;
    const Vector2 ap = getAnchorPointInPoints();
    // Mirroring flips the sign here alone, so the stored scaleX_ keeps its value.
    const float sx = mirrored_ ? -scaleX_ : scaleX_;
    const float sy = scaleY_;
    // Clockwise rotation in a y-up space.
    const float rad = rotation_ * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Affine rot{cs, -sn, sn, cs, 0, 0};
    const Affine skew{1, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1, 0, 0};
    const Affine scale{sx, 0, 0, sy, 0, 0};
    // Ignoring the anchor for position places the corner at the position; the anchor still centres
    // rotation and scale.
    Vector2 at = position_;
    if (ignoreAnchor_)
        at += ap;
    // With originAtAnchor_ local coordinates already count from the anchor, so there is nothing to
    // shift.
    const Vector2 shift = originAtAnchor_ ? Vector2() : ap;
    // Read from right to left: bring the anchor to the origin, scale, skew, rotate, then move to
    // the position. With size {100, 50}, a centred anchor, position {200, 100} and scale 2, the
    // local corner {0, 0} becomes {-50, -25}, then {-100, -50}, and ends at {100, 50}.
    transform_ = Affine::Translation(at.x, at.y) * rot * skew * scale * Affine::Translation(-shift.x, -shift.y);
    transformDirty_ = false;
    return transform_;
}

Affine Node::nodeToWorldTransform() const {
    // Multiplies up to the root on each call; only the parent-relative matrices are cached.
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParentTransform() * m;
    return m;
}

Vector2 Node::convertToNodeSpace(const Vector2& world) const {
    return worldToNodeTransform().apply(world);
}

Vector2 Node::convertToWorldSpace(const Vector2& local) const {
    return nodeToWorldTransform().apply(local);
}

Vector2 Node::convertToNodeSpaceAR(const Vector2& world) const {
    const Vector2 p = convertToNodeSpace(world);
    return originAtAnchor_ ? p : p - getAnchorPointInPoints();
}

Vector2 Node::convertToWorldSpaceAR(const Vector2& local) const {
    return convertToWorldSpace(originAtAnchor_ ? local : local + getAnchorPointInPoints());
}

Vector2 Node::convertTouchToNodeSpace(const Touch& t) const {
    return convertToNodeSpace(t.location);
}

Vector2 Node::convertTouchToNodeSpaceAR(const Touch& t) const {
    return convertToNodeSpaceAR(t.location);
}

Rect2 Node::getContentRect() const {
    if (!originAtAnchor_)
        return {0, 0, size_.x, size_.y};
    const Vector2 ap = getAnchorPointInPoints();
    // For size {100, 50} and a centred anchor this is {-50, -25, 100, 50}, which matches the
    // missing shift in nodeToParentTransform.
    return {-ap.x, -ap.y, size_.x, size_.y};
}

void Node::setOriginAtAnchor(bool on) {
    originAtAnchor_ = on;
    transformDirty_ = true;
    transformChanged();
}

Rect2 Node::getBoundingBox() const {
    // Covers this node's own content in the parent's space; children that stick out are not
    // counted.
    return TransformRect(getContentRect(), nodeToParentTransform());
}

bool Node::hitTest(const Vector2& world) const {
    // The point is taken into local space instead of being tested against the bounding box, so a
    // rotated node is hit only inside its real rectangle.
    return getContentRect().Contains(convertToNodeSpace(world));
}

// ---- Opacity and colour --------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    const bool fromParent = parent_ && parent_->cascadeOpacity_;
    updateDisplayedOpacity(fromParent ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = CascadeChannel(parentOpacity, opacity_);
    // The walk stops at a node that does not cascade, since its children do not depend on the
    // value.
    if (cascadeOpacity_)
        for (auto& c : children_)
            c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (cascadeOpacity_ == on)
        return;
    cascadeOpacity_ = on;
    // updateDisplayedOpacity passes values on only while cascading is on, so switching it off has
    // to reset the children to 255 here.
    for (auto& c : children_)
        c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& c) {
    color_ = c;
    const bool fromParent = parent_ && parent_->cascadeColor_;
    updateDisplayedColor(fromParent ? parent_->displayedColor_ : Color3B::White());
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ = {CascadeChannel(p.r, color_.r), CascadeChannel(p.g, color_.g), CascadeChannel(p.b, color_.b)};
    if (cascadeColor_)
        for (auto& c : children_)
            c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    if (cascadeColor_ == on)
        return;
    cascadeColor_ = on;
    for (auto& c : children_)
        c->updateDisplayedColor(on ? displayedColor_ : Color3B::White());
}

// ---- Actions -------------------------------------------------------------------------------------

static Director* RequireDirector(const char* what) {
    Director* d = Director::current();
    if (!d)
        KbLog("node: %s without a director", what);
    return d;
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    Director* d = RequireDirector("runAction");
    if (!d || !action)
        return nullptr;
    // An action added before the node runs starts paused, and the resume in onEnter sets it going.
    return d->actionManager().addAction(std::move(action), this, !running_);
}

void Node::stopAllActions() {
    if (Director* d = Director::current())
        d->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* a) {
    if (Director* d = Director::current())
        d->actionManager().removeAction(a);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::current())
        d->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::current();
    return d ? d->actionManager().getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::current();
    return d ? d->actionManager().numberOfRunningActionsInTarget(this) : 0;
}

// ---- Scheduling ----------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    Director* d = RequireDirector("scheduleUpdate");
    if (!d)
        return;
    d->scheduler().scheduleUpdate(this, priority, !running_);
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_)
        return;
    if (Director* d = Director::current())
        d->scheduler().unscheduleUpdate(this);
    updateScheduled_ = false;
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director* d = RequireDirector("schedule");
    if (!d)
        return;
    d->scheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Interval 0 and repeat 0 ask for a single call after the delay.
    schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = Director::current())
        d->scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = Director::current();
    return d && d->scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::current())
        d->scheduler().unscheduleAllForTarget(this);
    updateScheduled_ = false;
}

void Node::pause() {
    if (Director* d = Director::current()) {
        // Only this node is paused; its children are not touched.
        d->scheduler().pauseTarget(this);
        d->actionManager().pauseTarget(this);
    }
}

void Node::resume() {
    if (Director* d = Director::current()) {
        d->scheduler().resumeTarget(this);
        d->actionManager().resumeTarget(this);
    }
}

// ---- Life cycle ----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child that a hook removes and adds again enters
    // through addChild; the running_ test in the loop then keeps it from entering twice.
    running_ = true;
    resume();
    // A child's hook may add or remove siblings: walk a snapshot.
    const std::vector<RefPtr<Node>> kids = children_;
    for (const auto& c : kids)
        if (c->parent_ == this && !c->running_)
            c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<RefPtr<Node>> kids = children_;
    for (const auto& c : kids)
        if (c->parent_ == this)
            c->onEnterTransitionDidFinish();
}

void Node::onExit() {
    const std::vector<RefPtr<Node>> kids = children_;
    for (const auto& c : kids)
        if (c->parent_ == this && c->running_)
            c->onExit();
    // Done after the children have left, so their exit hooks still find this node running.
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // The snapshot holds references, so a child stays alive even if cleaning another one changes
    // the list.
    const std::vector<RefPtr<Node>> kids = children_;
    for (const auto& c : kids)
        c->cleanup();
}

// ---- Drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer& r, const Affine& parentWorld) {
    if (!visible_)
        return;
    const Affine world = parentWorld * nodeToParentTransform();
    // The first loop stops at the first child with a z of 0 or more, so it is right only on a
    // sorted list. Children with z of -1, 0 and 2 give the order -1, this node's own draw, 0, 2.
    sortAllChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(r, world);
    draw(r, world);
    for (; i < children_.size(); ++i)
        children_[i]->visit(r, world);
}

void Node::draw(Renderer&, const Affine&) {}

} // namespace engine
