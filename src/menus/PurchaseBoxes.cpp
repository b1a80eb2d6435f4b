/*
 * Shows the waiting box during a purchase and the result box after it, keeping hold of at most one
 * waiting box at a time.
 */
#include "menus/PurchaseBoxes.h"

#include "controls/Dialogs.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

void PurchaseBoxes::showWaiting(const std::string& text) {
    dismissWaiting();
    if (EzDialog* d = EzDialog::showWaiting(text, false))
        waiting_ = d;
}

void PurchaseBoxes::dismissWaiting() {
    // A box that has already left its parent is only forgotten, not dismissed again.
    if (auto* d = dynamic_cast<EzDialog*>(waiting_.get()); d && d->getParent())
        d->dismiss();
    waiting_ = nullptr;
}

void PurchaseBoxes::showResult(const std::string& text, std::function<void()> onClosed) {
    Director* director = Director::current();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    RefPtr<MessageBox> box = scene ? MessageBox::create(text, true) : nullptr;
    if (!box) {
        // With no scene or box to close, the callback runs at once, so the caller is not left
        // waiting.
        if (onClosed)
            onClosed();
        return;
    }
    // The box leaves for any reason (closed, or its scene replaced): the next purchase may start.
    box->onExitCallback = std::move(onClosed);
    scene->addChild(box, EzDialog::kZOrder);
}
