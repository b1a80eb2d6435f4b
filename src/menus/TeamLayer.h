#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Armature.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Sprite.h"
#include "widgets/ClipSprite.h"
#include "widgets/FocusNavigator.h"
#include "widgets/NoTouchLayer.h"
#include "widgets/PagedScrollView.h"

class GameDataMgr;
struct ShopItemBase;

// The team screen in the home scene's team corner (a plain layer: it draws nothing itself, and its
// opacity, which the home scene fades, cascades to everything on it): the active footballer on the left (figure in
// his mask, the turning ball, level, skill slots, four bars, the upgrade button), four tabs on the
// right (bodies, masks, skills, balls) whose cards are bought, equipped and previewed. Every
// purchase and upgrade is paid and applied in one save before anything animates; a balance short
// of the price says which currency and opens its shop 0.3 s later (a delay of this screen).
class TeamLayer : public engine::Layer, public PagedScrollViewDelegate, public FocusClient {
  public:
    enum tab { tab_bodies = 0, tab_masks = 1, tab_skills = 2, tab_balls = 3 };

    static engine::RefPtr<TeamLayer> create(GameDataMgr& career);
    ~TeamLayer() override;

    void onCoinsChanged(std::function<void(int)> cb) { onCoinsChangedCb_ = std::move(cb); }
    void onDiamondsChanged(std::function<void(int)> cb) { onDiamondsChangedCb_ = std::move(cb); }

    void onExit() override;
    bool onTouchBegan(engine::Touch& t) override;
    void onTouchEnded(engine::Touch& t) override;
    void onTouchCancelled(engine::Touch& t) override;

    // PagedScrollViewDelegate: each tab's one page.
    void scrollViewInitPage(PagedScrollView* view, engine::Node* page, int index) override;
    void scrollViewClick(PagedScrollView*, engine::Node*, int) override {}
    void scrollViewScrollEnd(PagedScrollView*, engine::Node*, int) override {}

    void switchToTab(int tab);
    void switchSelItemIdx(int tab, int idx, bool force);
    template <class Item>
    void selectBonusItem(int tab, int idx, const Item& item, const Item* worn, bool wear,
                         const std::function<void()>& equip);
    void switchCheckedItemIdx(int tab, int idx);
    void upgradePressed();

    // FocusClient (the home scene offers these while its team corner is up)
    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusKeyTarget(const engine::KeyEvent& e) override;

    // ---- what tests and the keys look at
    int currentTab() const { return currentTab_; }
    int selectedIdx(int tab) const { return selectedIdx_[size_t(tab)]; }
    int checkedIdx(int tab) const { return checkedIdx_[size_t(tab)]; }
    int cardCount(int tab) const { return static_cast<int>(cards_[size_t(tab)].size()); }
    engine::Node* card(int tab, int idx) const;
    // The price button of a card not owned (or the coming-soon plate); null for an owned card.
    engine::Node* priceButton(int tab, int idx) const;
    bool isBought(int tab, int idx) const;
    engine::Node* tabButton(int tab) const;
    engine::MenuItem* getUpgradeButton() const { return upgradeItem_; }
    bool isUpgradeButtonVisible() const;
    bool isPreviewShown() const;
    bool isAnimatingUpgrade() const { return animTime_ >= 0; }
    const std::array<int, 4>& barValues() const { return barVals_; }
    // The preview differences shown on the bars (0: none shown), their nodes, and the panel they stay in.
    const std::array<int, 4>& previewValues() const { return previewVals_; }
    engine::Node* previewNode(int bar) const { return bars_[size_t(bar)].preview.get(); }
    engine::Node* attributePanel() const { return panel_.get(); }
    const std::string& shownBodyId() const { return shownBodyId_; }
    const std::string& shownHeadId() const { return shownHeadId_; }
    const std::string& shownBall() const { return shownBall_; }
    std::string tipText() const;
    int shownLevel() const { return shownLevel_; }
    engine::Armature* getFigure() const { return figure_.get(); }
    // Avatar slot 1..4 holds its skill's picture.
    bool skillSlotFilled(int slot) const;

    static constexpr float kUpgradeSeconds = 0.5f;
    static constexpr float kShopDelay = 0.3f;
    static constexpr float kBarMax = 1500;
    // The skill tip's centre above the tab frame's bottom.
    static constexpr float kTipAt = 100;

  private:
    struct Card {
        engine::RefPtr<engine::Node> frame;
        engine::RefPtr<engine::Node> button; // price button, bought badge, coming-soon plate, or null
        bool owned = false;
        bool comingSoon = false;
    };
    struct Bar {
        ClipSprite* fill = nullptr;
        engine::Node* marker = nullptr;
        engine::RefPtr<engine::Node> value;
        engine::RefPtr<engine::Node> preview;
        float full = 0;
    };

