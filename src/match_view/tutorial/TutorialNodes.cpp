/*
 * Builds a mask, a pointer and a text board as hidden children of a scene, then shows, moves and
 * hides them on request. build() has to come first; until then the null checks turn the other
 * calls into no-ops. The scene is kept as a bare pointer and used later for its width and for
 * child order, so it must outlive those calls.
 */
#include "match_view/tutorial/TutorialNodes.h"

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"

using namespace engine;

void TutorialNodes::build(Node& scene) {
    scene_ = &scene;
    const Vector2 win = scene.getContentSize();
    mask_ = Sprite::create("mask.png");
    // An empty sprite stands in for a missing picture, because point() uses mask_ after checking
    // only pointer_.
    if (!mask_)
        mask_ = Sprite::create();
    const Vector2 m = mask_->getContentSize();
    // The size divides the window size, so an empty mask keeps its scale. A 480 wide picture in a
    // 960 wide window is scaled by 2.
    if (m.x > 0 && m.y > 0) {
        mask_->setScaleX(win.x / m.x);
        mask_->setScaleY(win.y / m.y);
    }
    mask_->setPosition(win * 0.5f);
    mask_->setOpacity(128);
    mask_->setVisible(false);
    scene.addChild(mask_, 89);

    pointer_ = Sprite::createWithSpriteFrameName("tut_hand_01.png");
    if (!pointer_)
        pointer_ = Sprite::create();
    pointer_->setAnchorPoint({0.096f, 0.7407407f});
    pointer_->setScale(0.8f);
    if (AnimationPtr a = Director::current()->animationCache().getAnimation("tut_hand"))
        pointer_->runAction(RepeatForever::create(Animate::create(a)));
    pointer_->setVisible(false);
    scene.addChild(pointer_, 100);

    const Vector2 size(870, 60);
    textBoard_ = Node::create();
    textBoard_->setContentSize(size);
    textBoard_->setAnchorPoint({0.5f, 0.5f});
    textBoard_->setPosition({win.x / 2, win.y - 100});
    scene.addChild(textBoard_, 110);
    const Rect2 insets(3, 3, 60, 60);
    textBgHighlight_ = NineSliceSprite::create("tutorial/tut_bg_02.png", insets);
    textBgNormal_ = NineSliceSprite::create("tutorial/tut_bg_01.png", insets);
    // Either background may be missing; the board then carries the text without it.
    for (NineSliceSprite* bg : {textBgHighlight_.get(), textBgNormal_.get()}) {
        if (!bg)
            continue;
        bg->setPreferredSize(size);
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(size * 0.5f);
        bg->setCascadeOpacityEnabled(true);
        textBoard_->addChild(bg);
    }
    // The rim goes in before the face and has the wider stroke, 3 against 1, so it shows around
    // the letters drawn over it.
    textOutline_ = Label::create("", "Thonburi", 30);
    textLabel_ = Label::create("", "Thonburi", 30);
    textOutline_->setFontFillColor({5, 62, 103});
    textOutline_->enableStroke({5, 62, 103}, 3);
    textLabel_->setFontFillColor({252, 254, 255});
    textLabel_->enableStroke({252, 254, 255}, 1);
    for (Label* l : {textOutline_.get(), textLabel_.get()}) {
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(size * 0.5f);
        textBoard_->addChild(l);
    }
    textBoard_->setVisible(false);
}

void TutorialNodes::showText(const char* text, bool highlighted, bool autoHide) {
    if (!textBoard_)
        return;
    if (textBgHighlight_)
        textBgHighlight_->setVisible(highlighted);
    if (textBgNormal_)
        textBgNormal_->setVisible(!highlighted);
    const Color3B rim = highlighted ? Color3B{218, 161, 73} : Color3B{91, 9, 36};
    const Color3B face = highlighted ? Color3B{25, 24, 26} : Color3B{255, 255, 255};
    textOutline_->setFontFillColor(rim);
    textOutline_->enableStroke(rim, 3);
    textLabel_->setFontFillColor(face);
    textLabel_->enableStroke(face, 1);
    textOutline_->setString(text ? text : "");
    textLabel_->setString(text ? text : "");

    const float w = scene_->getContentSize().x, y = textBoard_->getPositionY();
    textBoard_->setVisible(true);
    // An earlier slide is stopped before the board is placed; a pending slide-out would otherwise
    // carry the new text away.
    textBoard_->stopAllActions();
    // The board is placed by its centre: in a 960 wide window that is x 1920, so its left edge,
    // 435 further left, lies at 1485, well outside.
    textBoard_->setPosition({2 * w, y});
    if (autoHide)
        textBoard_->runAction(Sequence::create(EaseSineOut(MoveTo::create(0.5f, {w / 2, y})), DelayTime::create(4),
                                               EaseSineIn(MoveTo::create(0.5f, {2 * w, y}))));
    else
        textBoard_->runAction(EaseSineInOut(MoveTo::create(0.5f, {w / 2, y})));
}

void TutorialNodes::hideText() {
    if (textBoard_)
        textBoard_->setVisible(false);
}

void TutorialNodes::showMask(int z) {
    if (!mask_)
        return;
    scene_->reorderChild(mask_, z);
    mask_->setVisible(true);
}

void TutorialNodes::point(bool on, const Vector2& at, int maskZ) {
    if (!pointer_)
        return;
    pointer_->setPosition(at);
    pointer_->setVisible(on);
    if (on)
        scene_->reorderChild(mask_, maskZ);
    // When switched off, the mask is hidden but keeps its last z; the next showing sets it again.
    mask_->setVisible(on);
}
