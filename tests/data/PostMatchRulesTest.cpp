// The career rules a match result applies, on the real career and settings file: after every
// row the file is read back as a new launch would, and everything the row granted is on disk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CareerTestUtil.h"
#include "data/PostMatchRules.h"
#include "data/store/SettingsKeys.h"

namespace {

// Red goals follow the stars, so Won(3) is a result with three stars and three red goals; the
// other fields keep their defaults.
MatchResult Won(int stars) {
    MatchResult r;
    r.stars = stars;
    r.redGoals = stars;
    return r;
}

// Plain copied values, so a snapshot taken before a match stays as it was while the career
// changes.
struct Snapshot {
    int coins, diamonds;
    std::vector<int> items; // counts of "01", "02", "03", "06"
    int tour;
    bool starter, rank, team, cup;
    std::vector<int> unlocked;
};

Snapshot Take(GameDataMgr& c) {
    Snapshot s;
    GameSettings& g = c.settings();
    s.coins = int(g.getCoinsCount());
    s.diamonds = int(g.getDiamondsCount());
    // The counts keep the order of gameItems. The act roll test indexes them by item type and
    // depends on that order.
    for (const GameItem& i : c.gameItems)
        s.items.push_back(i.count);
    s.tour = c.tourActState;
    s.starter = g.getBoolForKey(SettingsKey::kStarterRewardTaken);
    s.rank = g.getBoolForKey(SettingsKey::kRankUnlocked);
    s.team = g.getBoolForKey(SettingsKey::kTeamUnlocked);
    s.cup = g.getBoolForKey(SettingsKey::kCupUnlocked);
    for (auto& [level, list] : c.stages)
        for (const GameStage& st : list)
            if (st.isUnlocked())
                s.unlocked.push_back(st.id);
    return s;
}

} // namespace

// Runs the mission rules on a career with a real settings file. play() applies one result with a
// fixed roll, and expectOnDisk() then loads a second career from the same file and compares the
// two, so a grant that was changed in memory but not saved fails.
class MissionRulesTest : public ::testing::Test {
  protected:
    // The career is built on the settings object, so settings is declared first and destroyed
    // last. Holding it by pointer keeps its address fixed when a Disk is returned.
    struct Disk {
        std::unique_ptr<GameSettings> settings;
        std::unique_ptr<GameDataMgr> career;
    };
    // The file as a new launch reads it.
    Disk reload() {
        Disk d;
        d.settings = std::make_unique<GameSettings>(TestEnvironment(disk.dir));
        d.career = std::make_unique<GameDataMgr>(*d.settings, 1);
        return d;
    }

    // disk has to stay above the two pointers: members are initialised in declaration order, and
    // both point to objects that disk owns.
    CareerOnDisk disk{7};
    GameDataMgr* career = disk.career.get();
    GameSettings* settings = disk.settings.get();

    // The roll is handed in as a function that returns a fixed percent. The default of 99 lies
    // above both act thresholds, so a three-star win pays no act unless a test asks for one.
    MissionOutcome play(int stageId, int stars, int percent = 99) {
        return ApplyMissionResult(*career, stageId, Won(stars), [percent] { return percent; });
    }
    // What is in memory equals what a new launch reads.
    void expectOnDisk() {
        // Inside this function the name disk means the reloaded snapshot and hides the fixture's
        // member.
        Disk d = reload();
        const Snapshot mem = Take(*career), disk = Take(*d.career);
        EXPECT_EQ(disk.coins, mem.coins);
        EXPECT_EQ(disk.diamonds, mem.diamonds);
        EXPECT_EQ(disk.items, mem.items);
        EXPECT_EQ(disk.tour, mem.tour);
        EXPECT_EQ(disk.starter, mem.starter);
        EXPECT_EQ(disk.rank, mem.rank);
        EXPECT_EQ(disk.team, mem.team);
        EXPECT_EQ(disk.cup, mem.cup);
        EXPECT_EQ(disk.unlocked, mem.unlocked);
        // Stars, acts and buffs aren't part of Snapshot, so they are compared one by one from here
        // on.
        for (auto& [level, list] : career->stages)
            for (size_t i = 0; i < list.size(); ++i)
                EXPECT_EQ(d.career->stages[level][i].getStars(), list[i].getStars()) << list[i].id;
        for (size_t l = 0; l < career->levelActs.size(); ++l) {
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_EQ(d.career->levelActs[l][s].unlocked, career->levelActs[l][s].unlocked);
                EXPECT_EQ(d.career->levelActs[l][s].type, career->levelActs[l][s].type);
            }
            EXPECT_EQ(d.career->levelBuffs[l].type, career->levelBuffs[l].type);
        }
    }
    // Opens the stages with an id up to and including stageId, across levels: 207 opens all of
    // level 1 as well. It doesn't lock later ones. The sync at the end saves the change, so a
    // later comparison with the file starts from equal states.
    void unlockThrough(int stageId) {
        for (auto& [level, list] : career->stages)
            for (GameStage& s : list)
                if (s.id <= stageId)
                    s.setUnlocked(true);
        career->syncStages(true);
    }
};