    explicit TeamLayer(GameDataMgr& career);
    bool init();
    void buildAvatar();
    void buildTabs();
    ShopItemBase* itemOf(int tab, int idx) const;
    // A tab's cards: bodies and skills in one row of framed pictures, masks and balls in a grid.
    void buildRowCards(int tab, engine::Node* page);
    void buildGridCards(int tab, engine::Node* page);
    // Under a card: its price button, or the bought badge (bodies and skills) once it is owned.
    void placeCardButton(int tab, Card& c, const ShopItemBase& item, const Vector2& at, engine::Node* page);
    engine::RefPtr<engine::Node> makePriceButton(int tab, const ShopItemBase& item, bool pressed) const;
    // Puts the card's price button up pressed or at rest, where the old one stood.
    void showPriceButton(int tab, int card, bool pressed);
    void markButtonAsBought(int tab, int idx);
    void buy(int tab, int idx);
    void openShop(bool diamonds);
    void refreshBarsZone();
    void updateBarSprite(int bar, int value);
    void setPreviewVals(int body, int tech, int speed, int shoot);
    void refreshLvZone(int level, int second);
    void refreshUpgradeButtonSprites();
    void setUpgradeButtonVisible(bool v);
    void refreshAvaArmature(const std::string& body, const std::string& head);
    void armAnimMovementCallback(engine::MovementEventType type, const std::string& movement);
    void refreshAvaSkillIcons();
    void refreshPreviewBall(const std::string& id);
    void refreshMaskZeroCard();
    void showTip(int tab, int idx);
    void hideTip();
    void updateBarVals(float dt);
    void placeCheck(int tab);
    int activeIndex(int tab) const;

    GameDataMgr& career_;
    int currentTab_ = -1;
    std::array<int, 4> selectedIdx_{-1, -1, -1, -1};
    std::array<int, 4> checkedIdx_{-1, -1, -1, -1};
    int pressedIdx_ = -1;
    std::array<int, 4> barVals_{};
    std::array<int, 4> barFrom_{}, barTo_{};
    std::array<int, 4> previewVals_{};
    float animTime_ = -1;
    int shownLevel_ = 0;
    std::string shownBodyId_, shownHeadId_, shownBall_;
    int idleLoops_ = 0;

    std::array<std::vector<Card>, 4> cards_;
    std::array<engine::RefPtr<PagedScrollView>, 4> views_;
    std::array<engine::RefPtr<engine::NineSliceSprite>, 4> tabButtons_;
    std::array<engine::RefPtr<engine::Sprite>, 4> highlights_;
    std::array<engine::RefPtr<engine::Sprite>, 4> checks_;
    engine::RefPtr<engine::Sprite> maskZeroPicture_;
    engine::RefPtr<engine::NineSliceSprite> panel_;
    engine::RefPtr<engine::NineSliceSprite> tabFrame_;
    engine::RefPtr<engine::Label> title_; // the tab's name
    engine::RefPtr<engine::Armature> figure_;
    engine::RefPtr<engine::Sprite> ball_;
    engine::RefPtr<engine::Sprite> preview_;
    engine::RefPtr<engine::Node> lvNode_;
    std::array<engine::RefPtr<engine::Sprite>, 4> skillSlots_;
    std::array<engine::RefPtr<engine::Node>, 4> skillIcons_;
    std::array<Bar, 4> bars_;
    engine::RefPtr<engine::Menu> upgradeMenu_;
    engine::MenuItemSprite* upgradeItem_ = nullptr;
    engine::RefPtr<engine::Label> tipShade_, tipLabel_;
    std::function<void(int)> onCoinsChangedCb_, onDiamondsChangedCb_;
};

// The small panel that reports a finished upgrade: the gains in the four attributes. A tap
// anywhere closes it; its close callback runs then.
class TeamDialog : public NoTouchLayer, public FocusClient {
  public:
    std::string screenName() const override { return "team dialog"; }
    static engine::RefPtr<TeamDialog> createUpgradeDlg(int body, int tech, int speed, int shoot);
    void onClose(std::function<void()> cb) { onClose_ = std::move(cb); }
    void closePressed();
    void willAutoExit() override;

    void collectFocusTargets(std::vector<engine::Node*>& out) override;
    engine::Node* focusBackTarget() override { return close_; }
    const std::array<int, 4>& gains() const { return gains_; }

  private:
    bool initUpgrade(int body, int tech, int speed, int shoot);
    std::array<int, 4> gains_{};
    engine::MenuItem* close_ = nullptr;
    std::function<void()> onClose_;
    bool closed_ = false;
};
