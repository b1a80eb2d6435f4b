// The team screen: buying on every tab in both currencies, previews, the upgrade, and its sheets
// shared with the items screen; every change read back from the file as a new launch would.
#include "MenuTest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Texture.h"
#include "menus/GameItemLayer.h"
#include "menus/ShopLayer.h"
#include "menus/TeamLayer.h"

using namespace engine;
using namespace menu_test;

class TeamLayerTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine.director().replaceScene(Scene::create());
        frames(1);
    }
    TeamLayer* open() {
        RefPtr<TeamLayer> t = TeamLayer::create(*career);
        EXPECT_TRUE(t);
        t->onCoinsChanged([this](int) { ++coinsChanged; });
        t->onDiamondsChanged([this](int) { ++diamondsChanged; });
        t->setTouchEnabled(true);
        running()->addChild(t, 4);
        frames(1);
        return t.get();
    }
    void setBalances(int coins, int diamonds) {
        settings->setDoubleForKey(SettingsKey::kCoins, coins, false);
        settings->setDoubleForKey(SettingsKey::kDiamonds, diamonds, true);
    }
    int indexOf(int tab, const std::string& id) {
        const auto find = [&](const auto& list) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].id == id)
                    return int(i);
            return -1;
        };
        switch (tab) {
        case TeamLayer::tab_bodies:
            return find(career->shopBodies);
        case TeamLayer::tab_masks:
            return find(career->shopMasks);
        case TeamLayer::tab_skills:
            return find(career->shopSkills);
        default:
            return find(career->shopBalls);
        }
    }
    template <typename List> static bool Owns(const List& list, const std::string& id) {
        for (const auto& i : list)
            if (i.id == id)
                return i.bought;
        return false;
    }
    static bool Owns(GameDataMgr& c, int tab, const std::string& id) {
        switch (tab) {
        case TeamLayer::tab_bodies:
            return Owns(c.shopBodies, id);
        case TeamLayer::tab_masks:
            return Owns(c.shopMasks, id);
        case TeamLayer::tab_skills:
            return Owns(c.shopSkills, id);
        default:
            return Owns(c.shopBalls, id);
        }
    }
    int coinsChanged = 0, diamondsChanged = 0;
};

// One row per tab and currency: exactly the price buys, and the balance and the ownership come back
// together from the file; one less says which currency is short and opens its shop 0.3 s later.
TEST_F(TeamLayerTest, EveryTabBuysInItsCurrencyAndSavesThePaymentWithTheThing) {
    struct Row {
        int tab;
        const char* id;
        bool diamonds;
        int price;
        const char* shortText;
        const char* boughtText;
    };
    const Row rows[] = {
        {TeamLayer::tab_bodies, "05", false, 8000, "LS_102", "LS_103"},
        {TeamLayer::tab_bodies, "03", true, 680, "LS_101", "LS_103"},
        {TeamLayer::tab_masks, "07", false, 2800, "LS_106", "LS_107"},
        {TeamLayer::tab_masks, "11", true, 200, "LS_105", "LS_107"},
        {TeamLayer::tab_skills, "02", true, 200, "LS_110", "LS_112"},
        {TeamLayer::tab_balls, "02", false, 2000, "LS_115", "LS_116"},
        {TeamLayer::tab_balls, "05", true, 200, "LS_114", "LS_116"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "tab " << r.tab << " item " << r.id);
        const int idx = indexOf(r.tab, r.id);
        // One short: the toast, then the shop of that currency, and nothing changes.
        setBalances(r.diamonds ? 0 : r.price - 1, r.diamonds ? r.price - 1 : 0);
        TeamLayer* team = open();
        tap(team->tabButton(r.tab));
        ASSERT_EQ(team->currentTab(), r.tab);
        tap(team->priceButton(r.tab, idx));
        EXPECT_EQ(toastTexts(), std::vector<std::string>{text(r.shortText)});
        seconds(0.25);
        EXPECT_TRUE(shown<ShopLayer>().empty());
        seconds(0.1);
        ASSERT_EQ(shown<ShopLayer>().size(), 1u);
        EXPECT_EQ(shown<ShopLayer>()[0]->kind(), r.diamonds ? ShopLayer::Kind::diamonds : ShopLayer::Kind::coins);
        shown<ShopLayer>()[0]->removeFromParent();
        EXPECT_FALSE(Owns(*reload().career, r.tab, r.id));

        // Exactly the price.
        setBalances(r.diamonds ? 0 : r.price, r.diamonds ? r.price : 0);
        coinsChanged = diamondsChanged = 0;
        tap(team->priceButton(r.tab, idx));
        EXPECT_TRUE(team->isBought(r.tab, idx));
        EXPECT_EQ(r.diamonds ? diamondsChanged : coinsChanged, 1);
        EXPECT_EQ(toastTexts().back(), text(r.boughtText));
        Disk d = reload();
        EXPECT_TRUE(Owns(*d.career, r.tab, r.id));
        EXPECT_EQ(d.settings->getCoinsCount(), 0);
        EXPECT_EQ(d.settings->getDiamondsCount(), 0);
        team->removeFromParent();
        seconds(4); // the toasts go
    }
}

