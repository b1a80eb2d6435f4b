#pragma once

#include <string>

#include "engine/core/Sprite.h"

// A sprite that clips its own drawing and its children's to a rectangle. The region is given in the
// sprite's own space (from its bottom-left corner, or from its anchor with the AR form); its world
// rectangle is the sprite's corner (or anchor) in world space plus the region's origin, with the
// region's size unscaled. It is worked out each time the sprite is drawn, so it follows the sprite
// when it or an ancestor moves. Until a region is set the sprite clips to its own content.
class ClipSprite : public engine::Sprite {
  public:
    static engine::RefPtr<ClipSprite> create(const std::string& file);

    virtual bool getClipsToBounds() const { return clips_; }
    virtual void setClipsToBounds(bool on) { clips_ = on; }
    void setClippingRegion(const Rect2& r);
    // From the anchor; not remembered (setScale puts the last setClippingRegion back).
    void setClippingRegionAR(const Rect2& r);
    void setScale(float s) override;
    // The world rectangle drawing is clipped to now.
    Rect2 getClippingRegionInWorld() const;

    void visit(engine::Renderer& r, const engine::Affine& parentWorld) override;

  private:
    bool clips_ = true;
    bool set_ = false;
    Rect2 remembered_;
    Rect2 active_;
    bool activeAR_ = false;
};
