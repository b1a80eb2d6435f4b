#pragma once

#include <functional>

#include "engine/core/Menu.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

// The daily check-in calendar: seven days of rewards with today's day of the streak highlighted and
// the days before it ticked. It only shows: the day's reward was granted and saved with the
// check-in's awards before it opens.
class GreetingLayer : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "greeting"; }
    static engine::RefPtr<GreetingLayer> create(int day);

    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }
    // The collect button: closes the calendar.
    void click();
    void willAutoExit() override;

    int getDay() const { return day_; }
    int highlightedDay() const { return highlighted_; }
    int tickCount() const { return ticks_; }
    engine::MenuItem* getCollectButton() const { return collect_; }
    // The reward column k (1..7) shows.
    engine::Node* getColumn(int k) const;

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return collect_; }

  private:
    bool init(int day);

    int day_ = 0;
    int highlighted_ = 0;
    int ticks_ = 0;
    engine::Node* frame_ = nullptr;
    engine::Node* columns_[7] = {};
    engine::MenuItem* collect_ = nullptr;
    std::function<void()> onClose_;
};
