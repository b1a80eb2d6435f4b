#pragma once

#include <functional>

#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/NoTouchLayer.h"

// The tap-here hint of a first visit: it darkens the screen (or one rectangle of it), shows a
// pressable copy of the button the player must press with a tapping hand over it, and takes every
// touch, so the copy is the only thing that answers. Pressing it runs the callback once and the
// overlay leaves. The owner adds it (z 254, like every modal layer).
class TutorialTipLayer : public NoTouchLayer {
  public:
    std::string screenName() const override { return "pointer"; }
    using Callback = std::function<void()>;

    // `sprite` is the copy of the button, placed in window coordinates where the real one is drawn;
    // the overlay takes it over. `area` of zero size dims the whole window, any other only itself.
    // Null without a sprite.
    static engine::RefPtr<TutorialTipLayer> create(engine::Sprite* sprite, Callback callback, const Rect2& area);
    bool init(engine::Sprite* sprite, Callback callback, const Rect2& area);

    // The copy's handler: the callback (when set), then the overlay removes itself. Only the first
    // press counts; a second one in the same frame, or from a repeated key, does nothing.
    void done(engine::Node* sender);
    // Shifts the hand (a screen whose button sits close to an edge moves it clear).
    void handMoveBy(const Vector2& offset);

    void willAutoExit() override {}

    bool isDone() const { return done_; }
    engine::MenuItemSprite* getButton() const { return button_.get(); }
    engine::Sprite* getHand() const { return hand_.get(); }
    // What darkens: a colour layer over the window or over the area.
    engine::Node* getDimming() const { return dimming_.get(); }

    static constexpr int kZOrder = 254;
    static constexpr uint8_t kDimAlpha = 128;
    static constexpr float kHandFrameSeconds = 0.5f;

  protected:
    TutorialTipLayer() = default;

  private:
    Callback callback_;
    engine::RefPtr<engine::Node> dimming_;
    engine::RefPtr<engine::MenuItemSprite> button_;
    engine::RefPtr<engine::Sprite> hand_;
    bool done_ = false;
};
