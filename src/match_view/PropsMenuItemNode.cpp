/*
 * Builds the face of a match-item button from pictures stacked on a background, and rewrites its
 * count on demand. create returns null only when the background is missing; icon, count and light
 * are each left out if they cannot be loaded. The stacked parts are children of the background, so
 * their positions are measured from its corner.
 */
#include "match_view/PropsMenuItemNode.h"

#include <cstdio>

#include "engine/core/Actions.h"

using namespace engine;

namespace {

// Null for an unknown id, which gives a button without an icon.
const char* IconFor(int id) {
    switch (id) {
    case PropsMenuItemNode::props_run_fast:
        return "ui/items/01.png";
    case PropsMenuItemNode::props_shield:
        return "ui/items/06.png";
    case PropsMenuItemNode::props_ice_bomb:
        return "ui/items/02.png";
    case PropsMenuItemNode::props_lianqiu:
        return "ui/items/03.png";
    default:
        return nullptr;
    }
}

std::string CountText(int n) {
    char text[24];
    // The longest text, "x-2147483648", takes 13 bytes with its terminator, so it fits.
    std::snprintf(text, sizeof text, "x%d", n);
    return text;
}

} // namespace

RefPtr<PropsMenuItemNode> PropsMenuItemNode::create(int propsId, int count, bool enabled) {
    RefPtr<PropsMenuItemNode> n(new PropsMenuItemNode());
    if (!n->init(propsId, count, enabled))
        return nullptr;
    return n;
}

bool PropsMenuItemNode::init(int propsId, int count, bool enabled) {
    propsId_ = propsId;
    itemNum_ = count;
    enabled_ = enabled;
    background_ = Sprite::create("daoju_btn_bg.png");
    if (!background_)
        return false;
    // The node takes the background's size, and half of that size centres the picture in it.
    const Vector2 size = background_->getContentSize();
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    background_->setPosition(size * 0.5f);
    addChild(background_);
    if (const char* file = IconFor(propsId))
        if ((icon_ = Sprite::create(file))) {
            icon_->setScale(0.8f);
            icon_->setPosition({56, 64});
            background_->addChild(icon_);
        }
    numLabel_ = BitmapLabel::create(CountText(count), "scenes/daoju_btn_num.fnt");
    if (numLabel_) {
        numLabel_->setScale(0.8f);
        numLabel_->setPosition({103.2f, 28.8f});
        background_->addChild(numLabel_);
    }
    if (RefPtr<Sprite> light = Sprite::create("daoju_btn_light.png")) {
        light->setScale(1.2f);
        light->setPosition({52, 52});
        // One pulse lasts 1.5 s: a second towards the tint, half a second back to white.
        light->runAction(RepeatForever::create(
            Sequence::create(TintTo::create(1.0f, {200, 255, 255}), TintTo::create(0.5f, {255, 255, 255}))));
        background_->addChild(light);
    }
    return true;
}

// The number is kept even when there is no label to show it.
void PropsMenuItemNode::setItemNum(int n) {
    itemNum_ = n;
    if (numLabel_)
        numLabel_->setString(CountText(n));
}