TEST_F(MissionRulesTest, TheFirstTwoStagesPayTheirRewardsOnceAndOpenTheNextStageOnce) {
    // First win of the first tutorial: its reward, then stage 101.
    MissionOutcome o = play(100, 3);
    EXPECT_EQ(o.reward.size(), 1u);
    EXPECT_EQ(o.reward[0].type, act_item_03);
    EXPECT_EQ(o.unlockedStageId, 101);
    // State 4 means the tour reward has been paid; 3 is the offered but unpaid state that a later
    // test starts from.
    EXPECT_EQ(career->tourActState, 4);
    EXPECT_EQ(career->getGameItem("03")->count, 2);
    expectOnDisk();
    // Again: nothing more to pay, nothing more to open.
    o = play(100, 3);
    EXPECT_TRUE(o.reward.empty());
    EXPECT_EQ(o.unlockedStageId, 0);
    EXPECT_EQ(career->getGameItem("03")->count, 2);

    // First win of the second: the starter reward, rank and team open, then stage 102.
    o = play(101, 2);
    EXPECT_TRUE(o.starterReward);
    // Five rewards come from this one win, coins, diamonds and items among them. The replay below
    // leaves the coins at 5000, so the starter reward is paid a single time.
    EXPECT_EQ(o.reward.size(), 5u);
    EXPECT_EQ(o.unlockedStageId, 102);
    EXPECT_EQ(settings->getCoinsCount(), 5000);
    EXPECT_EQ(settings->getDiamondsCount(), 100);
    EXPECT_EQ(career->getGameItem("06")->count, 2);
    EXPECT_TRUE(settings->getBoolForKey(SettingsKey::kStarterRewardTaken));
    EXPECT_TRUE(settings->getBoolForKey(SettingsKey::kRankUnlocked));
    EXPECT_TRUE(settings->getBoolForKey(SettingsKey::kTeamUnlocked));
    expectOnDisk();
    o = play(101, 3);
    EXPECT_FALSE(o.starterReward);
    EXPECT_EQ(o.unlockedStageId, 0);
    EXPECT_EQ(settings->getCoinsCount(), 5000);
    expectOnDisk();
}

