/*
 * Offers each touch to the menus inside the layer and runs the layer's pop and fade animations.
 * onTouchBegan gathers the usable menus and records which of them claim the touch; moves, ends and
 * cancels then reach only those. The pop methods set animating_, and while it holds no menu is
 * offered a touch. A touch that ends outside the non-auto-exit rectangle leads to animateToExit,
 * which calls willAutoExit and then detaches the layer.
 */
#include "widgets/NoTouchLayer.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

using namespace engine;

bool NoTouchLayer::init(const Color4B& dim) {
    // Copies the size the layer has now; a later resize does not alter the rectangle.
    nonAutoExitRect_ = {0, 0, getContentSize().x, getContentSize().y};
    setCascadeOpacityEnabled(true);
    setTouchPriority(touch_priority::kModalLayer);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    dimmer_ = LayerColor::create(dim);
    dimAlpha_ = dim.a;
    addChild(dimmer_);
    return true;
}

void NoTouchLayer::registerWithTouchDispatcher() {
    if (Director* d = Director::current())
        d->touchDispatcher().addTargetedDelegate(this, touch_priority::kModalLayer, true);
}

void NoTouchLayer::animateToEnter(Node* panel) {
    if (!panel)
        return;
    panel_ = panel;
    animating_ = true;
    panel->stopAllActions();
    panel->setVisible(false);
    // Read before the pop changes it: a panel laid out at scale 0.8 grows from 0.01 back to 0.8,
    // not to 1.
    const float sx = panel->getScaleX(), sy = panel->getScaleY();
    auto pop =
        Sequence::create(Show::create(), ScaleTo::create(0, 0.01f), EaseBackOut(ScaleTo::create(kPopSeconds, sx, sy)),
                         CallFunc::create([this] { animating_ = false; }));
    pop->setTag(kPopActionTag);
    panel->runAction(std::move(pop));
}

void NoTouchLayer::animateToExit() {
    // Leaving twice would run willAutoExit (and with it owners' close callbacks) twice.
    if (exiting_)
        return;
    exiting_ = true;
    RefPtr<Node> keep(this);
    if (!panel_) {
        willAutoExit();
        removeFromParent();
        return;
    }
    animating_ = true;
    // Also drops an entry pop still running, whose closing callback would clear animating_ in the
    // middle of the exit.
    panel_->stopAllActions();
    auto pop = Sequence::create(EaseBackIn(ScaleTo::create(kPopSeconds, 0.01f)), CallFunc::create([this] {
                                    animating_ = false;
                                    willAutoExit();
                                    removeFromParent();
                                }));
    pop->setTag(kPopActionTag);
    panel_->runAction(std::move(pop));
}

void NoTouchLayer::fadeOutAndStopTouchCapture(float t) {
    setTouchEnabled(false);
    stopActionByTag(kFadeActionTag);
    // Faded out it is hidden too: parts that do not take the layer's opacity (a menu, a badge)
    // would otherwise stay drawn over whatever comes in front.
    auto fade = Sequence::create(EaseExponentialOut(FadeTo::create(t, 0)), Hide::create());
    fade->setTag(kFadeActionTag);
    runAction(std::move(fade));
    if (dimmer_)
        dimmer_->runAction(EaseExponentialOut(FadeTo::create(t, 0)));
}

void NoTouchLayer::fadeInAndResumeTouchCapture(float t) {
    setTouchEnabled(true);
    stopActionByTag(kFadeActionTag);
    // Undoes the Hide that ends a completed fade-out; opacity alone would not bring the layer
    // back.
    setVisible(true);
    auto fade = EaseExponentialOut(FadeTo::create(t, 255));
    fade->setTag(kFadeActionTag);
    runAction(std::move(fade));
    if (dimmer_)
        dimmer_->runAction(EaseExponentialOut(FadeTo::create(t, dimAlpha_)));
}

void NoTouchLayer::collectMenus(Node* n) {
    for (const auto& child : n->getChildren()) {
        if (auto* menu = dynamic_cast<Menu*>(child.get())) {
            // A menu ends the search on its branch whether it is taken or passed over, so its
            // children are not searched.
            if (menu->isVisible() && menu->isEnabled())
                menus_.emplace_back(menu, false);
            continue;
        }
        collectMenus(child.get());
    }
}

bool NoTouchLayer::onTouchBegan(Touch& t) {
    menus_.clear();
    // A hidden screen (a list under the items screen) is out of the way: it takes no touch.
    if (!isVisibleInTree())
        return false;
    // Claims the touch with menus_ empty, so it is swallowed and reaches nothing.
    if (animating_)
        return true;
    collectMenus(this);
    RefPtr<Node> keep(this);
    // Each menu is offered the touch, even after another has claimed it.
    for (auto& [menu, claimed] : menus_)
        claimed = menu->onTouchBegan(t);
    return true;
}

void NoTouchLayer::onTouchMoved(Touch& t) {
    if (animating_)
        return;
    for (auto& [menu, claimed] : menus_)
        if (claimed)
            menu->onTouchMoved(t);
}

void NoTouchLayer::cancelClaimedMenus(Touch& t) {
    for (auto& [menu, claimed] : menus_)
        if (claimed)
            menu->onTouchCancelled(t);
    menus_.clear();
}

void NoTouchLayer::onTouchEnded(Touch& t) {
    RefPtr<Node> keep(this);
    if (animating_) {
        // A touch that began before a pop: its menus let go without firing.
        cancelClaimedMenus(t);
        return;
    }
    // The list moves to a local first, so a menu action that leads back into this layer cannot
    // change it under the loop.
    const auto menus = std::move(menus_);
    menus_.clear();
    for (const auto& [menu, claimed] : menus)
        if (claimed)
            menu->onTouchEnded(t);
    // Tested after the menus have acted. If one of them already closed the layer, the exiting_
    // check makes this second call do nothing.
    if (!nonAutoExitRect_.Contains(convertTouchToNodeSpace(t)))
        animateToExit();
}

void NoTouchLayer::onTouchCancelled(Touch& t) {
    cancelClaimedMenus(t);
}
