#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/PostMatchRules.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"
#include "widgets/PageIndicator.h"
#include "widgets/PagedScrollView.h"

class GameFlow;
class GameStage;

// The mission ladder: one page per level, eight stage cards a page. After a mission match it shows
// what the result changed (the rules were applied and saved when the match ended): the reward
// panels, the unlock of the next stage, the turn to the next level and its chapter reward, the
// pointer to the second tutorial. Nothing it shows is granted by showing it.
class MissionLayer : public NoTouchLayer, public PagedScrollViewDelegate, public FocusClient {
  public:
    std::string screenName() const override { return "missions"; }
    static engine::RefPtr<MissionLayer> create(GameFlow& flow);

    void onStageClicked(std::function<void(GameStage&)> cb) { onStageClicked_ = std::move(cb); }
    void onLeaderboardUnlocked(std::function<void()> cb) { onLeaderboardUnlocked_ = std::move(cb); }
    void onTeamUnlocked(std::function<void()> cb) { onTeamUnlocked_ = std::move(cb); }
    void onCupModeUnlocked(std::function<void()> cb) { onCupModeUnlocked_ = std::move(cb); }
    void onCoinsChanged(std::function<void(int)> cb) { onCoinsChanged_ = std::move(cb); }
    void onDiamondsChanged(std::function<void(int)> cb) { onDiamondsChanged_ = std::move(cb); }
    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }
    // The starter reward's panel has closed: the home scene checks in 3.5 s later.
    void onStarterRewardShown(std::function<void()> cb) { onStarterShown_ = std::move(cb); }

    void closePressed();
    void prevPagePressed();
    void nextPagePressed();
    void willAutoExit() override;
    void onExit() override;
    // Off: every touch is swallowed and nothing in the list reacts (the close and page buttons too).
    void setInputEnabled(bool on);
    bool isInputEnabled() const { return inputEnabled_; }

    // PagedScrollViewDelegate
    void scrollViewInitPage(PagedScrollView* view, engine::Node* page, int index) override;
    void scrollViewClick(PagedScrollView*, engine::Node*, int) override {}
    void scrollViewScrollEnd(PagedScrollView* view, engine::Node* page, int index) override;
    void scrollViewDidScroll(engine::ScrollView*) override { scrolled_ = true; }

    bool onTouchBegan(engine::Touch& t) override;
    void onTouchMoved(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // FocusClient
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }
    engine::Node* focusDefaultTarget() override;
    engine::Node* focusKeyTarget(const engine::KeyEvent& e) override;
    engine::Node* focusEdgeTarget(int dx, int dy) override;

    // ---- for tests and the keys
    PagedScrollView* getPager() const { return pager_.get(); }
    // The page it opened on (the level of the stage last played or to play).
    int openedPage() const { return openedPage_; }
    PageIndicator* getIndicator() const { return indicator_.get(); }
    // The card of a stage (on its level's page), or null.
    engine::Sprite* cardOf(int stageId) const;
    bool isCardUnlocked(int stageId) const;
    int unlockAnimations() const { return unlockAnimations_; }
    int tipsShown() const { return tipsShown_; }
    engine::Node* getTip() const { return tip_.get(); }
    // The chapter's name on the title plate.
    std::string titleText() const { return title_ ? title_->getString() : std::string(); }
    const std::string& buffBadge() const { return buffFile_; }
    engine::MenuItem* getCloseButton() const { return close_; }
    engine::MenuItem* getPrevButton() const { return prev_; }
    engine::MenuItem* getNextButton() const { return next_; }

    static constexpr Vector2 kFrameSize{1030, 550};

  private:
    struct Card {
        engine::Sprite* sprite = nullptr;
        int stageId = 0;
        float scale = 1;
        bool unlocked = false;
    };

    bool init(GameFlow& flow);
    void buildCard(Card& card, const GameStage& stage);
    void fillUnlocked(engine::Sprite* card, const GameStage& stage);
    void refreshTitle();
    void refreshLevelBuff();
    void refreshPaging();
    Card* cardAt(const engine::Touch& t);
    Card* findCard(int stageId);
    void present(const MissionOutcome& outcome);
    void presentUnlock(const MissionOutcome& outcome);
    void presentChapter(const MissionOutcome& outcome);
    void showUnlock(int stageId);
    void showReward(const std::vector<AvailableGameAct>& entries, std::function<void()> done);
    void putTip(int stageId, float delay);
    void countersChanged();

    GameFlow* flow_ = nullptr;
    engine::Node* frame_ = nullptr;
    engine::RefPtr<PagedScrollView> pager_;
    engine::RefPtr<PageIndicator> indicator_;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* close_ = nullptr;
    engine::MenuItem* prev_ = nullptr;
    engine::MenuItem* next_ = nullptr;
    engine::Sprite* titleCup_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::RefPtr<engine::Sprite> buff_;
    std::string buffFile_;
    std::vector<std::vector<Card>> pages_;
    Card* pressed_ = nullptr;
    bool scrolled_ = false;
    bool inputEnabled_ = true;
    engine::RefPtr<NoTouchLayer> tip_;
    int unlockAnimations_ = 0;
    int tipsShown_ = 0;
    int openedPage_ = 0;
    int hiddenUnlock_ = 0; // drawn locked until its unlock plays

    std::function<void(GameStage&)> onStageClicked_;
    std::function<void()> onLeaderboardUnlocked_, onTeamUnlocked_, onCupModeUnlocked_, onClose_, onStarterShown_;
    std::function<void(int)> onCoinsChanged_, onDiamondsChanged_;
};
