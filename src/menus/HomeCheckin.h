#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

// The home scene's daily check-in: asks the service once the starter reward is taken, grants what
// its signed answer gives for the day the request left on, and shows the awards and the greeting,
// or, once a day, that the service could not be reached.
class HomeCheckin {
  public:
    // `screen` shows the boxes; `balancesChanged` runs whenever the coins or diamonds may have moved.
    HomeCheckin(engine::Node& screen, std::function<void()> balancesChanged);

    void ask();
    // The screen is leaving: an answer still on its way is no longer shown here.
    void stop();

  private:
    void onAnswer(const std::string& content);
    void onFailure(int status);

    engine::Node& screen_;
    std::function<void()> balancesChanged_;
    bool waiting_ = false;
};
