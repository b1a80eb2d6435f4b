/*
 * Draws one picture as a grid of three columns and three rows, so that a panel can change size
 * without its corners being stretched. Both factories obtain a sprite frame, one wrapping a whole
 * texture file and the other asking the frame cache, and hand it to init, which settles the insets
 * and starts the content size at the picture's own. They return null when there is no frame, so
 * draw uses the frame without a null check. The grid is worked out afresh from the content size on
 * each draw, so a resize has nothing to invalidate.
 */
#include "engine/core/NineSliceSprite.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<NineSliceSprite> NineSliceSprite::create(const std::string& file, const Rect2& insets) {
    Director* d = Director::current();
    TexturePtr t = d ? d->textureCache().addImage(file) : nullptr;
    if (!t)
        return nullptr;
    auto f = std::make_shared<SpriteFrame>();
    f->name = file;
    f->texture = t;
    f->rect = {0, 0, float(t->pixelsWide()), float(t->pixelsHigh())};
    RefPtr<NineSliceSprite> s(new NineSliceSprite());
    return s->init(std::move(f), insets) ? s : nullptr;
}

RefPtr<NineSliceSprite> NineSliceSprite::createWithSpriteFrameName(const std::string& frame, const Rect2& insets) {
    Director* d = Director::current();
    SpriteFramePtr f = d ? d->spriteFrameCache().getSpriteFrameByName(frame) : nullptr;
    if (!f) {
        KbLog("nine-slice: no frame \"%s\"", frame.c_str());
        return nullptr;
    }
    RefPtr<NineSliceSprite> s(new NineSliceSprite());
    return s->init(std::move(f), insets) ? s : nullptr;
}

bool NineSliceSprite::init(SpriteFramePtr frame, const Rect2& insets) {
    const float w = frame->getOriginalSize().x, h = frame->getOriginalSize().y;
    Rect2 in = insets;
    // One empty side replaces the whole rectangle, x and y included: a 90 by 60 picture gets {30,
    // 20, 30, 20}.
    if (in.width <= 0 || in.height <= 0)
        in = {w / 3, h / 3, w / 3, h / 3};
    // Insets that reach outside the picture are clipped to it.
    in.x = std::clamp(in.x, 0.0f, w);
    in.y = std::clamp(in.y, 0.0f, h);
    // Needs x already clamped, or the upper bound could fall below zero. With w 90, x 80 and width
    // 30, the width becomes 10 and the right column is empty.
    in.width = std::clamp(in.width, 0.0f, w - in.x);
    in.height = std::clamp(in.height, 0.0f, h - in.y);
    frame_ = std::move(frame);
    insets_ = in;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({w, h});
    return true;
}

void NineSliceSprite::draw(Renderer& r, const Affine& world) {
    if (frame_->isBlank())
        return;
    const Texture2D& tex = *frame_->texture;
    const float tw = float(tex.pixelsWide()), th = float(tex.pixelsHigh());
    const Rect2 fr = frame_->isPieced() ? Rect2{0, 0, getOriginalSize().x, getOriginalSize().y} : frame_->rect;
    // Source columns and rows in pixels (rows from the top).
    const float sx[4] = {fr.x, fr.x + insets_.x, fr.x + insets_.x + insets_.width, fr.MaxX()};
    const float sy[4] = {fr.y, fr.y + insets_.y, fr.y + insets_.y + insets_.height, fr.MaxY()};
    // Destination columns and rows in points (rows from the bottom). Corners shrink together when
    // the size is smaller than both of them.
    const Vector2 size = getContentSize();
    const float left = sx[1] - sx[0], right = sx[3] - sx[2];
    const float top = sy[1] - sy[0], bottom = sy[3] - sy[2];
    // Corners of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving the centre column no
    // width.
    const float kx = left + right > size.x && left + right > 0 ? size.x / (left + right) : 1.0f;
    const float ky = top + bottom > size.y && top + bottom > 0 ? size.y / (top + bottom) : 1.0f;
    const float dx[4] = {0, left * kx, size.x - right * kx, size.x};
    const float dy[4] = {size.y, size.y - top * ky, bottom * ky, 0}; // top to bottom
    const Color4B color = displayedColor4();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // dy runs downwards, so a row's lower edge is the next entry: height 100 with a top of
            // 20 puts row 0 at y 80, 20 high.
            const Rect2 dst(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
            if (dst.width <= 0 || dst.height <= 0 || sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row])
                continue;
            if (frame_->isPieced()) {
                // The columns are in the whole picture: only what the frame keeps is drawn.
                AddFrameRect(r, *frame_, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]}, dst, world,
                             false, false, color);
                continue;
            }
            r.addRect(tex.handle(), dst, world, sx[col] / tw, sy[row] / th, sx[col + 1] / tw, sy[row + 1] / th, color);
        }
}

} // namespace engine
