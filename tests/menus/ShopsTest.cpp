// The items screen and the two shops as the player meets them: items bought and chosen, packs
// bought through the simulated store on its own thread, every balance read back from the file.
#include "MenuTest.h"

#include <chrono>
#include <thread>

#include "menus/GameItemLayer.h"
#include "menus/PurchaseBoxes.h"
#include "menus/ShopLayer.h"
#include "platform/PurchaseUtil.h"

using namespace engine;
using namespace menu_test;

class ShopsTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine.director().replaceScene(Scene::create());
        frames(1);
        PurchaseUtil::getInstance()->setPresenter(&boxes);
    }
    void TearDown() override {
        PurchaseUtil::getInstance()->setPresenter(nullptr);
        MenuTest::TearDown();
    }
    // The store answers from its own thread after a real delay: frames until `done`.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            frames(1);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A fresh bridge whose store answers as given (the settings stay in the same directory).
    void store(StoreAnswer answer, double timeout = 60, double delay = 0.01) {
        PurchaseUtil::getInstance()->setPresenter(nullptr);
        PlatformConfig config = DesktopPlatform::current().config();
        config.storeAnswer = answer;
        config.storeDelaySeconds = delay;
        config.storeTimeoutSeconds = timeout;
        DesktopPlatform::install(config, &clock);
        PurchaseUtil::getInstance()->setPresenter(&boxes);
    }
    GameItemLayer* openItems(int stageId = 102) {
        RefPtr<GameItemLayer> items = GameItemLayer::create(*career, stageId);
        EXPECT_TRUE(items);
        running()->addChild(items, 254);
        seconds(0.35);
        return items.get();
    }
    template <typename Shop> Shop* openShop() {
        RefPtr<Shop> shop = Shop::create(true);
        EXPECT_TRUE(shop);
        running()->addChild(shop, 254);
        seconds(0.35);
        return shop.get();
    }
    void setCoins(int coins) { settings->setDoubleForKey(SettingsKey::kCoins, coins, true); }
    int itemCount(Disk& d, const char* id) { return d.career->getGameItem(id)->count; }

    PurchaseBoxes boxes;
};

TEST_F(ShopsTest, AnItemIsBoughtWithExactlyItsPriceAndTheCountAndBalanceAreSavedTogether) {
    setCoins(300);
    GameItemLayer* items = openItems();
    int coinsChanged = 0;
    items->onCoinsChanged([&](int) { ++coinsChanged; });
    EXPECT_FALSE(items->isBadgeShown(0));
    tap(items->buyButton(0));
    EXPECT_EQ(coinsChanged, 1);
    EXPECT_TRUE(items->isBadgeShown(0));
    Disk d = reload();
    EXPECT_EQ(d.settings->getCoinsCount(), 0);
    EXPECT_EQ(itemCount(d, "01"), 1);

    // One coin short: the toast says so and the coin shop opens 0.4 s later; nothing is paid.
    setCoins(299);
    tap(items->buyButton(0));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_034")});
    seconds(0.3);
    EXPECT_TRUE(shown<ShopCoinLayer>().empty());
    seconds(0.15);
    EXPECT_EQ(shown<ShopCoinLayer>().size(), 1u);
    Disk after = reload();
    EXPECT_EQ(after.settings->getCoinsCount(), 299);
    EXPECT_EQ(itemCount(after, "01"), 1);
}

TEST_F(ShopsTest, AFullItemIsNotSoldAndAClosedScreenOpensNoShop) {
    career->getGameItem("02")->count = 99;
    career->syncBoughtItems(true);
    setCoins(100000);
    GameItemLayer* items = openItems();
    tap(items->buyButton(1));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_032")});
    EXPECT_EQ(reload().settings->getCoinsCount(), 100000);
    // Short of coins, then the screen closes at once: its delayed shop goes with it.
    setCoins(10);
    RefPtr<GameItemLayer> keep(items);
    tap(items->buyButton(2));
    items->closePressed();
    seconds(1);
    EXPECT_FALSE(items->getParent());
    EXPECT_TRUE(shown<ShopCoinLayer>().empty());
}

