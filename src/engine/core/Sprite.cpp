/*
 * Builds sprites from image files, cached frames or ready textures, and draws them as one textured
 * quad or as a pieced frame. The create functions wrap the matching init function, which ends in
 * one of the setters that keep texture, rectangle, frame and content size in step. Files and frame
 * names are resolved through the current director's caches, so without a director these lookups
 * give null. draw() then works from the stored state alone.
 */
#include "engine/core/Sprite.h"

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

TexturePtr LoadTexture(const std::string& file) {
    Director* d = Director::current();
    return d ? d->textureCache().addImage(file) : nullptr;
}

SpriteFramePtr FindFrame(const std::string& name) {
    Director* d = Director::current();
    return d ? d->spriteFrameCache().getSpriteFrameByName(name) : nullptr;
}

} // namespace

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& name) {
    // The local reference owns the new sprite, so when init fails, returning null drops the count
    // from 1 to 0 and deletes it.
    RefPtr<Sprite> s(new Sprite());
    return s->initWithFile(name) ? s : nullptr;
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect2& rect) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithFile(file, rect) ? s : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithSpriteFrameName(frameName) ? s : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithSpriteFrame(std::move(frame)) ? s : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithTexture(std::move(texture)) ? s : nullptr;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::initWithFile(const std::string& name) {
    // A frame that is not found falls through to the file lookup without a log line here, unlike
    // initWithSpriteFrameName.
    if (name.find('/') == std::string::npos)
        if (auto f = FindFrame(name))
            return initWithSpriteFrame(std::move(f));
    return initWithTexture(LoadTexture(name));
}

bool Sprite::initWithFile(const std::string& file, const Rect2& rect) {
    TexturePtr t = LoadTexture(file);
    if (!t)
        return false;
    texture_ = std::move(t);
    // The rectangle no longer comes from a frame, so an old frame must not stay behind and take
    // part in draw().
    frame_.reset();
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFramePtr f = FindFrame(frameName);
    if (!f) {
        KbLog("sprite: no frame \"%s\"", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(std::move(f));
}

bool Sprite::initWithSpriteFrame(SpriteFramePtr frame) {
    if (!frame)
        return false;
    setSpriteFrame(std::move(frame));
    return true;
}

bool Sprite::initWithTexture(TexturePtr texture) {
    if (!texture)
        return false;
    setTexture(std::move(texture));
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    TexturePtr t = LoadTexture(file);
    if (!t)
        return false;
    setTexture(std::move(t));
    return true;
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    // Clearing the frame makes isFrameDisplayed() false for it. A null texture also empties the
    // rectangle and the content size, leaving a sprite that draws nothing.
    frame_.reset();
    if (texture_)
        setTextureRect({0, 0, float(texture_->pixelsWide()), float(texture_->pixelsHigh())});
    else
        setTextureRect({});
}

void Sprite::setTextureRect(const Rect2& rect) {
    // The frame is kept here. If the new rectangle differs from the frame's, draw() no longer
    // takes the pieced path.
    rect_ = rect;
    setContentSize({rect.width, rect.height});
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    if (!frame)
        return;
    texture_ = frame->texture;
    rect_ = frame->rect;
    // The size is the frame's original size, not that of its rectangle. The frame is moved into
    // place last because the lines above still read through it.
    setContentSize(frame->getOriginalSize());
    frame_ = std::move(frame);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFramePtr f = FindFrame(frameName);
    if (!f) {
        KbLog("sprite: no frame \"%s\"", frameName.c_str());
        return false;
    }
    setSpriteFrame(std::move(f));
    return true;
}

void Sprite::draw(Renderer& r, const Affine& world) {
    if (!texture_ || rect_.width <= 0 || rect_.height <= 0)
        return;
    const Vector2 s = getContentSize();
    const Rect2& fr = frame_ ? frame_->rect : rect_;
    // The pieced path applies only while texture and rectangle are still the frame's own;
    // otherwise the current rectangle is drawn as a plain quad.
    if (frame_ && frame_->isPieced() && frame_->texture == texture_ && rect_.x == fr.x && rect_.y == fr.y &&
        rect_.width == fr.width && rect_.height == fr.height) {
        const Vector2 whole = frame_->getOriginalSize();
        AddFrameRect(r, *frame_, {0, 0, whole.x, whole.y}, {0, 0, s.x, s.y}, world, flipX_, flipY_, displayedColor4(),
                     blend_);
        return;
    }
    // Pixels become fractions of the texture: in one 256 wide, a rectangle at x 64 with width 32
    // gives u0 = 0.25 and u1 = 0.375.
    const float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    float u0 = rect_.MinX() / tw, u1 = rect_.MaxX() / tw;
    float v0 = rect_.MinY() / th, v1 = rect_.MaxY() / th;
    // Flipping swaps texture coordinates only, so the quad's corners, and with them the node's
    // transform, stay as they are.
    if (flipX_)
        std::swap(u0, u1);
    if (flipY_)
        std::swap(v0, v1);
    const bool smooth = frame_ && frame_->smooth && frame_->texture == texture_;
    r.addRect(texture_->handle(), {0, 0, s.x, s.y}, world, u0, v0, u1, v1, displayedColor4(), blend_,
              smooth ? Filter::Nearest : Filter::Linear);
}

// The capacity argument is ignored. The texture is only stored for getTexture(), and a failed load
// gives null.
RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file, int) {
    RefPtr<SpriteBatchNode> b(new SpriteBatchNode());
    b->texture_ = LoadTexture(file);
    return b->texture_ ? b : nullptr;
}

} // namespace engine
