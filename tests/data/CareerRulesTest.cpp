// The rules the screens apply through the career: purchases, upgrades, equipment, results, the
// cup run and the request for the next match. Each change must be on disk when the call returns,
// so a kill right after it loses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CareerTestUtil.h"

namespace {

using P = GameDataMgr::purchase_result;

} // namespace

// Each purchase is checked twice: by its result, and by reopening the career from disk. References
// taken before open() are not used after it, here or in the tests below; the career is fetched
// again.
TEST(CareerRules, PurchasesPayTheExactPriceAndAreOnDiskWithTheDebit) {
    struct Case {
        const char* what;
        bool diamonds; // the body's currency
        const char* body;
        int balance;
        P result;
        int left;
    };
    // The rows fix the prices: body 04 costs 66666 coins, and body 03 costs 680 diamonds, as 700
    // leaves 20. An owned body returns its own result and leaves the balance at 5.
    const std::vector<Case> cases = {
        {"exactly enough coins", false, "04", 66666, P::purchase_done, 0},
        {"one coin short", false, "04", 66665, P::purchase_short, 66665},
        {"diamonds for body 03", true, "03", 700, P::purchase_done, 20},
        {"coins do not buy a diamond price", true, "03", 0, P::purchase_short, 0},
        {"already owned", true, "01", 5, P::purchase_owned, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CareerOnDisk disk;
        if (k.diamonds)
            disk.settings->addDiamonds(k.balance, true);
        else
            disk.settings->addCoins(k.balance, true);
        // The row with no diamonds gets plenty of coins instead, so a purchase that fell back to
        // the other currency would be caught.
        if (k.diamonds && k.balance == 0)
            disk.settings->addCoins(100000, true);
        GameDataMgr& c = *disk.career;
        EXPECT_EQ(c.buy(*c.getShopBody(k.body)), k.result);
        EXPECT_FALSE(disk.settings->isDirty()) << "nothing left unsaved";
        GameDataMgr& after = disk.open();
        // Owned after the call means either just bought or bought before; only a short balance
        // leaves the body unbought.
        EXPECT_EQ(after.getShopBody(k.body)->bought, k.result != P::purchase_short);
        EXPECT_EQ(k.diamonds ? disk.settings->getDiamondsCount() : disk.settings->getCoinsCount(), k.left);
    }
}

TEST(CareerRules, MatchItemsAreBoughtOneAtATimeUpToTheCap) {
    CareerOnDisk disk;
    // Exactly one item's price: the first purchase brings 300 down to 0 and the second comes up
    // short.
    disk.settings->addCoins(300, true);
    GameDataMgr& c = *disk.career;
    GameItem& item = *c.getGameItem("01");
    EXPECT_EQ(c.buyGameItem(item), P::purchase_done);
    EXPECT_EQ(item.count, 1);
    EXPECT_EQ(c.buyGameItem(item), P::purchase_short);
    EXPECT_EQ(disk.open().getGameItem("01")->count, 1);
    EXPECT_EQ(disk.settings->getCoinsCount(), 0);

    disk.settings->addCoins(1000, true);
    GameItem& full = *disk.career->getGameItem("02");
    // Set directly in memory to reach the cap without buying up to it. A purchase at the cap
    // reports the item as owned and takes no coins.
    full.count = GameItem::kMaxCount;
    EXPECT_EQ(disk.career->buyGameItem(full), P::purchase_owned);
    EXPECT_EQ(disk.settings->getCoinsCount(), 1000);
    disk.career->addGameItemCount(*disk.career->getGameItem("03"), 150);
    EXPECT_EQ(disk.open().getGameItem("03")->count, GameItem::kMaxCount) << "rewards stop at the cap";
}

TEST(CareerRules, AnUpgradeIsPaidAndRaisedInOneSave) {
    CareerOnDisk disk;
    disk.settings->addCoins(1000, true);
    GameDataMgr& c = *disk.career;
    PlayerProfile& p = *c.activeProfile;
    // Read before the upgrade, which raises the profile in place; afterwards the promised value
    // must have become the current one.
    const float nextTech = p.nextTech;
    EXPECT_EQ(c.upgradeProfile(p), P::purchase_done);
    EXPECT_FALSE(disk.settings->isDirty());
    GameDataMgr& after = disk.open();
    // The first upgrade costs 209 coins, so 791 remain.
    EXPECT_EQ(disk.settings->getCoinsCount(), 1000 - 209);
    EXPECT_EQ(after.activeProfile->level, 2);
    EXPECT_EQ(after.activeProfile->tech, nextTech);

    PlayerProfile& capped = *after.getPlayerProfileByBodyId("05");
    // At its highest level a profile is locked, and the 100 diamonds stay untouched. Put back to
    // level 30, the same profile upgrades for 50 of them.
    capped.level = capped.maxLevel;
    disk.settings->addDiamonds(100, true);
    EXPECT_EQ(after.upgradeProfile(capped), P::purchase_locked);
    capped.level = 30;
    EXPECT_EQ(after.upgradeProfile(capped), P::purchase_done);
    EXPECT_EQ(disk.settings->getDiamondsCount(), 50);
    EXPECT_EQ(disk.settings->getCoinsCount(), 1000 - 209) << "from level 30 on it is diamonds";
}

// Equipping is refused both for things that exist but are not owned and for an id the shop does
// not know.
TEST(CareerRules, OnlyOwnedThingsAreWornAndANewBodyTakesOverTheGear) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    EXPECT_FALSE(c.equipMask("12"));
    EXPECT_FALSE(c.fieldBody("06"));
    EXPECT_FALSE(c.equipBall("nope"));
    // Sets the flags by hand in place of purchases, since only ownership matters here and no money
    // is involved.
    c.getShopMask("12")->bought = true;
    c.getShopBall("04")->bought = true;
    c.getShopBody("06")->bought = true;
    c.syncBoughtItems(true);
    // The order matters: mask and ball go onto the profile of body 01 first, so that fielding body
    // 06 has gear to take over.
    EXPECT_TRUE(c.equipMask("12"));
    EXPECT_TRUE(c.equipBall("04"));
    EXPECT_TRUE(c.fieldBody("06"));
    GameDataMgr& after = disk.open();
    ASSERT_EQ(after.activeProfile->bodyId, "06");
    EXPECT_EQ(after.activeProfile->headId, "12");
    EXPECT_EQ(after.activeProfile->ballId, "04");
    EXPECT_EQ(after.getPlayerProfileByBodyId("01")->headId, "12") << "the old profile keeps its gear";
}

