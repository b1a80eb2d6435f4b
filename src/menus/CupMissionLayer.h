#pragma once

#include <functional>
#include <vector>

#include "engine/core/Menu.h"
#include "engine/core/ScrollView.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

class GameDataMgr;
class GameFlow;
class GameStage;

// The cup run: seven matches as a bracket, each not yet played, won, lost or next. Only the next
// one can be played; a finished or lost run is reset, free once a UTC day, else for 40 diamonds,
// paid and reset in one save. After a cup match it shows the result (recorded, advanced and paid
// when the match ended) with the stage's reward.
class CupMissionLayer : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "cup"; }
    static engine::RefPtr<CupMissionLayer> create(GameFlow& flow);

    void onStageClicked(std::function<void(GameStage&)> cb) { onStageClicked_ = std::move(cb); }
    void onCoinsChanged(std::function<void(int)> cb) { onCoinsChanged_ = std::move(cb); }
    void onDiamondsChanged(std::function<void(int)> cb) { onDiamondsChanged_ = std::move(cb); }
    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }

    void resetPressed();
    // The free reset: one of today's resets used, the run back to its first stage; one save.
    void doResetCup();
    // The paid reset: 40 diamonds, the run back to its first stage; one save. False (nothing
    // changed) when the balance is short.
    bool buyResetCup();
    void closePressed();
    void willAutoExit() override;
    // Off: every touch is swallowed and nothing reacts (the close and reset buttons too).
    void setInputEnabled(bool on);

    bool onTouchBegan(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }
    engine::Node* focusDefaultTarget() override;

    engine::Sprite* stageSprite(int position) const;
    engine::MenuItem* getResetButton() const { return reset_; }
    engine::MenuItem* getCloseButton() const { return close_; }
    // The cover picture stage `position` shows (its state as the player sees it).
    std::string coverOf(int position) const;

    static constexpr Vector2 kFrameSize{1025, 550};

  private:
    bool init(GameFlow& flow);
    void buildBracket();
    void initStageItem(engine::Sprite* sprite, const GameStage& stage);
    int stageAt(const engine::Touch& t) const;
    void countersChanged();

    GameFlow* flow_ = nullptr;
    GameDataMgr* career_ = nullptr;
    engine::Node* frame_ = nullptr;
    engine::RefPtr<engine::ScrollView> view_;
    std::vector<engine::Sprite*> stages_;
    int pressed_ = -1;
    bool inputEnabled_ = true;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* reset_ = nullptr;
    engine::MenuItem* close_ = nullptr;
    std::function<void(GameStage&)> onStageClicked_;
    std::function<void(int)> onCoinsChanged_, onDiamondsChanged_;
    std::function<void()> onClose_;
};
