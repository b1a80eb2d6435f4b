// The career rules a mission result applies, on the real career and settings file: after every
// row the file is read back as a new launch would, and everything the row granted is on disk.
#include "MenuTest.h"

#include "menus/PostMatchRules.h"

using namespace menu_test;

namespace {

MatchResult Won(int stars) {
    MatchResult r;
    r.stars = stars;
    r.redGoals = stars;
    return r;
}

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

class MissionRulesTest : public MenuTest {
  protected:
    MissionOutcome play(int stageId, int stars, int percent = 99) {
        return ApplyMissionResult(*career, stageId, Won(stars), [percent] { return percent; });
    }
    // What is in memory equals what a new launch reads.
    void expectOnDisk() {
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
    unlockThrough(105);
    struct Row {
        int stars;
        int percent;
        int slot; // -1: no act
    };
    const Row rows[] = {{3, 29, 0}, {3, 30, 1}, {3, 49, 1}, {3, 50, -1}, {2, 0, -1}, {1, 10, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.stars << " stars at " << r.percent);
        // Both acts of level 1 locked again before each roll.
        for (GameAct& a : career->levelActs[0])
            a.unlocked = false;
        career->levelBuffs[0].type = act_none;
        career->syncActBuff(true);
        const std::vector<int> before = Take(*career).items;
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
        unlockThrough(r.last);
        const Snapshot before = Take(*career);
        const int itemBefore = career->getGameItem(r.item)->count;
        // The three-star roll is skipped on a level's last stage while the next is locked.
        const MissionOutcome o = play(r.last, 3, 0);
        EXPECT_TRUE(o.reward.empty());
        EXPECT_EQ(o.unlockedStageId, r.last + 93);
        EXPECT_EQ(o.chapterLevel, r.last / 100);
        EXPECT_EQ(int(settings->getCoinsCount()), before.coins + r.coins);
        EXPECT_EQ(int(settings->getDiamondsCount()), before.diamonds + r.diamonds);
        EXPECT_EQ(career->getGameItem(r.item)->count, itemBefore + 3);
        EXPECT_EQ(settings->getBoolForKey(SettingsKey::kCupUnlocked), true);
        EXPECT_EQ(o.cupUnlocked, r.cup);
        expectOnDisk();
        // A second win of the same stage pays no second chapter reward.
        const int coins = int(settings->getCoinsCount());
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
    const std::string file = temp.read("data/settings.json");
    MatchResult lost;
    lost.redGoals = 1, lost.blueGoals = 2;
    const MissionOutcome o = ApplyMissionResult(*career, 100, lost, [] { return 0; });
    EXPECT_TRUE(o.reward.empty());
    EXPECT_EQ(o.unlockedStageId, 0);
    EXPECT_EQ(Take(*career).unlocked, before.unlocked);
    EXPECT_EQ(temp.read("data/settings.json"), file);
}

TEST_F(MissionRulesTest, ATourRewardOfferedButNeverPaidIsPaidNow) {
    // An earlier version marked the reward offered (3) before paying it; a kill lost the payment.
    career->tourActState = 3;
    career->syncActBuff(true);
    const MissionOutcome o = play(100, 1);
    EXPECT_EQ(o.reward.size(), 1u);
    EXPECT_EQ(career->getGameItem("03")->count, 2);
    EXPECT_EQ(career->tourActState, 4);
    expectOnDisk();
}

TEST_F(MissionRulesTest, StarsOnlyRise) {
    unlockThrough(103);
    play(102, 3);
    play(102, 1);
    EXPECT_EQ(career->getStage(102)->getStars(), 3);
    Disk d = reload();
    EXPECT_EQ(d.career->getStage(102)->getStars(), 3);
}