TEST_F(TeamLayerTest, ABoughtPreviewedBodyIsFieldedInTheMaskAndWithTheBallOfTheLastOne) {
    career->getShopMask("09")->bought = true;
    career->getShopBall("03")->bought = true;
    career->syncBoughtItems(false);
    career->equipMask("09");
    career->equipBall("03");
    setBalances(8000, 0);
    TeamLayer* team = open();
    const int idx = indexOf(TeamLayer::tab_bodies, "05");
    tap(team->card(TeamLayer::tab_bodies, idx));
    // A preview: the badge, the other body's level and its differences, no upgrade button.
    EXPECT_TRUE(team->isPreviewShown());
    EXPECT_FALSE(team->isUpgradeButtonVisible());
    EXPECT_EQ(team->shownLevel(), 20);
    EXPECT_EQ(team->previewValues()[0], 200); // 210 − 10 in body
    // Each difference stands inside the attributes' panel.
    const auto worldBox = [](const engine::Node& n) {
        const Rect2 c = n.getContentRect();
        const Vector2 a = n.convertToWorldSpace({c.x, c.y}), b = n.convertToWorldSpace({c.MaxX(), c.MaxY()});
        return Rect2{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    };
    const Rect2 panel = worldBox(*team->attributePanel());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(team->previewNode(i)) << i;
        const Rect2 v = worldBox(*team->previewNode(i));
        EXPECT_GE(v.x, panel.x) << i;
        EXPECT_LE(v.MaxX(), panel.MaxX()) << i;
    }
    EXPECT_EQ(team->shownBodyId(), "05");
    EXPECT_EQ(career->activeProfile->bodyId, "01");
    tap(team->priceButton(TeamLayer::tab_bodies, idx));
    EXPECT_FALSE(team->isPreviewShown());
    EXPECT_EQ(team->checkedIdx(TeamLayer::tab_bodies), idx);
    Disk d = reload();
    EXPECT_EQ(d.career->activeProfile->bodyId, "05");
    EXPECT_EQ(d.career->activeProfile->headId, "09");
    EXPECT_EQ(d.career->activeProfile->ballId, "03");
}

TEST_F(TeamLayerTest, PreviewsEndWithTheirTabAndTouchesOffTheButtonsBuyNothing) {
    setBalances(100000, 1000);
    TeamLayer* team = open();
    tap(team->tabButton(TeamLayer::tab_masks));
    const int mask = indexOf(TeamLayer::tab_masks, "10");
    tap(team->card(TeamLayer::tab_masks, mask));
    EXPECT_TRUE(team->isPreviewShown());
    EXPECT_EQ(team->shownHeadId(), "10");
    EXPECT_EQ(team->previewValues(), (std::array<int, 4>{70, 70, 70, 70}));
    tap(team->tabButton(TeamLayer::tab_balls));
    EXPECT_EQ(team->shownHeadId(), career->activeProfile->headId);
    EXPECT_EQ(team->previewValues(), (std::array<int, 4>{0, 0, 0, 0}));
    // A press released elsewhere only clicks.
    const int ball = indexOf(TeamLayer::tab_balls, "04");
    engine.touchDown(FocusNavigator::pressPoint(*team->priceButton(TeamLayer::tab_balls, ball)));
    engine.touchUp({5, 5});
    EXPECT_FALSE(team->isBought(TeamLayer::tab_balls, ball));
    EXPECT_EQ(reload().settings->getCoinsCount(), 100000);
    // The skills tab: the coming-soon slot only says so; buying a skill fills its avatar slot.
    tap(team->tabButton(TeamLayer::tab_skills));
    EXPECT_EQ(team->tipText(), text("LS_120"));
    const int soon = team->cardCount(TeamLayer::tab_skills) - 1;
    tap(team->priceButton(TeamLayer::tab_skills, soon));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_108")});
    closeBox();
    EXPECT_FALSE(team->skillSlotFilled(3));
    tap(team->priceButton(TeamLayer::tab_skills, indexOf(TeamLayer::tab_skills, "03")));
    EXPECT_TRUE(team->skillSlotFilled(3));
    EXPECT_EQ(team->selectedIdx(TeamLayer::tab_skills), 0); // buying a skill changes no selection
}

