#include "match_view/tutorial/TutorialTipLayer.h"

#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/NodeUtil.h"
#include "match_view/tutorial/TutorialArt.h"

using namespace engine;

RefPtr<TutorialTipLayer> TutorialTipLayer::create(Sprite* sprite, Callback callback, const Rect2& area) {
    RefPtr<TutorialTipLayer> layer(new TutorialTipLayer());
    if (!layer->init(sprite, std::move(callback), area))
        return nullptr;
    return layer;
}

bool TutorialTipLayer::init(Sprite* sprite, Callback callback, const Rect2& area) {
    if (!sprite)
        return false;
    // The modal base darkens nothing itself, so a tip over one area leaves the rest of the window
    // clear (it still takes every touch).
    NoTouchLayer::init({0, 0, 0, 0});
    callback_ = std::move(callback);
    tutorial_art::LoadSheet();

    const bool wholeWindow = area.width <= 0 || area.height <= 0;
    RefPtr<LayerColor> dim = wholeWindow ? LayerColor::create({0, 0, 0, kDimAlpha})
                                         : LayerColor::create({0, 0, 0, kDimAlpha}, area.width, area.height);
    if (!wholeWindow)
        dim->setPosition({area.x, area.y});
    dimming_ = dim;
    addChild(dim);

    // The button copy takes the place, anchor and scale the picture had, then turns about its centre
    // without moving, so the hand can be placed from the middle of the button.
    RefPtr<Sprite> picture(sprite);
    if (picture->getParent())
        picture->removeFromParent();
    const Vector2 at = picture->getPosition(), anchor = picture->getAnchorPoint();
    const float sx = picture->getScaleX(), sy = picture->getScaleY();
    picture->setScale(1);
    button_ = MenuItemSprite::create(picture, nullptr, [this](Node* sender) { done(sender); });
    button_->setPosition(at);
    button_->setAnchorPoint(anchor);
    button_->setScaleX(sx);
    button_->setScaleY(sy);
    setAnchorPointAndKeepPosition(*button_, {0.5f, 0.5f});
    RefPtr<Menu> menu = Menu::create({button_.get()});
    menu->setPosition({0, 0});
    addChild(menu);

    hand_ = Sprite::createWithSpriteFrameName(tutorial_art::kHandFrame);
    if (!hand_) {
        KbLog("tip overlay: no frame \"%s\"; the hand stays empty", tutorial_art::kHandFrame);
        hand_ = Sprite::create();
    }
    hand_->setAnchorPoint({0, 1});
    hand_->setPosition(button_->getPosition() + Vector2(0, 40 - picture->getContentSize().y * sy / 2));
    if (auto tap = Animate::create(tutorial_art::HandAnimation(kHandFrameSeconds)))
        hand_->runAction(RepeatForever::create(std::move(tap)));
    addChild(hand_);
    return true;
}

void TutorialTipLayer::done(Node*) {
    if (done_)
        return;
    done_ = true;
    button_->setEnabled(false);
    RefPtr<Node> keep(this);
    if (callback_) {
        const Callback callback = std::move(callback_);
        callback_ = nullptr;
        callback();
    }
    animateToExit();
}

void TutorialTipLayer::handMoveBy(const Vector2& offset) {
    hand_->setPosition(hand_->getPosition() + offset);
}