TEST_F(MissionRulesTest, AThreeStarWinRollsForALockedActAtItsThresholds) {
    // With stages open through 105, a win at 103 opens nothing new, which leaves the act roll as
    // the only source of a reward.
    unlockThrough(105);
    struct Row {
        int stars;
        int percent;
        int slot; // -1: no act
    };
    // The rows sit on the edges of the ranges: below 30 picks slot 0, 30 to 49 picks slot 1, and
    // 50 or more picks none. The last two rows show that fewer than three stars never pay, even on
    // a roll that would otherwise hit slot 0.
    const Row rows[] = {{3, 29, 0}, {3, 30, 1}, {3, 49, 1}, {3, 50, -1}, {2, 0, -1}, {1, 10, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.stars << " stars at " << r.percent);
        // Both acts of level 1 locked again before each roll.
        for (GameAct& a : career->levelActs[0])
            a.unlocked = false;
        // Cleared so that the buff check below can't pass on a buff left over from an earlier row.
        career->levelBuffs[0].type = act_none;
        career->syncActBuff(true);
        const std::vector<int> before = Take(*career).items;
        // Copied before the match, because a win refills the slot with a new act and the old type
        // and value would be gone.
        const GameAct act = r.slot >= 0 ? career->levelActs[0][size_t(r.slot)] : GameAct();
        const MissionOutcome o = play(103, r.stars, r.percent);
        if (r.slot < 0) {
            EXPECT_TRUE(o.reward.empty());
            EXPECT_EQ(o.actToast, nullptr);
            continue;
        }
        ASSERT_EQ(o.reward.size(), 1u);
        EXPECT_EQ(o.reward[0].type, act.type);
        EXPECT_STREQ(o.actToast, r.slot == 0 ? "LS_050" : "LS_051");
        // Paid out at once: a buff becomes the level's, an item adds to its count; the slot holds a
        // fresh, locked act.
        if (act.type <= act_hero_03) {
            EXPECT_EQ(career->levelBuffs[0].type, act.type);
        } else {
            // Turns the act type into an index into the snapshot's counts: act_item_01 gives 0,
            // and the item acts must run in the same order as gameItems. The act's value is the
            // number of items added.
            const size_t item = size_t(act.type - act_item_01);
            EXPECT_EQ(Take(*career).items[item], before[item] + int(act.value));
        }
        EXPECT_FALSE(career->levelActs[0][size_t(r.slot)].unlocked);
        expectOnDisk();
    }
}

TEST_F(MissionRulesTest, AnUnlockedActIsNeverRolledAgain) {
    unlockThrough(105);
    career->levelActs[0][0].unlocked = true;
    career->syncActBuff(true);
    // A roll of 10 falls in slot 0's range. That slot is already unlocked, so nothing is paid, and
    // the roll doesn't pass on to slot 1.
    const MissionOutcome o = play(103, 3, 10);
    EXPECT_TRUE(o.reward.empty());
}

TEST_F(MissionRulesTest, TheEndOfALevelPaysItsChapterRewardAndOpensTheCupAfterTheFirst) {
    unlockThrough(107);
    struct Row {
        int last;
        int coins, diamonds;
        const char* item;
        bool cup;
    };
    const Row rows[] = {{107, 3000, 50, "01", true},
                        {207, 3500, 50, "02", false},
                        {307, 4000, 50, "03", false},
                        {407, 5000, 50, "06", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.last);
        // Each row opens its level up to the last stage, leaving the first stage of the next level
        // locked so that the win is what opens it.
        unlockThrough(r.last);
        const Snapshot before = Take(*career);
        const int itemBefore = career->getGameItem(r.item)->count;
        // The three-star roll is skipped on a level's last stage while the next is locked.
        const MissionOutcome o = play(r.last, 3, 0);
        EXPECT_TRUE(o.reward.empty());
        // Adding 93 leads from the last stage of a level to the first of the next: 107 gives 200
        // and 407 gives 500. Dividing the same id by 100 gives the level, so 107 belongs to
        // chapter 1.
        EXPECT_EQ(o.unlockedStageId, r.last + 93);
        EXPECT_EQ(o.chapterLevel, r.last / 100);
        // Compared with the snapshot rather than a fixed total, since the rewards of earlier rows
        // are still in the balance.
        EXPECT_EQ(int(settings->getCoinsCount()), before.coins + r.coins);
        EXPECT_EQ(int(settings->getDiamondsCount()), before.diamonds + r.diamonds);
        EXPECT_EQ(career->getGameItem(r.item)->count, itemBefore + 3);
        EXPECT_EQ(settings->getBoolForKey(SettingsKey::kCupUnlocked), true);
        // The stored flag stays true for the later rows, but the outcome reports the cup just for
        // the win that opened it.
        EXPECT_EQ(o.cupUnlocked, r.cup);
        expectOnDisk();
        // A second win of the same stage pays no second chapter reward.
        const int coins = int(settings->getCoinsCount());
        // The next stage is open now, so the act roll is no longer skipped; 99 keeps it from
        // paying and leaves the chapter reward as the thing under test.
        const MissionOutcome again = play(r.last, 3, 99);
        EXPECT_EQ(again.chapterLevel, 0);
        EXPECT_EQ(int(settings->getCoinsCount()), coins);
    }
    // The last stage of the ladder opens nothing.
    unlockThrough(507);
    const MissionOutcome o = play(507, 3, 99);
    EXPECT_EQ(o.unlockedStageId, 0);
    EXPECT_EQ(o.chapterLevel, 0);
}