TEST_F(TeamLayerTest, UpgradesCostWhatTheLevelSaysAndAreOnDiskBeforeTheBarsMove) {
    struct Row {
        const char* body;
        int level;
        int price;
        bool diamonds;
        bool button;
    };
    const Row rows[] = {{"01", 1, 209, false, true}, {"01", 20, 684, false, true}, {"01", 29, 1161, false, true},
                        {"01", 30, 0, false, false}, {"05", 20, 684, false, true}, {"05", 29, 1161, false, true},
                        {"05", 30, 50, true, true},  {"05", 45, 0, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.body << " at " << r.level);
        career->getShopBody(r.body)->bought = true;
        career->syncBoughtItems(false);
        career->fieldBody(r.body);
        career->activeProfile->level = r.level;
        career->syncPlayerProfiles(false);
        setBalances(r.diamonds ? 0 : r.price, r.diamonds ? r.price : 0);
        TeamLayer* team = open();
        EXPECT_EQ(team->isUpgradeButtonVisible(), r.button);
        if (!r.button) {
            team->removeFromParent();
            continue;
        }
        tap(team->getUpgradeButton());
        // Paid and raised on disk before a single frame of the bars' animation.
        EXPECT_TRUE(team->isAnimatingUpgrade());
        EXPECT_FALSE(team->isUpgradeButtonVisible());
        Disk d = reload();
        EXPECT_EQ(d.career->activeProfile->level, r.level + 1);
        EXPECT_EQ(d.settings->getCoinsCount(), 0);
        EXPECT_EQ(d.settings->getDiamondsCount(), 0);
        // Leaving now keeps both.
        team->removeFromParent();
        frames(40);
        EXPECT_EQ(reload().career->activeProfile->level, r.level + 1);
    }
}

TEST_F(TeamLayerTest, TheLastUpgradeHidesTheButtonAndSaysSoWhenItsPanelCloses) {
    career->activeProfile->level = 29;
    career->syncPlayerProfiles(false);
    setBalances(1161, 0);
    TeamLayer* team = open();
    const auto before = team->barValues();
    tap(team->getUpgradeButton());
    seconds(TeamLayer::kUpgradeSeconds + 0.05);
    EXPECT_FALSE(team->isAnimatingUpgrade());
    EXPECT_FALSE(team->isUpgradeButtonVisible());
    EXPECT_EQ(team->shownLevel(), 30);
    std::vector<TeamDialog*> dlg = shown<TeamDialog>();
    ASSERT_EQ(dlg.size(), 1u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg[0]->gains()[i], team->barValues()[i] - before[i]);
        EXPECT_GT(dlg[0]->gains()[i], 0);
    }
    int rewards = 0;
    for (const auto& c : engine.audio().calls())
        rewards += c.op == "playEffect" && c.name.find(SoundManager::EffectFile(sound_reward)) != std::string::npos;
    EXPECT_EQ(rewards, 1);
    engine.tap({20, 20}); // any tap closes the panel
    frames(2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_119")});
}

