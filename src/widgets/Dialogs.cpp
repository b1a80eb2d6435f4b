/*
 * Builds two modal panels on one shared frame: a question with two buttons, or none while waiting,
 * and a message with a close button. Each init sets up the dimmed layer, then the shared panel,
 * then its own buttons, and reports a missing picture as failure so that the creator returns null.
 * A button plays its click and starts the layer's exit animation; the question runs its callback
 * before that, the message when it leaves the scene.
 */
#include "widgets/Dialogs.h"

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr Vector2 kPanelSize{500, 300};

// Builds the shared panel into `layer`; false when one of its pictures is missing.
bool BuildPanel(NoTouchLayer& layer, const std::string& text, DialogPanel& out) {
    // Both pictures are loaded before anything is added, so a failure here leaves the layer
    // without half a panel.
    RefPtr<NineSliceSprite> panel = NineSliceSprite::create("ui/team/frame_bg.png");
    RefPtr<Sprite> avatar = Sprite::create("ui/msg_avatar.png");
    if (!panel || !avatar)
        return false;
    panel->setPreferredSize(kPanelSize);
    const Vector2 size = layer.getContentSize();
    panel->setPosition({size.x / 2, size.y / 2});
    layer.addChild(panel);

    const float pw = kPanelSize.x, ph = kPanelSize.y, aw = avatar->getContentSize().x;
    avatar->setAnchorPoint({0.5f, 0});
    // The anchor is the middle of the bottom edge, so the avatar is centred 20 points inside the
    // panel's right edge and its right part sticks out.
    avatar->setPosition({pw - 20, 0});
    panel->addChild(avatar);

    // With an avatar 200 wide the text box is 360 wide and centred at x 200, so it runs from 20 to
    // 380, exactly where the avatar begins.
    RefPtr<Label> label = Label::create(text, "Arial", 32, {pw - aw / 2 - 40, ph - 40}, HAlign::Center, VAlign::Center);
    label->setFontFillColor(Color3B::White());
    label->enableStroke(Color3B::White(), 2);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({(pw - aw / 2) / 2, ph / 2});
    panel->addChild(label);

    // Plain pointers into the node tree: they hold only as long as the panel and its children stay
    // in it.
    out = {panel.get(), avatar.get(), label.get()};
    layer.animateToEnter(panel);
    return true;
}

} // namespace

// ---- EzDialog ------------------------------------------------------------------------------------

EzDialog* EzDialog::showStyle(int style, const std::string& text, Callback left, Callback right, bool noDim) {
    // Without a director or a running scene there is nothing to attach to, and the callbacks are
    // dropped unused.
    Director* d = Director::current();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene)
        return nullptr;
    RefPtr<EzDialog> dlg(new EzDialog());
    if (!dlg->initWithStyle(style, text, std::move(left), std::move(right), noDim))
        return nullptr;
    // From here the scene keeps the dialog alive; the local reference ends on return, and callers
    // get a pointer they do not own.
    scene->addChild(dlg, kZOrder);
    return dlg.get();
}

EzDialog* EzDialog::show(const std::string& text, Callback left, Callback right, bool noDim) {
    return showStyle(1, text, std::move(left), std::move(right), noDim);
}

EzDialog* EzDialog::showWaiting(const std::string& text, bool noDim) {
    return showStyle(0, text, nullptr, nullptr, noDim);
}

bool EzDialog::initWithStyle(int style, const std::string& text, Callback left, Callback right, bool noDim) {
    if (!NoTouchLayer::init({0, 0, 0, static_cast<uint8_t>(noDim ? 0 : 128)}))
        return false;
    style_ = style;
    onLeft_ = std::move(left);
    onRight_ = std::move(right);
    if (!BuildPanel(*this, text, parts_))
        return false;
    // Any style other than 1 stops here, leaving menu_, left_ and right_ null.
    if (style != 1)
        return true;

    RefPtr<MenuItemImage> cancel =
        MenuItemImage::create("ui/cancel.png", "ui/cancel_hl.png", [this](Node*) { leftPressed(); });
    RefPtr<MenuItemImage> ok = MenuItemImage::create("ui/ok.png", "ui/ok_hl.png", [this](Node*) { rightPressed(); });
    if (!cancel || !ok)
        return false;
    const float pw = kPanelSize.x, aw = parts_.avatar->getContentSize().x;
    const Vector2 cs = cancel->getContentSize(), os = ok->getContentSize();
    cancel->setPosition({cs.x / 2 + 40, cs.y / 2 + 20});
    // The gap between the buttons leaves the OK button's right edge 40 points left of the avatar's
    // reach (0.6 of its width in from the panel's edge).
    const float okRight = pw - 0.6f * aw - 40;
    // With an avatar 200 wide okRight is 500 - 120 - 40 = 340. The height comes from the cancel
    // button, so both buttons share one centre line.
    ok->setPosition({okRight - os.x / 2, cs.y / 2 + 20});
    RefPtr<Menu> menu = Menu::create({cancel.get(), ok.get()});
    // At the panel's origin, so the button positions above count from the panel's bottom-left
    // corner.
    menu->setPosition({0, 0});
    parts_.panel->addChild(menu);
    menu_ = menu.get();
    left_ = cancel.get();
    right_ = ok.get();
    return true;
}

void EzDialog::updateText(const std::string& text) {
    if (parts_.label)
        parts_.label->setString(text);
}

void EzDialog::leftPressed() {
    SoundManager::shared().playEffect(sound_click);
    // The callback runs before the dismissal starts. It is optional; a button without one just
    // closes the dialog.
    if (onLeft_)
        onLeft_();
    dismiss();
}

void EzDialog::rightPressed() {
    SoundManager::shared().playEffect(sound_click);
    if (onRight_)
        onRight_();
    dismiss();
}

// ---- MessageBox ----------------------------------------------------------------------------------

RefPtr<MessageBox> MessageBox::create(const std::string& text, bool dim) {
    RefPtr<MessageBox> box(new MessageBox());
    return box->init(text, dim) ? box : nullptr;
}

bool MessageBox::init(const std::string& text, bool dim) {
    if (!NoTouchLayer::init({0, 0, 0, static_cast<uint8_t>(dim ? 128 : 0)}))
        return false;
    onExitCallback = nullptr;
    if (!BuildPanel(*this, text, parts_))
        return false;
    // The panel is a direct child of this layer, so its bounding box is already in the layer's
    // space.
    setNonAutoExitRect(parts_.panel->getBoundingBox());
    RefPtr<MenuItemImage> close =
        MenuItemImage::create("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    if (!close)
        return false;
    close->setPosition({kPanelSize.x - 36, kPanelSize.y - 36});
    RefPtr<Menu> menu = Menu::create({close.get()});
    menu->setPosition({0, 0});
    parts_.panel->addChild(menu);
    close_ = close.get();
    return true;
}

void MessageBox::closePressed() {
    SoundManager::shared().playEffect(sound_click);
    animateToExit();
}

void MessageBox::onExit() {
    // The base class finishes its exit before the owner's callback runs, so the callback comes
    // last.
    NoTouchLayer::onExit();
    if (onExitCallback) {
        // Taken out first: the callback runs once even if it leads back here.
        auto cb = std::move(onExitCallback);
        // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand.
        // Clearing before the call also lets the callback set a new one.
        onExitCallback = nullptr;
        cb();
    }
}