TEST_F(MissionRulesTest, ALossChangesNothing) {
    const Snapshot before = Take(*career);
    // The raw text is kept so that the check at the end covers the whole file, including settings
    // that Snapshot doesn't hold.
    const std::string file = disk.dir.read("settings.json");
    MatchResult lost;
    lost.redGoals = 1, lost.blueGoals = 2;
    // A roll of 0 would pay slot 0 on a three-star win, so the empty reward comes from the loss
    // and not from an unlucky number.
    const MissionOutcome o = ApplyMissionResult(*career, 100, lost, [] { return 0; });
    EXPECT_TRUE(o.reward.empty());
    EXPECT_EQ(o.unlockedStageId, 0);
    EXPECT_EQ(Take(*career).unlocked, before.unlocked);
    EXPECT_EQ(disk.dir.read("settings.json"), file);
}

TEST_F(MissionRulesTest, ATourRewardOfferedButNeverPaidIsPaidNow) {
    // An earlier version marked the reward offered (3) before paying it; a kill lost the payment.
    career->tourActState = 3;
    career->syncActBuff(true);
    // One star is enough: the tour reward depends on the win, not on how good it was.
    const MissionOutcome o = play(100, 1);
    EXPECT_EQ(o.reward.size(), 1u);
    EXPECT_EQ(career->getGameItem("03")->count, 2);
    EXPECT_EQ(career->tourActState, 4);
    expectOnDisk();
}

// The weaker replay comes second, so a plain overwrite would leave 1. The reload checks that the
// saved value kept the 3 as well.
TEST_F(MissionRulesTest, StarsOnlyRise) {
    unlockThrough(103);
    play(102, 3);
    play(102, 1);
    EXPECT_EQ(career->getStage(102)->getStars(), 3);
    Disk d = reload();
    EXPECT_EQ(d.career->getStage(102)->getStars(), 3);
}

// Plays one cup run from the first stage to the seventh. A won stage hands the current mark to the
// next one, and the totals are checked once at the end.
TEST(CupRules, ARunPaysEachStageItsRewardAndEndsAtTheLastOrALoss) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    GameSettings& s = *disk.settings;
    Random48 draw(3);
    // Items are summed over all kinds because the cup rewards take a random source, so the test
    // fixes how many are paid and not which ones.
    const int items = [&] {
        int n = 0;
        for (const GameItem& i : c.gameItems)
            n += i.count;
        return n;
    }();
    // Stage by stage: coins 500, 2 items, 10 diamonds, 3 items, 1000 coins, 4 items, 30 diamonds.
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        MatchResult won;
        won.stars = 2;
        // The score rises with each stage from 100 to 106, so the best score expected at the end
        // is the one from the last win.
        won.score = 100 + k;
        const CupOutcome o = ApplyCupResult(c, 100 + k, won, draw);
        EXPECT_TRUE(o.won);
        EXPECT_EQ(o.position, k);
        EXPECT_EQ(c.getCupStages()[size_t(k)].getCupState(), GameStage::cup_state_won);
        if (k < 6) {
            EXPECT_EQ(c.getCupStages()[size_t(k + 1)].getCupState(), GameStage::cup_state_current);
        }
    }
    int itemsNow = 0;
    for (const GameItem& i : c.gameItems)
        itemsNow += i.count;
    // 500 + 1000 coins and 10 + 30 diamonds, from the stage rewards listed above the loop.
    EXPECT_EQ(s.getCoinsCount(), 1500);
    EXPECT_EQ(s.getDiamondsCount(), 40);
    EXPECT_EQ(itemsNow, items + 2 + 3 + 4);
    EXPECT_EQ(c.getCupStageMaxLevel(), 7);
    EXPECT_EQ(c.getCupStageMaxScore(), 106);

    // Nothing is current any more: a late result is ignored, a reset starts over.
    MatchResult won;
    won.stars = 3;
    EXPECT_EQ(ApplyCupResult(c, 100, won, draw).position, -1);
    // The checks after reopening go through disk again and not through c and s, which were bound
    // to the objects in use before it.
    disk.open();
    EXPECT_EQ(disk.settings->getCoinsCount(), 1500);
    EXPECT_EQ(disk.career->getCupStages()[6].getCupState(), GameStage::cup_state_won);
}

