#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "widgets/ScreenLog.h"

// The base of every modal screen: while shown it takes every touch first (priority −129, swallowing)
// and hands it only to the menus inside it, dims what lies beneath, and pops its panel in and out. While the panel
// pops, touches are swallowed and nothing in the layer reacts. A touch that ends outside the
// non-auto-exit rectangle (the whole layer unless set) closes it.
class NoTouchLayer : public engine::Layer, public NamedScreen {
  public:
    // Cascading opacity, touches on, and a dimmer of `dim` (remembered for fading back in). The
    // non-auto-exit rectangle becomes the whole layer.
    virtual bool init(const engine::Color4B& dim);
    // The hook called right before the layer removes itself.
    virtual void willAutoExit() = 0;
    // Its name in the log once its panel stands (each screen of the game names itself).
    std::string screenName() const override { return "panel"; }

    void setNonAutoExitRect(const Rect2& r) { nonAutoExitRect_ = r; }
    const Rect2& getNonAutoExitRect() const { return nonAutoExitRect_; }

    // Pops `panel` in from a hundredth of its scale in 0.3 s (back-out).
    void animateToEnter(engine::Node* panel);
    // Pops the panel out in 0.3 s (back-in), then willAutoExit() and the layer removes itself; without
    // a panel at once. A second call while leaving is ignored.
    void animateToExit();
    // Touches off; the layer and the dimmer fade to nothing (exponential ease-out), then the layer
    // hides.
    void fadeOutAndStopTouchCapture(float seconds);
    // Shown, touches on; the layer fades back to full and the dimmer to its own alpha.
    void fadeInAndResumeTouchCapture(float seconds);

    bool isAnimating() const { return animating_; }
    bool isExiting() const { return exiting_; }
    engine::LayerColor* getDimmer() const { return dimmer_.get(); }
    engine::Node* getAnimatedPanel() const { return panel_.get(); }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch& t) override;
    void onTouchMoved(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    static constexpr float kPopSeconds = 0.3f;
    static constexpr int kPopActionTag = 0x9201;
    static constexpr int kFadeActionTag = 0x9202;

  protected:
    NoTouchLayer() = default;

  private:
    void collectMenus(engine::Node* n);
    void cancelClaimedMenus(engine::Touch& t);

    // Menus offered the current touch, in child order, with whether each claimed it.
    std::vector<std::pair<engine::RefPtr<engine::Menu>, bool>> menus_;
    Rect2 nonAutoExitRect_;
    engine::RefPtr<engine::LayerColor> dimmer_;
    uint8_t dimAlpha_ = 0;
    engine::RefPtr<engine::Node> panel_;
    bool animating_ = false;
    bool exiting_ = false;
};
