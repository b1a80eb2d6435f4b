/*
 * Draws a sprite inside a clip rectangle that is pushed on the renderer before the normal visit
 * and popped after it, so the children are clipped as well. The setters only record a region; its
 * place in the world is computed from the current transform at each visit.
 */
#include "widgets/ClipSprite.h"

#include "base/Log.h"
#include "engine/core/Renderer.h"

using namespace engine;

RefPtr<ClipSprite> ClipSprite::create(const std::string& file) {
    RefPtr<ClipSprite> s(new ClipSprite());
    return s->initWithFile(file) ? s : nullptr;
}

void ClipSprite::setClippingRegion(const Rect2& r) {
    remembered_ = r;
    active_ = r;
    activeAR_ = false;
    set_ = true;
}

// Leaves remembered_ alone, which is why a later setScale replaces this region with the last
// corner-based one.
void ClipSprite::setClippingRegionAR(const Rect2& r) {
    active_ = r;
    activeAR_ = true;
    set_ = true;
}

void ClipSprite::setScale(float s) {
    KbLog("ClipNode::setScale %f", s);
    Sprite::setScale(s);
    // Without this test, scaling a sprite that has no region would mark an empty one as set and
    // end the clipping to its own content.
    if (set_)
        setClippingRegion(remembered_);
}

Rect2 ClipSprite::getClippingRegionInWorld() const {
    // Here the whole content rectangle goes through the transform, so scale counts; with a region
    // set, only its starting point is transformed.
    if (!set_)
        return TransformRect({0, 0, getContentSize().x, getContentSize().y}, nodeToWorldTransform());
    const Vector2 origin = activeAR_ ? convertToWorldSpaceAR({0, 0}) : convertToWorldSpace({0, 0});
    return {origin.x + active_.x, origin.y + active_.y, active_.width, active_.height};
}

void ClipSprite::visit(Renderer& r, const Affine& parentWorld) {
    // Hidden or unclipped sprites go straight to the base visit, so each push below has its pop.
    if (!clips_ || !isVisible()) {
        Sprite::visit(r, parentWorld);
        return;
    }
    r.pushClip(getClippingRegionInWorld());
    Sprite::visit(r, parentWorld);
    r.popClip();
}
