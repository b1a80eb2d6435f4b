/*
 * Builds a dimmed layer with a centred panel, then turns touches and button presses into sound
 * settings and calls on the delegate. Construction stops at the first missing panel or button
 * picture, while a missing switch picture only costs that switch. Touches flip a switch through
 * onTouchBegan; the buttons go through the menu to closePressed or exitPressed. Those two share
 * leaving_, so whichever comes first wins and the switches stop responding too.
 */
#include "match_view/PauseLayer.h"

#include "data/store/GameSettings.h"
#include "engine/core/Menu.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr Vector2 kPanel{600, 400};
constexpr const char* kEffOn = "ui/music/eff_on.png";
constexpr const char* kEffOff = "ui/music/eff_off.png";
constexpr const char* kMscOn = "ui/music/msc_on.png";
constexpr const char* kMscOff = "ui/music/msc_off.png";

// Wraps a callback without arguments as a menu callback, dropping the sender. A null result makes
// init fail.
RefPtr<MenuItem> Button(const char* normal, const char* selected, std::function<void()> fn) {
    RefPtr<MenuItemImage> b = MenuItemImage::create(normal, selected, [fn](Node*) { fn(); });
    return b ? RefPtr<MenuItem>(b.get()) : nullptr;
}

} // namespace

RefPtr<PauseLayer> PauseLayer::create(PauseLayerDelegate* delegate, GameSettings* settings) {
    RefPtr<PauseLayer> l(new PauseLayer());
    if (!l->init(delegate, settings))
        return nullptr;
    return l;
}

bool PauseLayer::init(PauseLayerDelegate* delegate, GameSettings* settings) {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    delegate_ = delegate;
    panel_ = NineSliceSprite::create("ui/team/frame_bg.png", Rect2(40, 40, 40, 40));
    if (!panel_)
        return false;
    panel_->setPreferredSize(kPanel);
    panel_->setAnchorPoint({0.5f, 0.5f});
    const Vector2 size = getContentSize();
    panel_->setPosition({size.x / 2, size.y / 2});
    addChild(panel_);

    // Without settings both switches start on.
    const bool effectsOn = settings ? settings->getBoolForKey(SettingsKey::kEffectsOn) : true;
    const bool musicOn = settings ? settings->getBoolForKey(SettingsKey::kMusicOn) : true;
    buildSwitch(effects_, effectsOn, 320, kEffOn, kEffOff);
    buildSwitch(music_, musicOn, 200, kMscOn, kMscOff);

    close_ = Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this] { closePressed(); });
    resume_ = Button("ui/resume.png", "ui/resume_hl.png", [this] { closePressed(); });
    exit_ = Button("ui/exit.png", "ui/exit_hl.png", [this] { exitPressed(); });
    if (!close_ || !resume_ || !exit_)
        return false;
    // Button positions are in panel coordinates, as the menu sits at the panel's origin: {600,
    // 400} puts the close button on the corner opposite it.
    close_->setPosition(kPanel);
    resume_->setPosition({450, 80});
    exit_->setPosition({150, 80});
    menu_ = Menu::create({close_.get(), resume_.get(), exit_.get()});
    menu_->setPosition({0, 0});
    panel_->addChild(menu_);
    animateToEnter(panel_);
    return true;
}

// Needs panel_ to exist already, since the icon and background become its children. The marks are
// children of the background, so their positions count from it.
void PauseLayer::buildSwitch(Switch& s, bool on, float y, const char* iconOn, const char* iconOff) {
    s.on = on;
    s.icon = Sprite::create(on ? iconOn : iconOff);
    s.background = Sprite::create("ui/music/bg.png");
    s.onMark = Sprite::create("ui/music/on.png");
    s.offMark = Sprite::create("ui/music/off.png");
    if (!s.icon || !s.background || !s.onMark || !s.offMark) {
        // A null background is the sign of an absent switch: showSwitch, the touch test and the
        // focus list all check it. Nothing has been added to the panel yet at this point.
        s.background = nullptr;
        return;
    }
    s.icon->setPosition({150, y});
    panel_->addChild(s.icon);
    s.background->setPosition({420, y});
    panel_->addChild(s.background);
    const Vector2 bg = s.background->getContentSize();
    // Each mark is anchored on its outer edge, 8 in from the background's side: on a background
    // 200 wide, the on mark starts at 8 and the off mark ends at 192.
    s.onMark->setAnchorPoint({0, 0.5f});
    s.onMark->setPosition({8, bg.y / 2});
    s.offMark->setAnchorPoint({1, 0.5f});
    s.offMark->setPosition({bg.x - 8, bg.y / 2});
    s.background->addChild(s.onMark);
    s.background->addChild(s.offMark);
    showSwitch(s, iconOn, iconOff);
}

void PauseLayer::showSwitch(Switch& s, const char* iconOn, const char* iconOff) {
    if (!s.background)
        return;
    s.onMark->setVisible(s.on);
    s.offMark->setVisible(!s.on);
    s.icon->setTexture(s.on ? iconOn : iconOff);
}

bool PauseLayer::onTouchBegan(Touch& t) {
    // Flips are ignored while the panel animates or is leaving, but the touch still goes on to the
    // base class.
    if (!isAnimating() && !leaving_) {
        auto inside = [&](const Switch& s) {
            // The touch is converted to the background's own space, so only the background reacts,
            // not the icon beside it.
            return s.background && s.background->getContentRect().Contains(s.background->convertTouchToNodeSpace(t));
        };
        if (inside(effects_)) {
            effects_.on = !effects_.on;
            showSwitch(effects_, kEffOn, kEffOff);
            SoundManager::shared().setEffectOn(effects_.on);
        } else if (inside(music_)) {
            music_.on = !music_.on;
            showSwitch(music_, kMscOn, kMscOff);
            SoundManager::shared().setMusicOn(music_.on);
        }
    }
    return NoTouchLayer::onTouchBegan(t);
}

void PauseLayer::collectFocusTargets(std::vector<Node*>& out) {
    // Top to bottom, left to right: the switches flip where a finger goes down on them.
    Node* const order[] = {close_.get(), effects_.background.get(), music_.background.get(), exit_.get(),
                           resume_.get()};
    for (Node* n : order)
        if (n)
            out.push_back(n);
}

void PauseLayer::closePressed() {
    // Two presses in one pop (a key held, two buttons at once) resume once.
    if (leaving_)
        return;
    // Set before the delegate is called, so a press arriving during that call is already refused.
    leaving_ = true;
    SoundManager::shared().playEffect(sound_click);
    if (delegate_)
        delegate_->onResumeGame();
    animateToExit();
}

void PauseLayer::exitPressed() {
    if (leaving_)
        return;
    leaving_ = true;
    SoundManager::shared().playEffect(sound_click);
    // Holds a reference so the layer outlives the delegate's call, even if that call drops it, and
    // removeFromParent still has a live object.
    RefPtr<Node> keep(this);
    if (delegate_)
        delegate_->onExitGame();
    removeFromParent();
}
