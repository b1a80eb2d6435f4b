#pragma once

#include "engine/core/NineSliceSprite.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

class GameSettings;

// What the pause panel asks of the match.
class PauseLayerDelegate {
  public:
    virtual ~PauseLayerDelegate() = default;
    virtual void onPuaseGame() = 0;
    virtual void onResumeGame() = 0;
    virtual void onRestartGame() = 0;
    virtual void onExitGame() = 0;
};

// The pause panel: the two sound switches, resume and exit. A switch flips when the finger goes
// down on it and is stored at once; the panel closes only through its buttons. The keys focus
// resume first, and Esc closes it.
class PauseLayer : public NoTouchLayer, public FocusClient {
  public:
    // The switches are read from `settings` (their defaults without one).
    static engine::RefPtr<PauseLayer> create(PauseLayerDelegate* delegate, GameSettings* settings);

    void closePressed();
    void exitPressed();
    void willAutoExit() override {}
    std::string screenName() const override { return leaving_ ? "" : "pause"; }
    bool onTouchBegan(engine::Touch& t) override;

    // ---- FocusClient
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_.get(); }
    engine::Node* focusDefaultTarget() override { return resume_.get(); }

    engine::Node* getPanel() const { return panel_.get(); }
    engine::Menu* getMenu() const { return menu_.get(); }
    engine::MenuItem* getCloseButton() const { return close_.get(); }
    engine::MenuItem* getResumeButton() const { return resume_.get(); }
    engine::MenuItem* getExitButton() const { return exit_.get(); }
    engine::Node* getEffectsSwitch() const { return effects_.background.get(); }
    engine::Node* getMusicSwitch() const { return music_.background.get(); }
    bool effectsShownOn() const { return effects_.on; }
    bool musicShownOn() const { return music_.on; }

  private:
    struct Switch {
        engine::RefPtr<engine::Sprite> icon, background, onMark, offMark;
        bool on = true;
    };
    PauseLayer() = default;
    bool init(PauseLayerDelegate* delegate, GameSettings* settings);
    void buildSwitch(Switch& s, bool on, float y, const char* iconOn, const char* iconOff);
    void showSwitch(Switch& s, const char* iconOn, const char* iconOff);

    PauseLayerDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::NineSliceSprite> panel_;
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<engine::MenuItem> close_, resume_, exit_;
    Switch effects_, music_;
    bool leaving_ = false;
};
