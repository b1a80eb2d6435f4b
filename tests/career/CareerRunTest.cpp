// Whole careers on short clocks through the real settings file: what a win pays and opens is on
// disk when the next match starts, each policy spends as it says, and a seed is a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/CareerRun.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "harness/TempDir.h"

namespace {

struct Played {
    bool ok = false;
    std::vector<CareerMatchLine> lines;
    CareerRunSummary summary;
};

Played Play(const TempDir& dir, career_policy policy, long seed, int matches, autopilot_level level = autopilot_expert,
            const std::function<void(const CareerMatchLine&)>& each = nullptr) {
    CareerRunOptions o;
    o.seed = seed;
    o.level = level;
    o.policy = policy;
    o.maxMatches = matches;
    o.perDay = 3;
    o.matchSeconds = 40;
    o.dataDir = dir.dir();
    Played p;
    std::string error;
    p.ok = RunCareer(
        o,
        [&](const CareerMatchLine& m) {
            p.lines.push_back(m);
            if (each)
                each(m);
        },
        p.summary, error);
    EXPECT_TRUE(p.ok) << error;
    return p;
}

// The career as a new launch reads it from the directory.
struct Reread {
    GameSettings settings;
    GameDataMgr career;
    explicit Reread(const TempDir& dir) : settings(Env(dir)), career(settings, 99) {}
    static SettingsEnvironment Env(const TempDir& dir) {
        SettingsEnvironment env;
        env.writableDir = dir.dir();
        env.deviceId = [] { return std::string("reader"); };
        return env;
    }
};

int UpgradePrice(int level) {
    return (level + 2) * (level + 2) + 200;
}

} // namespace

TEST(CareerRun, AWinOnTheLadderIsPaidAndOpensTheNextStageOnDisk) {
    // The first seed whose expert career wins stage 102 within a dozen short matches.
    bool won102 = false;
    for (long seed = 1; seed <= 6 && !won102; ++seed) {
        TempDir dir;
        int coinsBefore = 0;
        Play(dir, policy_none, seed, 12, autopilot_expert, [&](const CareerMatchLine& m) {
            Reread disk(dir);
            EXPECT_EQ(int(disk.settings.getCoinsCount()), m.coins) << "match " << m.index;
            EXPECT_EQ(disk.career.getLastUnlockedStage()->id, m.furthest) << "match " << m.index;
            if (!won102 && !m.cup && m.stageId == 102 && m.win) {
                won102 = true;
                EXPECT_TRUE(disk.career.getStage(103)->isUnlocked());
                EXPECT_EQ(disk.career.getStage(102)->getStars(), m.stars);
                EXPECT_EQ(m.furthest, 103);
                // Stage 102 pays its match's coins and nothing else in coins (an act pays items).
                EXPECT_GT(m.earned, 0);
                EXPECT_EQ(m.coins, coinsBefore + m.greeting + m.earned);
            }
            coinsBefore = m.coins;
        });
    }
    EXPECT_TRUE(won102) << "no seed of 1..6 won stage 102 in a dozen matches";
}

TEST(CareerRun, EachPolicySpendsAsItSays) {
    struct Case {
        career_policy policy;
        long seed;
    };
    for (const Case& c : {Case{policy_none, 2}, Case{policy_upgrader, 2}, Case{policy_collector, 2}}) {
        SCOPED_TRACE(CareerPolicyName(c.policy));
        TempDir dir;
        const Played p = Play(dir, c.policy, c.seed, 14);
        ASSERT_FALSE(p.lines.empty());
        int coins = 0, spentAll = 0, upgrades = 0;
        for (const CareerMatchLine& m : p.lines) {
            // What was there before the match, after the day's greeting and the spending.
            const int before = coins + m.greeting - m.spent;
            EXPECT_GE(before, 0) << "match " << m.index;
            EXPECT_GE(m.coins, 0);
            if (c.policy == policy_upgrader && m.furthest > 102 && m.level < 30) {
                // It stopped upgrading only when the next level cost more than it had.
                EXPECT_LT(before, UpgradePrice(m.level)) << "match " << m.index;
            }
            spentAll += m.spent;
            coins = m.coins;
        }
        upgrades = p.lines.back().level - 1;
        EXPECT_EQ(p.summary.ledger.SpentCoins(), spentAll);
        if (c.policy == policy_none) {
            EXPECT_EQ(spentAll, 0);
            EXPECT_EQ(upgrades, 0);
            EXPECT_EQ(p.summary.cupMatches, 0);
        } else {
            // The starter reward (5000 coins) comes with stage 101; from there it has money to spend.
            if (p.lines.back().furthest > 102) {
                EXPECT_GT(spentAll, 0);
            }
        }
        // Coins in and out add up to the balance.
        EXPECT_EQ(p.summary.ledger.EarnedCoins() - p.summary.ledger.SpentCoins(), p.summary.coins);
    }
}

TEST(CareerRun, ASeedIsARun) {
    TempDir a, b;
    const Played x = Play(a, policy_collector, 5, 8, autopilot_casual);
    const Played y = Play(b, policy_collector, 5, 8, autopilot_casual);
    ASSERT_EQ(x.lines.size(), y.lines.size());
    for (size_t i = 0; i < x.lines.size(); ++i)
        EXPECT_EQ(FormatCareerMatchJson(x.lines[i], 5), FormatCareerMatchJson(y.lines[i], 5));
    EXPECT_EQ(FormatCareerSummaryJson(x.summary), FormatCareerSummaryJson(y.summary));
    EXPECT_EQ(a.read("settings.json").size(), b.read("settings.json").size());
    // The summary reads back as it was written, for the runs' report.
    CareerRunSummary back;
    ASSERT_TRUE(ReadCareerSummaryJson(FormatCareerSummaryJson(x.summary), back));
    EXPECT_EQ(FormatCareerSummaryJson(back), FormatCareerSummaryJson(x.summary));
}
