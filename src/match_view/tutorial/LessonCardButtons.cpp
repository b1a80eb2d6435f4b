// The two lesson cards that show the match's own buttons: the skills (06) and the match item (07).

#include <array>
#include <cstdio>
#include <string>

#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Director.h"
#include "match_view/PropsMenuItemNode.h"
#include "match_view/tutorial/LessonCards.h"
#include "match_view/tutorial/TutorialArt.h"
#include "platform/UmengUtils.h"
#include "simulation/GameParam.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr const char* kSkillSheet = "skills/skill_button.plist";
constexpr const char* kShine = "skill_btn_e01";
constexpr int kComboBall = 3; // the match item the tutorial's second match brings

struct SkillLook {
    SoccerPitch::skill_type skill;
    const char* icon;
    const char* name;
};

// In the order the card shows them, left to right.
constexpr std::array<SkillLook, 4> kSkills{{
    {SoccerPitch::skill_gangtiexia, "ui/team/skill/01.png", "LS_133"},
    {SoccerPitch::skill_mingren, "ui/team/skill/03.png", "LS_132"},
    {SoccerPitch::skill_qiaoba, "ui/team/skill/04.png", "LS_130"},
    {SoccerPitch::skill_saber, "ui/team/skill/02.png", "LS_131"},
}};

// Null for a skill that is not in kSkills; createSkillButton then leaves out the icon and the
// name.
const SkillLook* LookOf(SoccerPitch::skill_type skill) {
    for (const SkillLook& look : kSkills)
        if (look.skill == skill)
            return &look;
    return nullptr;
}

} // namespace

// ---- Skills --------------------------------------------------------------------------------------

RefPtr<Tutorial06Layer> Tutorial06Layer::create(GameParam& game) {
    RefPtr<Tutorial06Layer> card(new Tutorial06Layer(game));
    // This card shows no tap, so the circle animation is not cached for it.
    return card->initCard(false) ? card : nullptr;
}

RefPtr<Sprite> Tutorial06Layer::createSkillButton(SoccerPitch::skill_type skill) {
    tutorial_art::LoadSheetOnce(kSkillSheet, "skill_btn_01.png");
    Director* director = Director::current();
    if (!director)
        return Sprite::create();
    // The first button made puts the shine in the cache, and later ones take it from there.
    AnimationPtr shine = director->animationCache().getAnimation(kShine);
    if (!shine)
        shine = cacheAnimationWithSpriteFrameNames(kShine, "skill_btn_e01_%02d.png", 1, 4, 0.1f);

    RefPtr<Sprite> button = Sprite::create("skill_btn_01.png");
    if (!button)
        button = Sprite::create();
    // Lets the button's fade at the close take the icon, cover and name along; children would
    // otherwise keep their own opacity.
    button->setCascadeOpacityEnabled(true);
    const Vector2 size = button->getContentSize();
    const Vector2 middle = size * 0.5f;
    const SkillLook* look = LookOf(skill);
    if (look)
        if (RefPtr<Sprite> icon = Sprite::create(look->icon)) {
            icon->setScale(0.9f);
            icon->setPosition(middle);
            button->addChild(icon);
        }
    if (RefPtr<Sprite> cover = Sprite::create("skill_btncover_01.png")) {
        cover->setPosition(middle);
        button->addChild(cover);
    }
    // Each button shines at its own steady rhythm.
    RefPtr<Sprite> glow = Sprite::create("skill_btn_e01_01.png");
    if (glow && shine) {
        // Drawn once per button: a RandFloat of 0.5 gives a wait of 4 s. The glow is invisible for
        // that long, jumps to full opacity, plays the shine once and starts over.
        const float wait = 3 + 2 * float(director->random().RandFloat());
        glow->setPosition(middle);
        glow->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0, 0), DelayTime::create(wait),
                                                               FadeTo::create(0, 255), Animate::create(shine))));
        button->addChild(glow);
    }
    // The name wraps within the button's column of the card.
    const float column = dialog_ ? dialogSize().x * 0.2f - 8 : 0;
    if (look)
        addOutlinedText(*button, LanguageUtil::getInstance()->getLocalizedString(look->name), {size.x / 2, -10},
                        column);
    return button;
}

void Tutorial06Layer::buildDemonstration() {
    // The buttons are children of the card, not of the dialog, so their places are shifted by the
    // box's lower left corner. In a box 754 wide they stand 150.8, 301.6, 452.4 and 603.2 from its
    // left edge.
    const Rect2 box = dialog_->getBoundingBox();
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        RefPtr<Sprite> button = createSkillButton(kSkills[i].skill);
        const float y = middleClearOfText(button->getContentSize().y);
        button->setPosition({box.MinX() + 0.2f * float(i + 1) * box.width, box.MinY() + y});
        addChild(button);
        skillButtons_.push_back(button);
    }
}

// Repeats the base class's steps instead of calling it, because the base starts the exit and sets
// tutorial_step at once; here both wait for onButtonFlyDone.
void Tutorial06Layer::closeCallback(Node*) {
    if (closed_)
        return;
    closed_ = true;
    closeButton_->setEnabled(false);
    if (onClosed_)
        onClosed_(lesson_.openedAt);
    UmengUtils::getInstance()->onEvent(kEvent, lesson_.label);
    SoundManager::shared().playEffect(sound_click);
    closeButton_->setPosition({-1280, -1280});
    closeButton_->setVisible(false);
    // Three buttons fly towards the match's button row; the fourth (the power kick) is already there.
    const float width = getContentSize().x;
    // Index 0 keeps its place. For i = 1, 2 and 3 the targets are 60 right of the card's middle,
    // 60 left and 180 left.
    for (std::size_t i = 1; i < skillButtons_.size(); ++i) {
        Sprite* button = skillButtons_[i];
        button->setOpacity(255);
        const Vector2 to{width / 2 + 180 - 120 * float(i), dialogSize().y / 2};
        // The jump's 0.3 s and the fade's 0.2 s add up to kFlySeconds, so the card starts to leave
        // as the buttons vanish; change the three together.
        button->runAction(Sequence::create(JumpTo::create(0.3f, to, 40, 1), FadeOut::create(0.2f)));
    }
    runAction(Sequence::create(DelayTime::create(kFlySeconds), CallFunc::create([this] { onButtonFlyDone(); })));
}

void Tutorial06Layer::onButtonFlyDone() {
    // Does nothing before a close or while the card is already leaving, so the exit is not started
    // twice.
    if (!closed_ || isExiting())
        return;
    RefPtr<Node> keep(this);
    animateToExit();
    game_.tutorial_step = lesson_.nextStep;
}

// ---- The match item ------------------------------------------------------------------------------

RefPtr<Tutorial07Layer> Tutorial07Layer::create(GameParam& game) {
    RefPtr<Tutorial07Layer> card(new Tutorial07Layer(game));
    return card->initCard(false) ? card : nullptr;
}

// The face of the match-item button, the match's own (`PropsMenuItemNode`), so the card shows exactly
// what the lesson then points at.
RefPtr<Sprite> Tutorial07Layer::createPropsButton(int propsId, int count) {
    if (RefPtr<PropsMenuItemNode> face = PropsMenuItemNode::create(propsId, count, true))
        return face;
    return Sprite::create();
}

void Tutorial07Layer::buildDemonstration() {
    propsButton_ = createPropsButton(kComboBall, 2);
    // The face is a child of the dialog, so unlike the skill buttons it needs no offset to the
    // card's coordinates.
    propsButton_->setPosition({dialogSize().x / 2, middleClearOfText(propsButton_->getContentSize().y)});
    dialog_->addChild(propsButton_);
}
