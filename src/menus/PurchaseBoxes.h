#pragma once

#include "engine/core/Node.h"
#include "platform/PurchaseUtil.h"

// What the player sees of a real-money purchase: a waiting panel while the store thinks, then a
// box with the result, over whatever scene is running.
class PurchaseBoxes final : public PurchasePresenter {
  public:
    void showWaiting(const std::string& text) override;
    void dismissWaiting() override;
    void showResult(const std::string& text, std::function<void()> onClosed) override;
    // A toast over whatever screen is up (the home scene's counters follow); during the loading
    // scene it waits for the home scene (takeNotice).
    void showCredited(const std::string& text) override;

    // A credit told while no screen could show it, for the home scene to show when it comes up.
    static std::string takeNotice();

  private:
    engine::RefPtr<engine::Node> waiting_;
};