TEST_F(ShopsTest, ChoosingAnItemNeedsOneInHandAndPlayTakesTheChoice) {
    career->getGameItem("03")->count = 2;
    career->syncBoughtItems(true);
    career->prepareRace(race_mode_mission, *career->getStage(100));
    GameItemLayer* items = openItems();
    int started = 0;
    items->onStartClicked([&] { ++started; });
    tap(items->card(0)); // none of "01" in hand
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_035")});
    EXPECT_EQ(items->selected(), -1);
    tap(items->card(2));
    EXPECT_EQ(items->selected(), 2);
    tap(items->card(2)); // again: no item
    EXPECT_EQ(items->selected(), -1);
    tap(items->getPlayButton());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(career->raceParams.selectedItemId, "");
    tap(items->card(2));
    tap(items->getPlayButton());
    EXPECT_EQ(career->raceParams.selectedItemId, "03");
}

TEST_F(ShopsTest, TheFirstVisitPointsAtAnItemThroughTheNormalChoiceAndThenAtPlay) {
    // No "03" in hand: the pointer's press goes through the count check and chooses nothing.
    GameItemLayer* items = openItems(101);
    int started = 0;
    items->onStartClicked([&] { ++started; });
    EXPECT_TRUE(reload().settings->getBoolForKey(SettingsKey::kItemsHintShown));
    seconds(0.6);
    std::vector<TutorialTipLayer*> tips = shown<TutorialTipLayer>();
    ASSERT_EQ(tips.size(), 1u);
    tap(tips[0]->getButton());
    EXPECT_EQ(items->selected(), -1);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("LS_035")});
    seconds(0.7);
    tips = shown<TutorialTipLayer>();
    ASSERT_EQ(tips.size(), 1u);
    tap(tips[0]->getButton());
    EXPECT_EQ(started, 1);
    // A second visit points at nothing.
    items->removeFromParent();
    openItems(101);
    seconds(1);
    EXPECT_TRUE(shown<TutorialTipLayer>().empty());
}

TEST_F(ShopsTest, APackIsCreditedAndSavedWhenTheStoreApprovesBeforeAnyBoxShows) {
    ShopDiamondLayer* shop = openShop<ShopDiamondLayer>();
    ASSERT_EQ(shop->packCount(), 5);
    int changed = 0;
    shop->onDiamondsChanged([&](int) { ++changed; });
    EXPECT_EQ(shop->codeOf(4), 10);
    tap(shop->card(4)); // pack "05", 520 diamonds
    ASSERT_TRUE(until([&] { return changed == 1; }));
    EXPECT_EQ(settings->getDiamondsCount(), 520);
    EXPECT_EQ(reload().settings->getDiamondsCount(), 520);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_075")});
    EXPECT_NE(analyticsLog().find("\tevt_purchase\ten-dmd5\n"), std::string::npos);
    // A second pack while the first's box is up starts nothing.
    tap(shop->card(0));
    frames(30);
    EXPECT_EQ(settings->getDiamondsCount(), 520);
    closeBox();
    EXPECT_FALSE(PurchaseUtil::getInstance()->isPending());
}

TEST_F(ShopsTest, ACoinPackCreditsEvenWhenTheShopHasClosedMeanwhile) {
    store(StoreAnswer::approve, 60, 0.5); // the store takes half a second of real time
    ShopCoinLayer* shop = openShop<ShopCoinLayer>();
    RefPtr<ShopCoinLayer> keep(shop);
    int changed = 0;
    shop->onCoinsChanged([&](int) { ++changed; });
    tap(shop->card(1)); // 3600 coins
    // The waiting panel is up; the shop goes under it, as a scene change would take it.
    shop->removeFromParent();
    frames(1);
    ASSERT_TRUE(until([&] { return settings->getCoinsCount() == 3600; }));
    EXPECT_EQ(reload().settings->getCoinsCount(), 3600);
    EXPECT_EQ(changed, 0); // a shop no longer on screen hears nothing
}

TEST_F(ShopsTest, DeclinedCancelledOrUnansweredPurchasesChangeNothing) {
    for (StoreAnswer answer : {StoreAnswer::decline, StoreAnswer::cancel, StoreAnswer::never}) {
        SCOPED_TRACE(int(answer));
        store(answer, 0.5);
        ShopCoinLayer* shop = openShop<ShopCoinLayer>();
        tap(shop->card(0));
        ASSERT_TRUE(until([&] { return !boxTexts().empty(); }));
        EXPECT_EQ(boxTexts(), std::vector<std::string>{text("LS_076")});
        closeBox();
        EXPECT_FALSE(PurchaseUtil::getInstance()->isPending());
        EXPECT_EQ(reload().settings->getCoinsCount(), 0);
        shop->removeFromParent();
        frames(1);
    }
    EXPECT_EQ(analyticsLog().find("evt_purchase"), std::string::npos);
}
