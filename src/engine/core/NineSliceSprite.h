#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

// A picture stretched to any size by nine slices: the corners keep their size, the edges stretch
// along one axis, the centre along both. The cap insets are the centre slice as a pixel rectangle
// of the picture (x, y from its top-left); an empty rectangle means the middle third each way.
class NineSliceSprite : public Node {
  public:
    static RefPtr<NineSliceSprite> create(const std::string& file, const Rect2& capInsets = {});
    static RefPtr<NineSliceSprite> createWithSpriteFrameName(const std::string& frame, const Rect2& capInsets = {});

    void setPreferredSize(const Vector2& size) { setContentSize(size); }
    Vector2 getPreferredSize() const { return getContentSize(); }
    const Rect2& getCapInsets() const { return insets_; }
    Vector2 getOriginalSize() const { return frame_->getOriginalSize(); }

    void draw(Renderer& r, const Affine& world) override;

  private:
    bool init(SpriteFramePtr frame, const Rect2& insets);

    SpriteFramePtr frame_;
    Rect2 insets_;
};

} // namespace engine
