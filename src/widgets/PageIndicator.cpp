/*
 * Builds a row of dot sprites and marks the current page by swapping textures. Selection changes
 * go through setSelectedIndex, which restores the old dot before highlighting the new one, so no
 * two are highlighted together.
 */
#include "widgets/PageIndicator.h"

using namespace engine;

RefPtr<PageIndicator> PageIndicator::create(int count) {
    RefPtr<PageIndicator> p(new PageIndicator());
    return p->init(count) ? p : nullptr;
}

bool PageIndicator::init(int count) {
    if (count < 1)
        return false;
    setCascadeOpacityEnabled(true);
    setAnchorPoint({0.5f, 0.5f});
    RefPtr<Sprite> probe = Sprite::create(kDot);
    if (!probe || !Sprite::create(kDotSelected))
        return false;
    const Vector2 dot = probe->getContentSize();
    // Three dots 8 points wide give 3 * 8 + 2 * 10 = 44, with centres at 4, 22 and 40.
    setContentSize({float(count) * dot.x + float(count - 1) * kGap, dot.y});
    for (int i = 0; i < count; ++i) {
        RefPtr<Sprite> s = i == 0 ? probe : Sprite::create(kDot);
        s->setPosition({(dot.x + kGap) * float(i) + dot.x / 2, dot.y / 2});
        addChild(s);
        dots_.push_back(s.get());
    }
    // selected_ is still -1, so the call is not taken for a repeat and there is no old dot to
    // restore.
    setSelectedIndex(0);
    return true;
}

Sprite* PageIndicator::getDot(int index) const {
    return index >= 0 && index < getCount() ? dots_[static_cast<size_t>(index)] : nullptr;
}

void PageIndicator::setSelectedIndex(int index) {
    if (index == selected_ || index < 0 || index >= getCount())
        return;
    if (Sprite* old = getDot(selected_))
        old->setTexture(kDot);
    dots_[static_cast<size_t>(index)]->setTexture(kDotSelected);
    selected_ = index;
}

void PageIndicator::selectNext() {
    if (selected_ + 1 < getCount())
        setSelectedIndex(selected_ + 1);
}

void PageIndicator::selectPrev() {
    if (selected_ > 0)
        setSelectedIndex(selected_ - 1);
}
