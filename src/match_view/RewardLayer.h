#pragma once

#include <functional>
#include <vector>

#include "controls/NoTouchLayer.h"
#include "data/GameDataMgr.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

// The reward box: a chest shakes open under a turning glow, then a dialog shows the acts one by
// one, last first; its button takes the next, and after the last runs the finishing callback and
// pops the box out. The rewards themselves are granted and saved before the box is shown; it
// only displays them.
class RewardLayer : public NoTouchLayer {
  public:
    // `career` names the icons of match-item acts (none without it).
    static engine::RefPtr<RewardLayer> create(std::vector<AvailableGameAct> acts, GameDataMgr* career);

    void onFinished(std::function<void()> cb) { finished_ = std::move(cb); }
    void ActItemClicked();
    void willAutoExit() override {}

    bool isDialogShown() const { return dialog_ && dialog_->isVisible(); }
    const std::vector<AvailableGameAct>& getActsLeft() const { return acts_; }
    // The act on show, if any.
    const AvailableGameAct* getShownAct() const { return shown_ ? &current_ : nullptr; }
    engine::Node* getItemPanel() const { return itemPanel_.get(); }
    engine::MenuItem* getButton() const { return button_.get(); }
    engine::Node* getChest() const { return chest_.get(); }

  private:
    RewardLayer() = default;
    bool init(std::vector<AvailableGameAct> acts, GameDataMgr* career);
    // Takes the last act off the list and shows it; false (nothing shown) when none is left.
    bool popAct();
    void prepareActSprite(const AvailableGameAct& act);
    void animFinished();

    std::vector<AvailableGameAct> acts_;
    GameDataMgr* career_ = nullptr;
    std::function<void()> finished_;
    AvailableGameAct current_;
    bool shown_ = false;
    bool closing_ = false;
    engine::RefPtr<engine::Node> chestBatch_;
    engine::RefPtr<engine::Sprite> chest_;
    engine::RefPtr<engine::Sprite> dialog_;
    engine::RefPtr<engine::Sprite> itemPanel_;
    engine::RefPtr<engine::MenuItem> button_;
};
