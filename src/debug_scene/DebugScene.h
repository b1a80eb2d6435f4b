#pragma once

#include <string>
#include <vector>

#include "debug_scene/DebugBall.h"
#include "debug_scene/DebugFootballer.h"
#include "engine/core/Backend.h"
#include "engine/core/Scene.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"

// The developer's test scene: the pitch of scene 001, three red and three blue footballers going
// through every movement, a ball passed from one to the next with kick, dust and goal effects, a
// dialog and a toast. Nothing of the match world runs; it is there to look at the art, the
// animations and the widgets, in a window or headless.
//
// Keys: D opens the dialog again, T shows a toast, Space kicks the ball at once, Escape presses the
// dialog's cancel button.
class DebugScene : public engine::Scene, public NamedScreen {
  public:
    // Null (logged) when the generated assets are missing.
    static engine::RefPtr<DebugScene> create();

    struct Stats {
        int kicks = 0;
        int landings = 0;
        int bursts = 0;
        int dialogsShown = 0;
        int toastsShown = 0;
        std::vector<std::string> buttonsPressed; // "ok", "cancel"
    };
    const Stats& stats() const { return stats_; }
    int movementsStarted() const;
    const std::vector<DebugFootballer*>& footballers() const { return footballers_; }
    DebugBall* ball() const { return ball_; }
    // The dialog while it is on the scene (popping out included), or null.
    EzDialog* dialog() const { return dialog_ && dialog_->getParent() ? dialog_.get() : nullptr; }

    // Opens the dialog (when none is open) and returns it.
    EzDialog* showDialog();
    // Shows a toast in place of any still showing.
    void showToast(const std::string& text);
    Toast* toast() const { return toast_ && toast_->getParent() ? toast_.get() : nullptr; }
    // Passes the ball to the next footballer, unless it is in the air.
    void kick();
    void key(const engine::KeyEvent& e);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    // "debug scene" while no dialog is on it (a dialog popping out included).
    std::string screenName() const override { return dialog() ? "" : "debug scene"; }

    // When the dialog opens after the scene has entered, and how often the ball is passed.
    static constexpr float kDialogDelay = 0.6f;
    static constexpr float kKickInterval = 2.0f;

  private:
    DebugScene() = default;
    bool init();
    bool buildPitch();
    bool buildPlayers();
    void playEffect(const std::string& animation, const Vector2& at, float scale);
    void landed(std::size_t receiver);
    void depthSort();

    engine::Node* pitch_ = nullptr;
    engine::Node* field_ = nullptr; // footballers, ball, trail and effects, in design points
    std::vector<DebugFootballer*> footballers_;
    DebugBall* ball_ = nullptr;
    engine::Sprite* ring_ = nullptr; // under the footballer with the ball
    std::size_t holder_ = 0;
    engine::RefPtr<EzDialog> dialog_;
    engine::RefPtr<Toast> toast_;
    Stats stats_;
};