TEST(CareerRules, StarsOnlyGrowAndUnlocksAreSaved) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    c.recordStageStars(*c.getStage(100), 2);
    // The poorer second result must not overwrite the two stars already earned.
    c.recordStageStars(*c.getStage(100), 1);
    c.unlockStage(*c.getNextStage(*c.getStage(100)));
    GameDataMgr& after = disk.open();
    EXPECT_EQ(after.getStage(100)->getStars(), 2);
    EXPECT_TRUE(after.getStage(101)->isUnlocked());
}

TEST(CareerRules, TheCupRunMovesOnWithEachWinAndStopsAtALoss) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    std::vector<GameStage>& cup = c.getCupStages();
    c.recordCupResult(cup[0], true, 3);
    c.recordCupResult(cup[1], true, 1);
    // The best score is the higher of 3 and 1, while the best level counts stages passed, two so
    // far.
    EXPECT_EQ(c.getCupStageMaxScore(), 3);
    EXPECT_EQ(c.getCupStageMaxLevel(), 2);
    c.recordCupResult(cup[2], false, 0);
    {
        GameDataMgr& after = disk.open();
        std::vector<GameStage::cup_state> states;
        for (const GameStage& s : after.getCupStages())
            states.push_back(s.getCupState());
        using S = GameStage;
        // A loss ends the run: the third stage is marked lost and the fourth stays locked rather
        // than becoming current.
        EXPECT_EQ(states,
                  (std::vector<S::cup_state>{S::cup_state_won, S::cup_state_won, S::cup_state_lost, S::cup_state_locked,
                                             S::cup_state_locked, S::cup_state_locked, S::cup_state_locked}));
        // A reset makes the first stage playable again and turns the lost one back to locked.
        after.resetCupStages();
        EXPECT_EQ(after.getCupStages()[0].getCupState(), S::cup_state_current);
        EXPECT_EQ(after.getCupStages()[2].getCupState(), S::cup_state_locked);
    }
    // Winning the last stage leaves no stage to play until a reset.
    GameDataMgr& d = *disk.career;
    // Builds a run standing at the seventh stage directly, without playing the six before it.
    for (GameStage& s : d.getCupStages())
        s.setCupState(GameStage::cup_state_won);
    d.getCupStages()[6].setCupState(GameStage::cup_state_current);
    d.recordCupResult(d.getCupStages()[6], true, 0);
    for (const GameStage& s : disk.open().getCupStages())
        EXPECT_NE(s.getCupState(), GameStage::cup_state_current);
    EXPECT_EQ(disk.career->getCupStageMaxLevel(), 7);
}

