#pragma once

#include <functional>
#include <string>

#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

// Before a match between two people: both players' keys side by side (red's on the left, blue's on
// the right, the pad's buttons between). Its button (Enter or Space for either player, or a click)
// kicks off; the count-down waits for it. Its close button (Esc) leaves without playing.
class VersusIntroLayer : public NoTouchLayer, public FocusClient {
  public:
    static engine::RefPtr<VersusIntroLayer> create(std::function<void()> kickOff, std::function<void()> leave);
    void willAutoExit() override;
    std::string screenName() const override { return pressed_ ? "" : "versus keys"; }

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_.get(); }
    engine::Node* focusDefaultTarget() override { return go_.get(); }
    engine::MenuItem* getKickOffButton() const { return go_.get(); }
    engine::MenuItem* getCloseButton() const { return close_.get(); }
    engine::Node* getPanel() const { return panel_.get(); }

  private:
    VersusIntroLayer() = default;
    bool init(std::function<void()> kickOff, std::function<void()> leave);

    std::function<void()> kickOff_, leave_;
    engine::RefPtr<engine::NineSliceSprite> panel_;
    engine::RefPtr<engine::MenuItem> go_, close_;
    bool pressed_ = false;
};

// After a match between two people: who won, the score and the record of every versus match on
// this machine; its button leaves.
class VersusResultLayer : public NoTouchLayer, public FocusClient {
  public:
    // `winner`: 1 red, -1 blue, 0 a draw.
    static engine::RefPtr<VersusResultLayer> create(int redGoals, int blueGoals, int redWins, int blueWins, int draws,
                                                    std::function<void()> done);
    void willAutoExit() override {}
    std::string screenName() const override { return "result versus"; }

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return ok_.get(); }
    engine::Node* focusDefaultTarget() override { return ok_.get(); }
    engine::MenuItem* getOkButton() const { return ok_.get(); }
    // The headline as shown ("Red wins!", …).
    const std::string& headline() const { return headline_; }

  private:
    VersusResultLayer() = default;
    bool init(int redGoals, int blueGoals, int redWins, int blueWins, int draws, std::function<void()> done);

    std::function<void()> done_;
    engine::RefPtr<engine::NineSliceSprite> panel_;
    engine::RefPtr<engine::MenuItem> ok_;
    std::string headline_;
    bool pressed_ = false;
};
