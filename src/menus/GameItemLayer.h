#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Armature.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

class GameDataMgr;

// The items screen before a mission or cup match: the fielded footballer, the four match items with
// their counts and prices, at most one chosen to take in, the team button and play. Buying pays and
// counts in one save; a balance short of the price says so and opens the shop.
class GameItemLayer : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "items"; }
    // `stageId` is the stage the match will be of (stage 101 shows the first visit's pointers).
    static engine::RefPtr<GameItemLayer> create(GameDataMgr& career, int stageId);

    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }
    void onCoinsChanged(std::function<void(int)> cb) { onCoinsChanged_ = std::move(cb); }
    void onDiamondsChanged(std::function<void(int)> cb) { onDiamondsChanged_ = std::move(cb); }
    void onShowTip(std::function<void(const std::string&, bool)> cb) { onShowTip_ = std::move(cb); }
    void onHideTip(std::function<void()> cb) { onHideTip_ = std::move(cb); }
    void onRequestGotoTeamView(std::function<void()> cb) { onTeam_ = std::move(cb); }
    void onStartClicked(std::function<void()> cb) { onStart_ = std::move(cb); }

    void handleItemClicked(int index);
    void buyItem(int index);
    void refreshItemNumber(int index, int count);
    // Rebuilds the footballer's panel (after the team screen changed him).
    void refreshPlayerInfo();
    void playPressed();
    void teamPressed();
    void closePressed();
    void willAutoExit() override;

    bool onTouchBegan(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // FocusClient
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }
    engine::Node* focusDefaultTarget() override { return play_; }

    int selected() const { return selected_; }
    engine::Node* card(int index) const;
    engine::Node* buyButton(int index) const;
    bool isBadgeShown(int index) const;
    engine::MenuItem* getPlayButton() const { return play_; }
    engine::MenuItem* getTeamButton() const { return team_; }
    engine::MenuItem* getCloseButton() const { return close_; }
    engine::Armature* getFigure() const { return figure_; }
    const std::string& figureBody() const { return figureBody_; }

    static constexpr Vector2 kFrameSize{1030, 550};
    static constexpr float kShopDelay = 0.4f;

  private:
    struct Card {
        engine::Sprite* card = nullptr;
        engine::Sprite* buy = nullptr;
        engine::Sprite* badge = nullptr;
        engine::Node* count = nullptr;
    };

    bool init(GameDataMgr& career, int stageId);
    void putFirstVisitTip();
    int cardAt(const engine::Touch& t) const;
    int buyAt(const engine::Touch& t) const;
    void openShop(bool diamonds);

    GameDataMgr* career_ = nullptr;
    engine::Node* frame_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::Sprite* selBox_ = nullptr;
    engine::Armature* figure_ = nullptr;
    std::string figureBody_;
    std::vector<Card> cards_;
    engine::RefPtr<engine::Sprite> marker_;
    int selected_ = -1;
    int pressedCard_ = -1;
    int pressedBuy_ = -1;
    engine::MenuItem* play_ = nullptr;
    engine::MenuItem* team_ = nullptr;
    engine::MenuItem* close_ = nullptr;

    std::function<void()> onClose_, onHideTip_, onTeam_, onStart_;
    std::function<void(int)> onCoinsChanged_, onDiamondsChanged_;
    std::function<void(const std::string&, bool)> onShowTip_;
};
