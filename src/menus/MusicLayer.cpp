/*
 * Builds a dimmed panel with two switch rows and a close button, and flips a sound setting when a
 * row's plate is touched. Setup reads both flags from GameSettings and draws each row through
 * show; a touch reads the stored flag again, hands its opposite to SoundManager and redraws
 * through the same show. The layer keeps no on/off value of its own, so the picture stays right
 * only while the sound manager stores what it is given.
 */
#include "menus/MusicLayer.h"

#include "data/store/GameSettings.h"
#include "engine/core/NineSliceSprite.h"
#include "menus/MenuUi.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr Vector2 kFrame{600, 360};
// Indexed by row, then by state (0 off, 1 on). The row order must match plates_ and the on array
// in init: effects first, then music.
const char* const kLabels[2][2] = {{"ui/music/eff_off.png", "ui/music/eff_on.png"},
                                   {"ui/music/msc_off.png", "ui/music/msc_on.png"}};
} // namespace

RefPtr<MusicLayer> MusicLayer::create() {
    RefPtr<MusicLayer> l(new MusicLayer());
    return l->init() ? l : nullptr;
}

bool MusicLayer::init() {
    if (!NoTouchLayer::init({0, 0, 0, 128}))
        return false;
    NineSliceSprite* frame = menu_ui::CentredFrame(*this, kFrame);
    if (!frame)
        return false;
    GameSettings& s = *GameSettings::getInstance();
    const bool on[2] = {s.getBoolForKey(SettingsKey::kEffectsOn), s.getBoolForKey(SettingsKey::kMusicOn)};
    for (int i = 0; i < 2; ++i) {
        Plate& p = plates_[i];
        RefPtr<Sprite> label = Sprite::create(kLabels[i][1]);
        RefPtr<Sprite> plate = Sprite::create("ui/music/bg.png");
        RefPtr<Sprite> indicator = Sprite::create("ui/music/on.png");
        if (!label || !plate || !indicator)
            return false;
        const float y = i == 0 ? 240 : 130;
        label->setPosition({170, y});
        frame->addChild(label);
        plate->setPosition({400, y});
        frame->addChild(plate);
        plate->addChild(indicator);
        // The pointers are plain ones, kept valid by the parents that the sprites were just added
        // to. This has to come before show, which reads them.
        p = {plate.get(), label.get(), indicator.get(), kLabels[i][1]};
        show(i, on[i]);
    }
    RefPtr<MenuItemSprite> close =
        menu_ui::Button("ui/team/dlg/close.png", "ui/team/dlg/close_hl.png", [this](Node*) { closePressed(); });
    if (!close)
        return false;
    close->setPosition({kFrame.x - 36, kFrame.y - 36});
    frame->addChild(menu_ui::MenuOf({close.get()}));
    close_ = close.get();
    animateToEnter(frame);
    return true;
}

void MusicLayer::show(int which, bool on) {
    Plate& p = plates_[which];
    p.labelFile = kLabels[which][on ? 1 : 0];
    p.label->setTexture(p.labelFile);
    p.indicator->setTexture(on ? "ui/music/on.png" : "ui/music/off.png");
    const Vector2 ps = p.plate->getContentSize();
    // On sits at the left end of the plate, off at the right.
    p.indicator->setAnchorPoint({on ? 0.0f : 1.0f, 0.5f});
    // The anchor moves with the side, so the indicator's own edge stays 8 from the plate's edge
    // whatever its width. On a plate 200 wide, off puts the right edge at x = 192.
    p.indicator->setPosition({on ? 8 : ps.x - 8, ps.y / 2});
}

bool MusicLayer::onTouchBegan(Touch& t) {
    const bool taken = NoTouchLayer::onTouchBegan(t);
    // While the panel slides in or out no switch flips, but the base class's answer is still
    // returned.
    if (isAnimating() || isExiting())
        return taken;
    for (int i = 0; i < 2; ++i) {
        if (!menu_ui::Contains(plates_[i].plate, t))
            continue;
        GameSettings& s = *GameSettings::getInstance();
        if (i == 0) {
            const bool next = !s.getBoolForKey(SettingsKey::kEffectsOn);
            SoundManager::shared().setEffectOn(next);
            show(0, next);
        } else {
            const bool next = !s.getBoolForKey(SettingsKey::kMusicOn);
            SoundManager::shared().setMusicOn(next);
            show(1, next);
        }
        // One touch flips at most one switch.
        break;
    }
    return taken;
}

void MusicLayer::closePressed() {
    menu_ui::Click();
    animateToExit();
}

void MusicLayer::collectFocusTargets(std::vector<Node*>& out) {
    out.push_back(plates_[0].plate);
    out.push_back(plates_[1].plate);
    out.push_back(close_);
}
