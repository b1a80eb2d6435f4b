/*
 * Builds the frame the tutorial cards share, starts their demonstration and closes them. initCard
 * lays out the dialog from the top down, then calls the card's own buildDemonstration and the
 * first playTutorial; a cycle that ends in nextCycle leads to another playTutorial. The
 * demonstration helpers hang their nodes on dialog_, so they need initCard to have made it first.
 * closed_ guards the close, and CreateLessonCard picks the card class by number.
 */
#include "match_view/tutorial/LessonCard.h"

#include <algorithm>

#include "base/Log.h"
#include "data/LanguageUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "match_view/PlayerFigure.h"
#include "match_view/tutorial/LessonCards.h"
#include "match_view/tutorial/TutorialArt.h"
#include "platform/UmengUtils.h"
#include "simulation/GameParam.h"
#include "simulation/ParamLoader.h"
#include "sound/SoundManager.h"
#include "widgets/Caption.h"

using namespace engine;

namespace {

std::string Localized(const char* id) {
    return LanguageUtil::getInstance()->getLocalizedString(id);
}

// Gives null for a kind outside the list, and changePlayerAction then leaves the figure's movement
// alone.
const char* MovementFor(int kind) {
    switch (kind) {
    case LessonCard::move_stand:
        return "man-d";
    case LessonCard::move_run:
        return "man-p";
    case LessonCard::move_pass:
        return "man-ch";
    case LessonCard::move_shoot:
        return "man-dt";
    case LessonCard::move_strike:
        return "man-t";
    case LessonCard::move_attack:
        return "man-s";
    case LessonCard::move_knocked:
        return "man-sw1";
    default:
        return nullptr;
    }
}

} // namespace

bool LessonCard::initCard(bool handAndCircle) {
    NoTouchLayer::init({0, 0, 0, 128});
    tutorial_art::LoadSheet();
    if (handAndCircle)
        cacheAnimationWithSpriteFrameNames(tutorial_art::kCircleAnimation, tutorial_art::kCircleFramePattern, 1, 4,
                                           0.1f);

    dialog_ = Sprite::create("ui/dialog_bg.png");
    if (!dialog_) {
        KbLog("lesson card: no dialog picture");
        // The empty sprite gets a fixed size because the title, text, button and demonstration are
        // placed from dialogSize().
        dialog_ = Sprite::create();
        dialog_->setContentSize({754, 430});
    }
    dialog_->setPosition(getContentSize() * 0.5f);
    addChild(dialog_);
    const Vector2 size = dialogSize();

    float titleHeight = 0;
    if (RefPtr<Sprite> title = Sprite::createWithSpriteFrameName("tut_title.png")) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition({size.x / 2, size.y});
        titleHeight = title->getContentSize().y;
        titleLabel_ = Caption(Localized("LS_355"), kTitleWordSize, Color3B::White(), {13, 42, 92}, kTitleWordWidth);
        titleLabel_->setPosition(kTitleWordAt);
        title->addChild(titleLabel_);
        dialog_->addChild(title);
    }
    const float textTop = size.y - titleHeight;
    // With a dialog 430 high, a title of 80 and a text of 90, textTop is 350 and textBottom_ is
    // 260. Without a title picture the text starts at the dialog's top edge.
    textBottom_ = textTop - addOutlinedText(*dialog_, LanguageUtil::getInstance()->getLocalizedString(lesson_.textKey),
                                            {size.x / 2, textTop}, size.x - 40);

    closeButton_ = MenuItemImage::create("tutorial/tut_btn_01.png", "tutorial/tut_btn_02.png",
                                         [this](Node* sender) { closeCallback(sender); });
    // A card without its button could not be closed by the player, so creation fails and the
    // card's create returns null.
    if (!closeButton_) {
        KbLog("lesson card: no close button picture");
        return false;
    }
    closeButton_->setScale(1.2f);
    closeLabel_ = Caption(Localized("LS_356"), kButtonWordSize, Color3B::White(), {20, 60, 24}, kButtonWordWidth);
    closeLabel_->setPosition(kButtonWordAt);
    closeButton_->addChild(closeLabel_);
    closeButton_->setPosition({size.x / 2, -40});
    RefPtr<Menu> menu = Menu::create({closeButton_.get()});
    menu->setPosition({0, 0});
    dialog_->addChild(menu);

    // These virtual calls cannot move to the constructor, where they would not reach the derived
    // class. They follow the text because middleClearOfText reads textBottom_, and the nodes must
    // exist before the first cycle moves them.
    buildDemonstration();
    ++cycles_;
    playTutorial(nullptr, 0);
    return true;
}

float LessonCard::addOutlinedText(Node& parent, const std::string& text, const Vector2& at, float width) {
    const struct {
        Color3B colour;
        float rim;
    } layers[] = {{Color3B::White(), 3}, {Color3B::Black(), 1}};
    float height = 0;
    // White goes first because labels added later are drawn on top. The height returned is that of
    // the last one, the black.
    for (const auto& layer : layers) {
        RefPtr<Label> label = Label::create(text, kFont, kTextSize, {width, 0}, HAlign::Center, VAlign::Top);
        label->setFontFillColor(layer.colour);
        label->enableStroke(layer.colour, layer.rim);
        label->setAnchorPoint({0.5f, 1});
        label->setPosition(at);
        parent.addChild(label);
        height = label->getContentSize().y;
    }
    return height;
}