TEST(CareerRules, ABuffStaysUntilItsMatchStartsAndIsGoneFromDiskWhenItDoes) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    // Levels count from 1 but levelBuffs is indexed from 0, so the buff of level 2 is found at
    // levelBuffs[1].
    c.setLevelBuff(2, act_fewer_opponents, 0.0f);
    c.setLevelBuff(1, act_lead_goal, 1.0f);
    c.syncActBuff(true);

    // Choosing the stage carries the buff; backing out leaves it to the level.
    ASSERT_TRUE(c.prepareRace(race_mode_mission, *c.getStage(204)));
    EXPECT_EQ(c.raceParams.levelBuff, act_fewer_opponents);
    EXPECT_EQ(c.raceParams.stage.id, 204);
    EXPECT_EQ(c.raceStage(), c.getStage(204));
    c.clearRace();
    EXPECT_EQ(c.raceParams.mode, race_mode_none);
    EXPECT_EQ(disk.open().levelBuffs[1].type, act_fewer_opponents);

    // Starting the match uses it up before the match begins.
    GameDataMgr& d = *disk.career;
    ASSERT_TRUE(d.prepareRace(race_mode_mission, *d.getStage(204), d.getGameItem("03")));
    EXPECT_EQ(d.raceItem(), d.getGameItem("03"));
    // The buff is cleared from the level and saved here, while the copy in raceParams stays for
    // the match. A kill during the match therefore cannot bring the buff back.
    d.startRace();
    EXPECT_EQ(d.raceParams.levelBuff, act_fewer_opponents) << "the match still gets it";
    EXPECT_FALSE(disk.settings->isDirty());
    EXPECT_EQ(disk.open().levelBuffs[1].type, act_none);

    // The tutorials and the cup carry no buff, and a stage of another list is refused.
    GameDataMgr& e = *disk.career;
    // Both tutorials lie in level 1, which does have a buff; starting them must neither apply it
    // nor use it up.
    for (int id : {100, 101}) {
        ASSERT_TRUE(e.prepareRace(race_mode_mission, *e.getStage(id)));
        EXPECT_EQ(e.raceParams.levelBuff, act_none) << id;
        e.startRace();
        EXPECT_EQ(e.levelBuffs[0].type, act_lead_goal) << id;
    }
    // The fourth cup stage has id 103, the same as a mission stage, so the id alone cannot tell
    // which list a request means.
    ASSERT_TRUE(e.prepareRace(race_mode_cup, e.getCupStages()[3]));
    EXPECT_EQ(e.raceParams.stage.id, 103);
    EXPECT_EQ(e.raceStage(), &e.getCupStages()[3]);
    EXPECT_EQ(e.raceParams.levelBuff, act_none);
    EXPECT_FALSE(e.prepareRace(race_mode_cup, *e.getStage(103))) << "a mission stage is no cup stage";
    EXPECT_FALSE(e.prepareRace(race_mode_none, *e.getStage(103)));
    // The copy has equal contents but a different address, and is refused because it is not an
    // element of the career's list.
    const GameStage copy = *e.getStage(105);
    EXPECT_FALSE(e.prepareRace(race_mode_mission, copy)) << "only the career's own stages";
    // The cup request accepted above is gone too: after refusals no earlier race is left prepared.
    EXPECT_EQ(e.raceParams.mode, race_mode_none);
}

TEST(CareerRules, TheRaceCarriesTheStageAndTheEffectiveFootballer) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    c.getShopMask("10")->bought = true;
    ASSERT_TRUE(c.equipMask("10"));
    ASSERT_TRUE(c.prepareRace(race_mode_mission, *c.getStage(507)));
    const RaceStage& s = c.raceParams.stage;
    EXPECT_EQ(s.oppBody, 1300);
    EXPECT_EQ(s.oppAttr5, 990);
    EXPECT_EQ(s.timeLimit, 180);
    EXPECT_EQ(s.hazards, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(s.pickups, (std::vector<int>{1, 2, 4}));
    // The effective values add 70 to the footballer's own 5 and 10, giving 75 and 80 with mask 10
    // worn.
    const RaceProfile p = c.raceProfile();
    EXPECT_EQ(p.speed, 5.0f + 70.0f);
    EXPECT_EQ(p.body, 10.0f + 70.0f);
    EXPECT_EQ(p.displayHeadId, "10");
}