TEST(CupRules, TheDailyResetIsFreeOnceADayThenCostsFortyDiamonds) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    GameSettings& s = *disk.settings;
    Random48 draw(3);
    MatchResult lost;
    // A default result counts as a loss, and it marks the first cup stage as lost so that there is
    // something to reset.
    EXPECT_FALSE(ApplyCupResult(c, 100, lost, draw).won);
    EXPECT_EQ(c.getCupStages()[0].getCupState(), GameStage::cup_state_lost);

    EXPECT_FALSE(UseFreeCupReset(c)); // none yet today
    EXPECT_TRUE(ApplyDailyReset(s, "2024-03-09"));
    // The same date a second time grants nothing, so starting the game again on one day can't add
    // free resets.
    EXPECT_FALSE(ApplyDailyReset(s, "2024-03-09"));
    EXPECT_TRUE(UseFreeCupReset(c));
    EXPECT_EQ(c.getCupStages()[0].getCupState(), GameStage::cup_state_current);
    EXPECT_FALSE(UseFreeCupReset(c));

    // 39 is one short of the price: the purchase is refused and the balance stays untouched. One
    // more diamond makes it 40 and the purchase goes through.
    s.addDiamonds(39, true);
    EXPECT_FALSE(BuyCupReset(c));
    EXPECT_EQ(s.getDiamondsCount(), 39);
    s.addDiamonds(1, true);
    // The stage is already current after the free reset, so buying doesn't require a lost run.
    EXPECT_TRUE(BuyCupReset(c));
    disk.open();
    EXPECT_EQ(disk.settings->getDiamondsCount(), 0);
    EXPECT_EQ(disk.settings->getIntForKey(SettingsKey::kCupResetsLeft), 0);
    EXPECT_EQ(disk.career->getCupStages()[0].getCupState(), GameStage::cup_state_current);
    // The next day brings another free one.
    EXPECT_TRUE(ApplyDailyReset(*disk.settings, "2024-03-10"));
    EXPECT_EQ(disk.settings->getIntForKey(SettingsKey::kCupResetsLeft), 1);
}

// Pays three results in a row, two with a career and one without, then reopens the file to see
// what was saved.
TEST(MatchPayout, CoinsAndStarsAreOnDiskAtTheResult) {
    CareerOnDisk disk;
    MatchResult r;
    r.stars = 2;
    r.coins = 37;
    PayMatchResult(*disk.settings, disk.career.get(), race_mode_mission, 100, r);
    r.stars = 1;
    r.coins = 5;
    PayMatchResult(*disk.settings, disk.career.get(), race_mode_mission, 100, r);
    // A recorded match without a career pays its coins only.
    PayMatchResult(*disk.settings, nullptr, race_mode_mission, 100, r);
    disk.open();
    // 37 + 5 + 5: all three payments count, including the one without a career. The stars stay at
    // 2 because the second result had just 1.
    EXPECT_EQ(disk.settings->getCoinsCount(), 47);
    EXPECT_EQ(disk.career->getStage(100)->getStars(), 2);
}
