#pragma once

#include <functional>
#include <vector>

#include "data/GameDataMgr.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "match_view/MatchBridge.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"

// The win and lose screens share their counters: knock-downs, combo (shown only while above 0),
// possession in per cent and coins count up from 0 over 3 s; and their rate, more-games and
// continue buttons. Neither closes by itself nor on a tap outside. The keys focus continue first.
class ResultLayerBase : public NoTouchLayer, public FocusClient {
  public:
    static constexpr float kCountUpSeconds = 3.0f;

    void willAutoExit() override {}
    void update(float dt) override;
    void continuePressed();

    // ---- FocusClient: every button of the screen, continue first.
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusDefaultTarget() override { return continue_.get(); }
    // Back leaves the result the way continue does: towards the lists and home.
    engine::Node* focusBackTarget() override { return continue_.get(); }

    const MatchResult& getResult() const { return result_; }
    float getCountUpTime() const { return t_; }
    // The shown value of a counter (as its digits say).
    int shownKnockDowns() const { return shown_[0]; }
    int shownCombo() const { return shown_[1]; }
    int shownPossession() const { return shown_[2]; }
    int shownCoins() const { return shown_[3]; }
    bool isComboShown() const;
    engine::BitmapLabel* getScoreLabel() const { return scoreLabel_.get(); }
    engine::Menu* getMenu() const { return menu_.get(); }
    engine::MenuItem* getContinueButton() const { return continue_.get(); }
    engine::MenuItem* getRateButton() const { return rate_.get(); }
    engine::MenuItem* getMoreButton() const { return more_.get(); }

  protected:
    ResultLayerBase() = default;
    bool initBase(const MatchResult& result, MatchBridge* bridge, std::function<void()> onContinue);
    // Places the final score "red:blue"; with two digits on both sides it moves to `wide` and
    // shrinks to 0.9.
    void placeScore(engine::Node* parent, const Vector2& at, const Vector2& wide);
    // A counter row: its number node is refreshed by the count-up.
    engine::Node* addCounter(int which, engine::Node* parent, const Vector2& at);
    void setComboNodes(engine::Node* icon, engine::Node* number);
    engine::RefPtr<engine::MenuItem> makeButton(const char* normal, const char* selected, std::function<void()> fn);
    // Runs once: a second press in the same pop does nothing.
    bool takeExit();

    MatchResult result_;
    MatchBridge* bridge_ = nullptr;
    std::function<void()> onContinue_;
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<engine::MenuItem> continue_, rate_, more_;
    engine::RefPtr<engine::BitmapLabel> scoreLabel_;

  private:
    void refreshCounters();
    engine::RefPtr<engine::Node> counters_[4];
    engine::RefPtr<engine::Node> comboIcon_;
    float t_ = 0;
    int shown_[4] = {0, 0, 0, 0};
    bool exiting_ = false;
};

// The win screen: stars one after another, the counters and the share button.
class ScoreLayer : public ResultLayerBase {
  public:
    std::string screenName() const override { return "result won"; }
    static engine::RefPtr<ScoreLayer> create(const MatchResult& result, MatchBridge* bridge,
                                             std::function<void()> onContinue);

    // Shows the waiting panel for a second (the panel is this layer's: it goes with it), saves a
    // screenshot and hands it with the text to the platform's share.
    void sharePressed();

    engine::Node* getBackground() const { return background_.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getFullStars() const { return stars_; }
    engine::MenuItem* getShareButton() const { return share_.get(); }
    bool isSharing() const { return waiting_ != nullptr; }

  private:
    ScoreLayer() = default;
    bool init(const MatchResult& result, MatchBridge* bridge, std::function<void()> onContinue);

    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<engine::MenuItem> share_;
    std::vector<engine::RefPtr<engine::Sprite>> stars_;
    engine::RefPtr<EzDialog> waiting_;
};

// The lose screen; its team button (absent on the tutorial stage of the ladder) leads to the team
// screen.
class FailLayer : public ResultLayerBase {
  public:
    std::string screenName() const override { return "result lost"; }
    static engine::RefPtr<FailLayer> create(const MatchResult& result, MatchBridge* bridge, bool teamButton,
                                            std::function<void()> onContinue, std::function<void()> onTeam);

    void teamPressed();
    engine::MenuItem* getTeamButton() const { return team_.get(); }
    engine::Node* getDialog() const { return dialog_.get(); }

  private:
    FailLayer() = default;
    bool init(const MatchResult& result, MatchBridge* bridge, bool teamButton, std::function<void()> onContinue,
              std::function<void()> onTeam);

    std::function<void()> onTeam_;
    engine::RefPtr<engine::Sprite> dialog_;
    engine::RefPtr<engine::MenuItem> team_;
};
