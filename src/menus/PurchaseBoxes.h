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

  private:
    engine::RefPtr<engine::Node> waiting_;
};
