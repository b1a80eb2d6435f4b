/*
 * Draws the pick-ups on the pitch and follows their life in the world. PropsItemSprite polls its
 * item on each update and asks the pitch view to add an icon when the item comes alive and to
 * remove it when it is gone. The icon sprites end through dispear(), which removes them at once
 * or, for PitchItemIconSprite, may play a vanishing animation first.
 */
#include "match_view/PitchItemSprites.h"

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "match_view/SoccerPitchSprite.h"
#include "world/items/PropsItem.h"

using namespace engine;

namespace {

// A sprite looping a cached animation forever; a plain sprite when the animation is missing.
RefPtr<Sprite> Looping(const std::string& animation) {
    RefPtr<Sprite> s = Sprite::create();
    if (Director* d = Director::current())
        if (AnimationPtr a = d->animationCache().getAnimation(animation))
            s->runAction(RepeatForever::create(Animate::create(a)));
    return s;
}

} // namespace

RefPtr<PitchItemSprite> PitchItemSprite::create() {
    return RefPtr<PitchItemSprite>(new PitchItemSprite());
}

void PitchItemSprite::dispear(bool) {
    removeFromParent();
}

RefPtr<PitchItemIconSprite> PitchItemIconSprite::create(Sprite* icon) {
    RefPtr<PitchItemIconSprite> s(new PitchItemIconSprite());
    if (icon) {
        s->icon_ = icon;
        icon->setPosition({0, 50});
        // The two moves cancel out, 6 down and 6 up over 0.8 seconds, so the loop does not drift.
        icon->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(0.4f, {0, -6}), MoveBy::create(0.4f, {0, 6}))));
        s->addChild(icon);
    }
    s->mask_ = Looping("item_mask");
    s->mask_->setAnchorPoint({0.5f, 0.41666666f});
    s->addChild(s->mask_);
    return s;
}

void PitchItemIconSprite::dispear(bool immediately) {
    if (immediately) {
        removeFromParent();
        return;
    }
    if (mask_)
        mask_->setVisible(false);
    if (icon_)
        icon_->setVisible(false);
    RefPtr<Sprite> vanish = Sprite::create();
    // The same anchor as the mask, so the vanishing plays where the mask was.
    vanish->setAnchorPoint({0.5f, 0.41666666f});
    addChild(vanish);
    AnimationPtr a = Director::current() ? Director::current()->animationCache().getAnimation("item_dispear") : nullptr;
    // Without the animation nothing would ever trigger the removal, so the node goes now.
    if (!a) {
        removeFromParent();
        return;
    }
    // The vanishing belongs to this node: removing it early drops the call with it.
    vanish->runAction(Sequence::create(Animate::create(a), CallFunc::create([this] { removeFromParent(); })));
}

RefPtr<PitchItemTutSprite> PitchItemTutSprite::create() {
    RefPtr<PitchItemTutSprite> s(new PitchItemTutSprite());
    s->addChild(Looping("tut_dot1"));
    return s;
}

void PitchItemTutSprite::dispear(bool) {
    removeFromParent();
}

RefPtr<PropsItemSprite> PropsItemSprite::create(SoccerPitchSprite* view, PropsItem* item) {
    return RefPtr<PropsItemSprite>(new PropsItemSprite(view, item));
}

void PropsItemSprite::update(float) {
    // After detach() the item is null and counts as not living, so the next update takes the icon
    // down.
    const bool living = item_ && item_->isLiving();
    if (living && !icon_) {
        Node* n = view_->AddPitchItem(item_->Kind(), view_->Mapping().ToView(item_->Position()));
        icon_ = dynamic_cast<PitchItemSprite*>(n);
    } else if (!living && icon_) {
        // The local reference keeps the sprite alive through the removal, after icon_ has been
        // cleared.
        RefPtr<PitchItemSprite> icon = icon_;
        icon_ = nullptr;
        view_->RemovePitchItem(icon, false);
    }
}
