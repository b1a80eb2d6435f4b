#pragma once

#include <string>

#include "engine/core/Backend.h"
#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"

namespace engine {

// A picture: a texture rectangle, drawn at its pixel size (one point per pixel). Its anchor defaults
// to the centre. A sprite with no texture draws nothing and is a plain container.
class Sprite : public Node {
  public:
    // An empty sprite (a container with a size of its own).
    static RefPtr<Sprite> create();
    // A picture by name: a bare name without a folder is looked up in the frame cache first, then as
    // a file; a name with a folder is a file. Null when neither exists.
    static RefPtr<Sprite> create(const std::string& name);
    // A sub-rectangle of an image file, in pixels (digit strips).
    static RefPtr<Sprite> create(const std::string& file, const Rect2& rect);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFramePtr frame);
    static RefPtr<Sprite> createWithTexture(TexturePtr texture);

    Sprite();
    bool initWithFile(const std::string& name);
    bool initWithFile(const std::string& file, const Rect2& rect);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFramePtr frame);
    bool initWithTexture(TexturePtr texture);

    // Shows a whole image instead, resized to it. False (nothing changes) when it cannot be loaded.
    bool setTexture(const std::string& file);
    void setTexture(TexturePtr texture);
    const TexturePtr& getTexture() const { return texture_; }
    // The shown part of the texture, in pixels; the content size follows it.
    void setTextureRect(const Rect2& rect);
    const Rect2& getTextureRect() const { return rect_; }

    void setSpriteFrame(SpriteFramePtr frame);
    bool setSpriteFrame(const std::string& frameName);
    const SpriteFramePtr& getSpriteFrame() const { return frame_; }
    bool isFrameDisplayed(const SpriteFramePtr& frame) const { return frame_ && frame_ == frame; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& r, const Affine& world) override;

  private:
    TexturePtr texture_;
    SpriteFramePtr frame_; // the frame shown, when it came from one
    Rect2 rect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

// Several sprites sharing one texture: drawing batches by texture anyway, so it is a plain node.
class SpriteBatchNode : public Node {
  public:
    static RefPtr<SpriteBatchNode> create(const std::string& file, int capacity = 29);
    const TexturePtr& getTexture() const { return texture_; }

  private:
    TexturePtr texture_;
};

} // namespace engine
