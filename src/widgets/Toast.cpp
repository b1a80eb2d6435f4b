/*
 * Builds a text strip and fades it in and out with two action sequences of equal length, one on
 * the label and one on the background. The background's sequence also calls the callbacks and
 * finally removes the toast. init starts both before show attaches the toast to its parent.
 */
#include "widgets/Toast.h"

#include "engine/core/Actions.h"

using namespace engine;

RefPtr<Toast> Toast::show(const std::string& text, Node* parent, std::function<void()> fadedIn,
                          std::function<void()> fadedOut) {
    RefPtr<Toast> t(new Toast());
    if (!t->init(text, parent, std::move(fadedIn), std::move(fadedOut)))
        return nullptr;
    if (parent)
        parent->addChild(t, kZOrder);
    return t;
}

bool Toast::init(const std::string& text, Node*, std::function<void()> fadedIn, std::function<void()> fadedOut) {
    fadedIn_ = std::move(fadedIn);
    fadedOut_ = std::move(fadedOut);
    RefPtr<NineSliceSprite> bg = NineSliceSprite::create("ui/toast_bg.png");
    if (!bg)
        return false;
    bg->setOpacity(0);
    // The label fades by its own action; taking the background's opacity as well would dim the
    // text twice.
    bg->setCascadeOpacityEnabled(false);

    RefPtr<Label> label = Label::create(text, "Arial", 30, {0, 0}, HAlign::Left, VAlign::Bottom);
    label->setFontFillColor(Color3B::White());
    label->setCascadeOpacityEnabled(true);
    label->setOpacity(0);
    label->setAnchorPoint({0, 0});
    label->setPosition({20, 20});
    const Vector2 ls = label->getContentSize();
    // A label of 200 by 36 gets a strip of 240 by 76, which leaves the 20 points of its position
    // free on each side.
    bg->setPreferredSize({ls.x + 40, ls.y + 40});
    bg->setPosition({getContentSize().x / 2, bg->getContentSize().y / 2 + 40});
    bg->addChild(label);
    addChild(bg);
    setLocalZOrder(kZOrder);

    label->runAction(Sequence::create(EaseExponentialOut(FadeIn::create(kFadeSeconds)), DelayTime::create(kStaySeconds),
                                      EaseExponentialOut(FadeOut::create(kFadeSeconds))));
    bg->runAction(Sequence::create(EaseExponentialOut(FadeIn::create(kFadeSeconds)), CallFunc::create([this] {
                                       if (fadedIn_)
                                           fadedIn_();
                                   }),
                                   DelayTime::create(kStaySeconds), EaseExponentialOut(FadeOut::create(kFadeSeconds)),
                                   CallFunc::create([this] {
                                       // The callback may drop the last outside reference, and
                                       // removeFromParent still needs the toast. fadedOut_ runs
                                       // first, while the toast is still attached.
                                       RefPtr<Node> keep(this);
                                       if (fadedOut_)
                                           fadedOut_();
                                       removeFromParent();
                                   })));
    // Plain pointers: the node tree owns both sprites, so these are good only while they stay in
    // it.
    background_ = bg.get();
    label_ = label.get();
    return true;
}
