#pragma once

#include <functional>
#include <vector>

#include "data/GameDataMgr.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

// The reward box: a chest swings open, then a dialog shows each reward of the list in turn, last
// first; its button moves to the next and, after the last, runs the finishing callback and pops
// the box out. It only shows: what it lists was granted before it opened.
class RewardLayer : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "reward"; }
    static engine::RefPtr<RewardLayer> create(std::vector<AvailableGameAct> acts);

    void onFinished(std::function<void()> cb) { onFinished_ = std::move(cb); }
    void ActItemClicked();
    void willAutoExit() override {}

    // The reward on show (type 0 while none), and how many are still to come.
    const AvailableGameAct& shown() const { return shown_; }
    std::size_t remaining() const { return acts_.size(); }
    bool isDialogShown() const;
    // The picture of the shown reward, or null (a type with no picture).
    engine::Sprite* shownPicture() const { return picture_; }
    engine::MenuItem* getCollectButton() const { return button_; }

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    // A reward is only ever taken: back collects it, as its one button does.
    engine::Node* focusBackTarget() override { return isDialogShown() ? button_ : nullptr; }

    static constexpr float kOpenSeconds = 0.5f; // the chest's swing and frames, then a second's wait
    static constexpr int kZOrder = 254;

  private:
    bool init(std::vector<AvailableGameAct> acts);
    void animFinished();
    void prepareActSprite(const AvailableGameAct& act);

    std::vector<AvailableGameAct> acts_;
    AvailableGameAct shown_;
    engine::Node* batch_ = nullptr;
    engine::Sprite* dialog_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::MenuItem* button_ = nullptr;
    std::function<void()> onFinished_;
};
