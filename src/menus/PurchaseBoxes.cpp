/*
 * Shows a purchase's progress on the running scene: a waiting dialog held in waiting_, then a
 * message box or a toast. A credit that comes with no scene up, or during WaitingScene, is parked
 * in a static string shared by every instance until takeNotice collects it.
 */
#include "menus/PurchaseBoxes.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "menus/HomeScene.h"
#include "menus/WaitingScene.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"

using namespace engine;

void PurchaseBoxes::showWaiting(const std::string& text) {
    dismissWaiting();
    if (EzDialog* d = EzDialog::showWaiting(text, false))
        waiting_ = d;
}

void PurchaseBoxes::dismissWaiting() {
    // A dialog that has already left its parent is only released, not dismissed again.
    if (auto* d = dynamic_cast<EzDialog*>(waiting_.get()); d && d->getParent())
        d->dismiss();
    waiting_ = nullptr;
}

void PurchaseBoxes::showResult(const std::string& text, std::function<void()> onClosed) {
    Director* director = Director::current();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    RefPtr<MessageBox> box = scene ? MessageBox::create(text, true) : nullptr;
    if (!box) {
        // With nothing to show, the callback runs at once, so a caller waiting for the close still
        // goes on.
        if (onClosed)
            onClosed();
        return;
    }
    // The box leaves for any reason (closed, or its scene replaced): the next purchase may start.
    box->onExitCallback = std::move(onClosed);
    scene->addChild(box, EzDialog::kZOrder);
}

namespace {

std::string& Notice() {
    static std::string notice;
    return notice;
}

} // namespace

void PurchaseBoxes::showCredited(const std::string& text) {
    Director* director = Director::current();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    // The loading scene is gone two frames later: the home scene shows it instead.
    const bool loading = !scene || dynamic_cast<WaitingScene*>(scene);
    if (loading) {
        // There is one slot: a second credit before takeNotice replaces the first.
        Notice() = text;
        return;
    }
    Toast::show(text, scene, nullptr, nullptr);
    if (HomeScene* home = HomeScene::running()) {
        home->refreshCoin();
        home->refreshDiamond();
    }
}

std::string PurchaseBoxes::takeNotice() {
    std::string out;
    // The swap empties the slot, so a notice is handed out once; an empty result means there was
    // none.
    out.swap(Notice());
    return out;
}