TEST_F(TeamLayerTest, AShortBalanceOpensNoShopOnceTheScreenHasGone) {
    setBalances(0, 0);
    TeamLayer* team = open();
    tap(team->priceButton(TeamLayer::tab_bodies, indexOf(TeamLayer::tab_bodies, "05")));
    team->removeFromParent();
    seconds(0.5);
    EXPECT_TRUE(shown<ShopLayer>().empty());
    // A screen fading out as the camera leaves opens none either.
    team = open();
    tap(team->priceButton(TeamLayer::tab_bodies, indexOf(TeamLayer::tab_bodies, "05")));
    team->runAction(FadeTo::create(0.4f, 0));
    seconds(0.5);
    EXPECT_TRUE(shown<ShopLayer>().empty());
}

TEST_F(TeamLayerTest, AFigureTheItemsScreenShowsKeepsItsPicturesWhenTheTeamScreenChangesBodyAndCachesArePurged) {
    career->getShopBody("06")->bought = true;
    career->syncBoughtItems(true);
    RefPtr<GameItemLayer> items = GameItemLayer::create(*career, 102);
    running()->addChild(items, 254);
    items->fadeOutAndStopTouchCapture(0.1f);
    seconds(0.2);
    ASSERT_TRUE(items->getFigure());
    TeamLayer* team = open();
    tap(team->card(TeamLayer::tab_bodies, indexOf(TeamLayer::tab_bodies, "06")));
    EXPECT_EQ(career->activeProfile->bodyId, "06");
    team->removeFromParent();
    frames(1);
    engine.director().purgeUnusedCachedData();
    frames(2);
    // Body 01's sheets are still loaded: the items screen's figure uses them.
    TextureCache& textures = engine.director().textureCache();
    EXPECT_TRUE(textures.textureForKey("players/man_01_body.png"));
    EXPECT_TRUE(textures.textureForKey("players/man_01_head.png"));
    // Once nothing shows them they go.
    items->refreshPlayerInfo();
    EXPECT_EQ(items->figureBody(), "06");
    frames(2);
    engine.director().purgeUnusedCachedData();
    EXPECT_FALSE(textures.textureForKey("players/man_01_body.png"));
    EXPECT_TRUE(textures.textureForKey("players/man_06_body.png"));
}

// The keyboard alone: from the door into the team corner, to the masks with the tab key, onto a
// mask's price button and Enter; then back to the room with Esc.
TEST_F(TeamLayerTest, TheKeyboardAloneBuysAMaskInTheTeamCorner) {
    settings->setBoolForKey(SettingsKey::kStarterRewardTaken, true, false);
    settings->setBoolForKey(SettingsKey::kTeamUnlocked, true, false);
    setBalances(2800, 0);
    HomeScene* h = startHome();
    key(Key::Enter); // play
    seconds(0.5);
    ASSERT_EQ(h->getState(), HomeScene::home_room);
    // From the missions frame to the team button, which lies to the lower right.
    for (int i = 0; i < 6 && nav->focused() != h->getTeamButton(); ++i)
        key(Key::Right);
    ASSERT_EQ(nav->focused(), h->getTeamButton());
    key(Key::Enter);
    seconds(1.0);
    ASSERT_EQ(h->getState(), HomeScene::home_team_room);
    auto* team = dynamic_cast<TeamLayer*>(h->getTeamLayer());
    ASSERT_TRUE(team);
    key(Key::E); // the next tab: masks
    EXPECT_EQ(team->currentTab(), TeamLayer::tab_masks);
    Node* price = team->priceButton(TeamLayer::tab_masks, indexOf(TeamLayer::tab_masks, "07"));
    ASSERT_TRUE(price);
    // Tab walks the ring over every button of the corner in turn.
    for (int i = 0; i < 40 && nav->focused() != price; ++i)
        key(Key::Tab);
    ASSERT_EQ(nav->focused(), price);
    key(Key::Enter);
    EXPECT_TRUE(team->isBought(TeamLayer::tab_masks, indexOf(TeamLayer::tab_masks, "07")));
    EXPECT_EQ(reload().career->activeProfile->headId, "07");
    EXPECT_EQ(reload().settings->getCoinsCount(), 0);
    // Esc goes back to the room through the corner's back button.
    key(Key::Escape);
    seconds(0.5);
    EXPECT_EQ(h->getState(), HomeScene::home_room);
}
