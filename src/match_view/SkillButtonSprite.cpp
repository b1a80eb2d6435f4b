/*
 * Builds one skill button out of two stacked menu items, a bright raised one and a grey one, and
 * keeps them in step with the pitch. Each update() polls the pitch for two separate answers:
 * whether the skill is ready, which picks the item shown and raises the button, and whether it can
 * be cast now, which sets brightness and glow. A press goes to the delegate, and only an accepted
 * cast starts the cooldown and lowers the button again.
 */
#include "match_view/SkillButtonSprite.h"

#include "base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "simulation/GameParam.h"
#include "simulation/TutorialSteps.h"

using namespace engine;

namespace {

struct SkillLook {
    SoccerPitch::skill_type skill;
    const char* icon;
    const char* grey;
};

constexpr SkillLook kLooks[] = {
    {SoccerPitch::skill_qiaoba, "ui/team/skill/04.png", "qiaoba_btn_02.png"},
    {SoccerPitch::skill_saber, "ui/team/skill/02.png", "saber_btn_02.png"},
    {SoccerPitch::skill_mingren, "ui/team/skill/03.png", "mingren_btn_02.png"},
    {SoccerPitch::skill_gangtiexia, "ui/team/skill/01.png", "gangtiexia_btn_02.png"},
};

// Null for a skill with no row in the table; init() then builds bare buttons without icon, cover
// or glow, which is why glow_ is tested before each later use.
const SkillLook* LookOf(SoccerPitch::skill_type s) {
    for (const SkillLook& l : kLooks)
        if (l.skill == s)
            return &l;
    return nullptr;
}

AnimationPtr Cached(const char* name) {
    Director* d = Director::current();
    return d ? d->animationCache().getAnimation(name) : nullptr;
}

// Falls back to an empty sprite, so callers can position it and add children without a null check
// when the frame is missing.
RefPtr<Sprite> FrameOrEmpty(const char* name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

} // namespace

RefPtr<SkillButtonSprite> SkillButtonSprite::create(SoccerPitch* pitch, SoccerPitch::skill_type skill,
                                                    const Vector2& position, Random48& looks) {
    RefPtr<SkillButtonSprite> b(new SkillButtonSprite());
    if (!b->init(pitch, skill, position, looks))
        return nullptr;
    return b;
}

bool SkillButtonSprite::init(SoccerPitch* pitch, SoccerPitch::skill_type skill, const Vector2& position,
                             Random48& looks) {
    delegate_ = nullptr;
    popped_ = enabledShown_ = false;
    skill_ = skill;
    home_ = position;
    pitch_ = pitch;
    activeSprite_ = FrameOrEmpty("skill_btn_01.png");
    // Lets the opacity that init() and update() set on this sprite dim the icon and cover along
    // with it.
    activeSprite_->setCascadeOpacityEnabled(true);
    greySprite_ = FrameOrEmpty("skill_btn_02.png");

    const Vector2 mid = activeSprite_->getContentSize() * 0.5f;
    if (const SkillLook* look = LookOf(skill)) {
        RefPtr<Sprite> behind = Sprite::create();
        if (AnimationPtr a = Cached("skill_btn_e03"))
            behind->runAction(RepeatForever::create(Animate::create(a)));
        behind->setPosition(mid);
        activeSprite_->addChild(behind, -1);
        if (RefPtr<Sprite> icon = Sprite::create(look->icon)) {
            icon->setScale(0.9f);
            icon->setPosition(mid);
            activeSprite_->addChild(icon);
        }
        RefPtr<Sprite> cover = FrameOrEmpty("skill_btncover_01.png");
        cover->setPosition(mid);
        activeSprite_->addChild(cover);
        glow_ = Sprite::create();
        glow_->setPosition(mid);
        // One draw per button spreads the pauses between shines: a draw of 0.5 gives 3 + 2 * 0.5 =
        // 4 seconds. The glow is hidden during the pause and shown just before the animation
        // starts.
        const float wait = 3.0f + 2.0f * static_cast<float>(looks.RandFloat());
        AnimationPtr shine = Cached("skill_btn_e01");
        glow_->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0, 0), DelayTime::create(wait), FadeTo::create(0, 255),
                             shine ? FiniteActionPtr(Animate::create(shine)) : FiniteActionPtr(DelayTime::create(0)))));
        activeSprite_->addChild(glow_);

        const Vector2 gmid = greySprite_->getContentSize() * 0.5f;
        RefPtr<Sprite> face = FrameOrEmpty(look->grey);
        face->setPosition(gmid);
        greySprite_->addChild(face);
        RefPtr<Sprite> greyCover = FrameOrEmpty("skill_btncover_02.png");
        greyCover->setPosition(gmid);
        greySprite_->addChild(greyCover);
    }

    // The temporary returned by create() lives to the end of the statement, so the member takes
    // its own reference before that one is dropped.
    activeItem_ = MenuItemSprite::create(activeSprite_, nullptr, [this](Node*) { onActivedButtonClicked(); }).get();
    disabledItem_ = MenuItemSprite::create(greySprite_, nullptr, [this](Node*) { onDisabledButtonClicked(); }).get();
    activeItem_->setPosition(position);
    disabledItem_->setPosition(position);
    menu_ = Menu::create({activeItem_.get(), disabledItem_.get()});
    menu_->setPosition({0, 0});
    addChild(menu_, 1);

    activeItem_->setVisible(true);
    disabledItem_->setVisible(false);
    // Half opacity lasts until castability first changes; from then on update() writes 255 or 64.
    activeSprite_->setOpacity(128);
    if (glow_)
        glow_->setVisible(false);
    return true;
}

