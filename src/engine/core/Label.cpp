/*
 * Shows a string as one image rendered by the director's backend and drawn as a single rectangle.
 * The two halves of the work run at different times: relayout measures the text straight away, so
 * the content size can be read right after a change, while draw renders the image on the first
 * frame that needs it. imageDirty_ links the two, so several changes between frames cost one
 * render.
 */
#include "engine/core/Label.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, {0, 0}, HAlign::Left, VAlign::Top);
}

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float size, const Vector2& dims, HAlign h,
                            VAlign v) {
    RefPtr<Label> l(new Label());
    l->text_ = text;
    l->style_.font = font;
    l->style_.size = size;
    l->style_.dimensions = dims;
    l->style_.hAlign = h;
    l->style_.vAlign = v;
    l->relayout();
    return l;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::relayout() {
    imageDirty_ = true;
    // Without a director there is nothing to measure with, so the content size stays as it was
    // until a later relayout.
    Director* d = Director::current();
    if (!d)
        return;
    setContentSize(d->backend().measureText(text_, style_));
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no measuring or rendering.
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& font) {
    style_.font = font;
    relayout();
}

void Label::setFontSize(float size) {
    style_.size = size;
    relayout();
}

void Label::setDimensions(const Vector2& box) {
    style_.dimensions = box;
    relayout();
}

void Label::setHorizontalAlignment(HAlign h) {
    style_.hAlign = h;
    relayout();
}

void Label::setVerticalAlignment(VAlign v) {
    style_.vAlign = v;
    relayout();
}

void Label::setFontFillColor(const Color3B& c) {
    style_.fill = c;
    // The fill colour does not affect the size, so the image is marked stale without measuring
    // again.
    imageDirty_ = true;
}

void Label::enableStroke(const Color3B& c, float width) {
    style_.stroke = width > 0;
    style_.strokeColor = c;
    style_.strokeWidth = width;
    relayout();
}

void Label::disableStroke() {
    style_.stroke = false;
    style_.strokeWidth = 0;
    relayout();
}

void Label::enableShadow(const Vector2& offset, const Color4B& c) {
    style_.shadow = true;
    style_.shadowOffset = offset;
    style_.shadowColor = c;
    relayout();
}

void Label::disableShadow() {
    style_.shadow = false;
    relayout();
}

void Label::draw(Renderer& r, const Affine& world) {
    if (text_.empty())
        return;
    Director* d = Director::current();
    if (imageDirty_ && d) {
        image_.reset();
        if (auto info = d->backend().renderText(text_, style_))
            if (info->handle != 0)
                image_ = std::make_shared<Texture2D>("", *info, d->backendLink());
        // Cleared even when rendering gave nothing, so a failed render is not tried again until
        // the next change.
        imageDirty_ = false;
    }
    if (!image_)
        return;
    const Vector2 s = getContentSize();
    r.addRect(image_->handle(), {0, 0, s.x, s.y}, world, 0, 0, 1, 1, displayedColor4());
}

} // namespace engine