// With a dialog 430 high and textBottom_ at 260, a picture 100 tall gets min(215, 260 - 10 - 50) =
// 200, so its top stays 10 below the text; one 40 tall gets the plain middle, 215.
float LessonCard::middleClearOfText(float height) const {
    constexpr float kGap = 10;
    return std::min(dialogSize().y / 2, textBottom_ - kGap - height / 2);
}

void LessonCard::closeCallback(Node*) {
    if (closed_)
        return;
    // Set before onClosed_ runs, so a call that comes back here from it returns at once.
    closed_ = true;
    closeButton_->setEnabled(false);
    // Keeps the card alive until the last line has used game_ and lesson_, even if the callback or
    // the exit drops other references.
    RefPtr<Node> keep(this);
    if (onClosed_)
        onClosed_(lesson_.openedAt);
    UmengUtils::getInstance()->onEvent(kEvent, lesson_.label);
    SoundManager::shared().playEffect(sound_click);
    animateToExit();
    game_.tutorial_step = lesson_.nextStep;
}

void LessonCard::changePlayerAction(Node* footballer, int kind) {
    auto* figure = dynamic_cast<Armature*>(footballer);
    const char* movement = MovementFor(kind);
    if (figure && movement)
        figure->getAnimation().play(movement);
}

std::unique_ptr<FiniteTimeAction> LessonCard::play(Node* footballer, int kind) {
    return CallFunc::create([footballer, kind] { changePlayerAction(footballer, kind); });
}

std::unique_ptr<FiniteTimeAction> LessonCard::nextCycle(int variant) {
    return CallFunc::create([this, variant] {
        // 1 - variant swaps 0 and 1, so starting from initCard's 0 the cycles alternate 0, 1, 0.
        ++cycles_;
        playTutorial(nullptr, 1 - variant);
    });
}

RefPtr<Node> LessonCard::addFootballer(const std::string& body, const std::string& head, const Vector2& at,
                                       bool facesLeft) {
    LoadPlayerFigureSheets(body, head);
    RefPtr<Node> footballer = CreatePlayerFigure(body, head);
    if (!footballer) {
        // Without its art the demonstration still runs its timing, so the card still loops.
        footballer = Node::create();
    }
    footballer->setScale(ParamLoader::Instance()->player_sprite_scale);
    footballer->setMirrored(facesLeft);
    footballer->setPosition(at);
    dialog_->addChild(footballer);
    changePlayerAction(footballer, move_stand);
    return footballer;
}

RefPtr<Sprite> LessonCard::addHidden(const char* frame, const Vector2& at) {
    // A missing frame gives an empty sprite instead of null, so callers set it up and run its
    // timing without a check.
    RefPtr<Sprite> s = Sprite::create(frame);
    if (!s)
        s = Sprite::create();
    s->setPosition(at);
    s->setVisible(false);
    dialog_->addChild(s);
    return s;
}

void LessonCard::swipeHand(const Vector2& from, const Vector2& by, float delay) {
    RefPtr<Sprite> hand = addHidden(tutorial_art::kHandFrame, from);
    hand->setAnchorPoint(tutorial_art::kHandAnchor);
    std::unique_ptr<Animate> press = Animate::create(tutorial_art::HandAnimation(kHandFrameSeconds, false));
    // The reverse is taken before std::move hands press to the sequence, after which press is
    // null.
    std::unique_ptr<Animate> lift = press->reverse();
    hand->runAction(Sequence::create(DelayTime::create(delay), Show::create(), std::move(press),
                                     MoveBy::create(0.5f, by), DelayTime::create(0.2f), std::move(lift),
                                     DelayTime::create(0.2f), RemoveSelf::create()));
}

// The arrow is gone 1.1 s after `delay`: 0.5 brightening, 0.4 held, 0.2 fading. Tutorial03Layer
// and Tutorial04Layer start their kick movement at that moment.
void LessonCard::flashArrow(const Vector2& at, float rotation, float delay) {
    RefPtr<Sprite> arrow = addHidden("tut_arrow_01.png", at);
    arrow->setRotation(rotation);
    arrow->setOpacity(128);
    arrow->runAction(Sequence::create(DelayTime::create(delay), Show::create(), FadeTo::create(0.5f, 255),
                                      DelayTime::create(0.4f), FadeTo::create(0.2f, 0), RemoveSelf::create()));
}

// The case labels come from each card's own kLesson, so two cards with the same number would not
// compile. The result is also null when the chosen card's create fails.
RefPtr<LessonCard> CreateLessonCard(int step, GameParam& game) {
    switch (step) {
    case Tutorial01Layer::kLesson.openedAt:
        return Tutorial01Layer::create(game);
    case Tutorial04Layer::kLesson.openedAt:
        return Tutorial04Layer::create(game);
    case Tutorial03Layer::kLesson.openedAt:
        return Tutorial03Layer::create(game);
    case Tutorial02Layer::kLesson.openedAt:
        return Tutorial02Layer::create(game);
    case Tutorial07Layer::kLesson.openedAt:
        return Tutorial07Layer::create(game);
    case Tutorial05Layer::kLesson.openedAt:
        return Tutorial05Layer::create(game);
    case Tutorial06Layer::kLesson.openedAt:
        return Tutorial06Layer::create(game);
    default:
        return nullptr;
    }
}