MenuItem* SkillButtonSprite::getShownItem() const {
    return activeItem_->isVisible() ? activeItem_.get() : disabledItem_.get();
}

void SkillButtonSprite::update(float) {
    if (!pitch_)
        return;
    const bool ready = pitch_->isSkillCooldown(skill_);
    // Only the raise happens here. popped_ stays set until a cast lowers the button, so the burst
    // and the move are not restarted on each frame.
    if (ready && !popped_)
        popup(true);
    if (ready != activeItem_->isVisible()) {
        activeItem_->setVisible(ready);
        disabledItem_->setVisible(!ready);
    }
    const bool castable = pitch_->isSkillCooldownEnabled(skill_);
    if (castable != enabledShown_) {
        enabledShown_ = castable;
        activeSprite_->setOpacity(castable ? 255 : 64);
        if (glow_)
            glow_->setVisible(castable);
    }
}

// A call that asks for the current state does nothing. Both items are moved, not just the visible
// one, so a later swap of visibility happens at the same height.
void SkillButtonSprite::popup(bool raised) {
    if (raised == popped_)
        return;
    popped_ = raised;
    const Vector2 size = activeSprite_->getContentSize();
    if (raised) {
        RefPtr<Sprite> burst = Sprite::create();
        burst->setPosition({size.x / 2, size.y / 2 + 30});
        if (AnimationPtr a = Cached("skill_btn_e02"))
            burst->runAction(Sequence::create(Animate::create(a), RemoveSelf::create()));
        else
            burst->runAction(RemoveSelf::create());
        activeSprite_->addChild(burst, 2);
    }
    // A raise still waiting out its 0.3 seconds would otherwise move the items up after a lowering
    // had begun.
    activeItem_->stopAllActions();
    disabledItem_->stopAllActions();
    activeItem_->setVisible(raised);
    disabledItem_->setVisible(!raised);
    if (raised) {
        // The raise is half the sprite's height: a sprite 100 high goes to home_ plus 50. Targets
        // are absolute, so an interrupted move leaves no drift.
        const Vector2 up = home_ + Vector2(0, size.y / 2);
        activeItem_->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.1f, up)));
        disabledItem_->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.1f, up)));
    } else {
        activeItem_->runAction(MoveTo::create(0.1f, home_));
        disabledItem_->runAction(MoveTo::create(0.1f, home_));
    }
}

void SkillButtonSprite::onActivedButtonClicked() {
    KbLog("cast skill");
    if (!pitch_)
        return;
    GameParam& game = pitch_->Game();
    // The tutorial's pause is lifted before the delegate runs, so a pause set during the cast is
    // not undone here. The step advances even if the cast is then refused.
    if (game.InTutorialStep(tutorial_step_skill_press)) {
        game.tutorial_step = tutorial_step_skill_pressed;
        pitch_->SetPaused(false);
    }
    // A refused cast, or no delegate at all, leaves the cooldown unstarted and the button raised.
    if (delegate_ && delegate_->doCastSkill(skill_)) {
        pitch_->setCooldownSkillCasted(skill_);
        popup(false);
    }
}

void SkillButtonSprite::onDisabledButtonClicked() {
    KbLog(popped_ ? "can not cast skill" : "buy skill cd");
}
