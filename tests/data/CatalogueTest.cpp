// The game catalogue: the sizes and order of its tables, the rows the game leans on, and the
// look-ups by id.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/GameCatalogue.h"
#include "data/GameDataMgr.h"

namespace {

// Checks the catalogue's lists and look-ups against literal values written out in the tests, so a
// deliberate change to the shipped data needs the matching row changed here as well. No test
// builds a career or opens a file: each one calls the catalogue itself and leaves no state behind,
// so they can run in any order. Two helpers flatten a list to its ids in list order, which lets a
// single comparison cover size, order and contents. The larger tests loop over tables of expected
// rows and put the row's id or type in the failure message.
template <typename List> std::vector<std::string> Ids(const List& list) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        ids.push_back(item.id);
    return ids;
}

// Keeps the list's order while filtering, so an empty result means that nothing in the list is
// owned from the start.
template <typename List> std::vector<std::string> Owned(const List& list) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        if (item.bought)
            ids.push_back(item.id);
    return ids;
}

using Ids_ = std::vector<std::string>;

} // namespace

// Level and place are derived from the position in the list: index 15 must be level 2, place 7,
// and the last one, 39, level 5, place 7.
TEST(Catalogue, TheLadderIsFiveLevelsOfEightInOrderAndOnlyItsFirstStageIsOpen) {
    const std::vector<GameStage> ladder = GameCatalogue::missionStages();
    // Stops here on a wrong size, because both loops below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(ladder.size(), 40u);
    for (size_t i = 0; i < ladder.size(); ++i) {
        const GameStage& s = ladder[i];
        EXPECT_EQ(s.getLevel(), static_cast<int>(i / 8) + 1) << s.id;
        EXPECT_EQ(s.getIdxInLevel(), static_cast<int>(i % 8)) << s.id;
        EXPECT_EQ(s.isUnlocked(), i == 0) << s.id;
        EXPECT_EQ(s.getStars(), 0);
        EXPECT_EQ(s.score, 0);
        EXPECT_FALSE(s.heads.empty()) << s.id;
    }
    // The opponents' printed level only grows along the ladder, but for the one dip the table has
    // at the start of level 5 (82 at 407, 81 at 500).
    for (size_t i = 1; i < ladder.size(); ++i) {
        // Skips just the pair 407 and 500. Stage 501 is still compared with 500, so level 5 must
        // grow from its own lower start.
        if (ladder[i].id != 500) {
            EXPECT_GE(ladder[i].hardness, ladder[i - 1].hardness) << ladder[i].id;
        }
    }
}

// Samples rows from both tables and compares them column by column, so a value that slips into a
// neighbouring column shows up.
TEST(Catalogue, StageRowsCarryEveryColumnOfTheTable) {
    // The cup flag is part of the key, since ids such as 100 and 101 exist in the ladder and in
    // the cup with different contents.
    struct Row {
        bool cup;
        int id;
        std::string name;
        int hardness;
        std::string ico;
        float scale;
        int body, speed, tech, shoot, attr5, reward, scene, time;
        std::vector<int> heads, hazards, pickups;
    };
    // Rows with equal attributes cannot reveal two swapped columns. Cup row 106, with 1200, 1220,
    // 1204 and 1285, can, so keep at least one row like it.
    const std::vector<Row> rows = {
        {false, 100, "01", 1, "02", 1.0f, 100, 180, 100, 50, 100, 2, 2, 180, {2}, {0}, {0}},
        {false, 101, "01", 1, "02", 1.0f, 900, 500, 900, 100, 700, 2, 2, 120, {8}, {1, 4}, {1, 2, 3, 4}},
        {false, 107, "02", 9, "04", 1.0f, 650, 650, 650, 650, 900, 2, 1, 120, {4}, {1, 2, 4}, {2, 3, 4}},
        {false, 200, "01", 9, "15", 1.0f, 700, 700, 700, 700, 700, 2, 2, 120, {15}, {2, 3, 4}, {2, 4}},
        {false, 306, "03", 55, "04", 1.0f, 900, 900, 900, 900, 900, 3, 3, 120, {4}, {2, 3, 4}, {1, 4}},
        {false, 407, "04", 82, "08", 1.0f, 1000, 1000, 1000, 1000, 990, 3, 4, 180, {8}, {2, 3}, {1, 2}},
        {false, 504, "04", 91, "11", 1.0f, 1200, 1200, 1200, 1200, 990, 4, 1, 120, {11}, {1, 2}, {3, 4}},
        {false, 507, "05", 100, "17", 1.0f, 1300, 1300, 1300, 1300, 990, 4, 4, 180, {17}, {2, 3, 4}, {1, 2, 4}},
        {true, 100, "LS_009", 9, "13", 1.0f, 600, 600, 600, 600, 800, 5, 1, 120, {13}, {2, 3, 4}, {1, 2, 3}},
        {true, 101, "LS_010", 19, "09", 0.6f, 700, 700, 700, 700, 850, 5, 2, 120, {9}, {1, 2, 3}, {1, 3, 4}},
        {true, 105, "LS_014", 100, "03", 1.0f, 1000, 1000, 1000, 1000, 970, 5, 4, 180, {3}, {1, 2, 4}, {1, 2}},
        {true, 106, "LS_015", 120, "17", 1.0f, 1200, 1220, 1204, 1285, 990, 5, 4, 180, {17}, {2, 3, 4}, {1, 2}},
    };
    // Cup names are texts; the look-up here hands back the id so the row shows which one.
    const std::vector<GameStage> ladder = GameCatalogue::missionStages();
    const std::vector<GameStage> cup = GameCatalogue::cupStages([](std::string_view id) { return std::string(id); });
    for (const Row& r : rows) {
        const std::vector<GameStage>& list = r.cup ? cup : ladder;
        // Points into one of the two lists above, which outlive the loop.
        const GameStage* found = nullptr;
        for (const GameStage& s : list)
            if (s.id == r.id)
                found = &s;
        // Must be fatal, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << r.id;
        const GameStage& s = *found;
        SCOPED_TRACE((r.cup ? "cup " : "stage ") + std::to_string(r.id));
        EXPECT_EQ(s.name, r.name);
        EXPECT_EQ(s.hardness, r.hardness);
        EXPECT_EQ(s.ico, r.ico);
        EXPECT_FLOAT_EQ(s.attrScale, r.scale);
        // The order here is body, speed, tech, shoot, while the gear bonuses further down are
        // listed as body, tech, speed, shoot.
        EXPECT_EQ((std::vector<int>{s.oppBody, s.oppSpeed, s.oppTech, s.oppShoot, s.oppAttr5}),
                  (std::vector<int>{r.body, r.speed, r.tech, r.shoot, r.attr5}));
        EXPECT_EQ(s.rewardLevel, r.reward);
        EXPECT_EQ(s.sceneId, r.scene);
        EXPECT_EQ(s.timeLimit, r.time);
        EXPECT_EQ(s.heads, r.heads);
        EXPECT_EQ(s.hazards, r.hazards);
        EXPECT_EQ(s.pickups, r.pickups);
    }
}

// Passing no text look-up is allowed and leaves the names empty. Exactly one stage starts as
// current, the rest as locked.
TEST(Catalogue, TheCupRunsSevenStagesFromId100WithTheFirstToPlay) {
    const std::vector<GameStage> cup = GameCatalogue::cupStages(nullptr);
    ASSERT_EQ(cup.size(), 7u);
    for (size_t i = 0; i < cup.size(); ++i) {
        EXPECT_EQ(cup[i].id, 100 + static_cast<int>(i));
        EXPECT_EQ(cup[i].getCupState(), i == 0 ? GameStage::cup_state_current : GameStage::cup_state_locked);
        EXPECT_EQ(cup[i].name, "") << "no texts, no names";
    }
}

// The order is pinned as well as the contents: bodies run 01, 05, 06, 04, 03, not by number, and
// the price test below picks its items by position.
TEST(Catalogue, ShopListsInOrderWithTheFreeThingsOwned) {
    const auto bodies = GameCatalogue::bodies(nullptr);
    EXPECT_EQ(Ids(bodies), (Ids_{"01", "05", "06", "04", "03"}));
    EXPECT_EQ(Owned(bodies), (Ids_{"01"}));
    EXPECT_EQ(Ids(GameCatalogue::masks()), (Ids_{"00", "07", "09", "10", "11", "12", "13"}));
    EXPECT_EQ(Owned(GameCatalogue::masks()), (Ids_{"00"}));
    EXPECT_EQ(Ids(GameCatalogue::skills()), (Ids_{"01", "02", "03", "04"}));
    EXPECT_TRUE(Owned(GameCatalogue::skills()).empty());
    EXPECT_EQ(Ids(GameCatalogue::balls()), (Ids_{"01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(Owned(GameCatalogue::balls()), (Ids_{"01"}));
    EXPECT_EQ(Ids(GameCatalogue::gameItems()), (Ids_{"01", "02", "03", "06"}));
    EXPECT_EQ(Ids(GameCatalogue::coinPacks()), (Ids_{"01", "02", "03", "04", "05"}));
    EXPECT_EQ(Ids(GameCatalogue::diamondPacks()), (Ids_{"01", "02", "03", "04", "05"}));
}

// Items are addressed by index, so this test relies on the order checked above: bodies[3] is "04"
// at 66666 coins and bodies[4] is "03" at 680 diamonds.
TEST(Catalogue, PricesCurrenciesAndPictures) {
    struct Price {
        const ShopItemBase* item;
        bool diamonds;
        int price;
        std::string ico;
    };
    // The lists stay in locals because the table stores addresses of their elements, which must
    // remain valid until the loop has ended.
    const auto bodies = GameCatalogue::bodies(nullptr);
    const auto masks = GameCatalogue::masks();
    const auto skills = GameCatalogue::skills();
    const auto balls = GameCatalogue::balls();
    const auto items = GameCatalogue::gameItems();
    // Pointers to the common base let one table hold bodies, masks, skills, balls and items. A
    // free thing still has a currency: body "01" costs 0 diamonds, mask "00" costs 0 coins.
    const std::vector<Price> table = {
        {&bodies[0], true, 0, "ui/team/ava/005.png"},
        {&bodies[1], false, 8000, "ui/team/ava/003.png"},
        {&bodies[3], false, 66666, "ui/team/ava/004.png"},
        {&bodies[4], true, 680, "ui/team/ava/001.png"},
        {&masks[0], false, 0, ""},
        {&masks[2], false, 3200, "ui/team/mask/7.png"},
        {&masks[6], true, 400, "ui/team/mask/1.png"},
        {&skills[2], true, 200, "ui/team/mask/03.png"},
        {&balls[1], false, 2000, "ui/team/ball/1.png"},
        {&balls[6], true, 400, "ui/team/ball/6.png"},
        {&items[2], false, 450, "ui/items/03.png"},
        {&items[3], false, 300, "ui/items/06.png"},
    };
    for (const Price& p : table) {
        SCOPED_TRACE(p.item->id + " " + p.ico);
        EXPECT_EQ(p.item->diamonds, p.diamonds);
        EXPECT_EQ(p.item->price, p.price);
        EXPECT_EQ(p.item->ico, p.ico);
        EXPECT_EQ(p.item->desc, "");
    }
    // Index 4 is the last of the five packs.
    EXPECT_EQ(GameCatalogue::coinPacks()[4].amount, 29000);
    EXPECT_EQ(GameCatalogue::coinPacks()[4].price, 150);
    EXPECT_EQ(GameCatalogue::diamondPacks()[4].amount, 520);
    EXPECT_EQ(GameCatalogue::diamondPacks()[0].price, 30);
}

TEST(Catalogue, GearBonusesAreAddedInBodyTechSpeedShootOrder) {
    const GameCatalogue::Bonus nine = GameCatalogue::maskBonus("09");
    EXPECT_EQ((std::vector<int>{nine.body, nine.tech, nine.speed, nine.shoot}), (std::vector<int>{40, 0, 0, 40}));
    const GameCatalogue::Bonus three = GameCatalogue::ballBonus("03");
    EXPECT_EQ((std::vector<int>{three.body, three.tech, three.speed, three.shoot}), (std::vector<int>{0, 50, 50, 0}));
    // Ids must match as a whole. "08" falls in the gap between masks 07 and 09, "0" is only the
    // start of "00", and "100" only begins like "10". An unknown id gives a zero bonus instead of
    // an error.
    for (const char* unknown : {"", "08", "0", "100", "zz"}) {
        EXPECT_EQ(GameCatalogue::maskBonus(unknown).body, 0) << unknown;
        EXPECT_FALSE(GameCatalogue::isMask(unknown)) << unknown;
        EXPECT_EQ(GameCatalogue::ballBonus(unknown).shoot, 0) << unknown;
    }
    EXPECT_TRUE(GameCatalogue::isMask("00"));
    EXPECT_FALSE(GameCatalogue::isBall("00"));
}

TEST(Catalogue, HeadsAndTheirPictures) {
    struct Head {
        std::string id, path;
    };
    for (const Head& h : std::vector<Head>{{"01", "ui/team/mask/default.png"},
                                           {"03", "ui/team/mask/te.png"},
                                           {"04", "ui/team/mask/virgin.png"},
                                           {"05", "ui/team/mask/rabbit.png"},
                                           {"08", "ui/team/mask/miao.png"},
                                           {"13", "ui/team/mask/1.png"},
                                           {"00", ""},
                                           {"06", ""},
                                           {"", ""}})
        EXPECT_EQ(GameDataMgr::getMaskIcoPathById(h.id), h.path) << h.id;
    // Head "06" has no picture of its own, so the path is found in two steps: 06 leads to 05, and
    // 05 to the rabbit picture. A head without a relation gives an empty id.
    EXPECT_EQ(GameDataMgr::getRelatedMaskId("06"), "05");
    EXPECT_EQ(GameDataMgr::getMaskIcoPathById(GameDataMgr::getRelatedMaskId("06")), "ui/team/mask/rabbit.png");
    EXPECT_EQ(GameDataMgr::getRelatedMaskId("02"), "");
}

TEST(Catalogue, ActTypesNameTheirPicturesAndTitles) {
    struct Act {
        int type;
        std::string title, name, ico;
    };
    // The title ids do not follow the type numbers: 4 and 5 take LS_026 and LS_027, while 6 and 7
    // take LS_024 and LS_025. Types 0, 10 and -1 lie just outside the range and must give empty
    // texts.
    const std::vector<Act> table = {
        {1, "LS_021", "ui/mission/act_t2.png", "ui/mission/act0.png"},
        {2, "LS_022", "ui/mission/act_t8.png", "ui/mission/act1.png"},
        {3, "LS_023", "ui/mission/act_t5.png", "ui/mission/act0.png"},
        {4, "LS_026", "ui/mission/act_t1.png", "ui/mission/act2.png"},
        {5, "LS_027", "ui/mission/act_t1.png", "ui/mission/act2.png"},
        {6, "LS_024", "ui/mission/act_t0.png", "ui/mission/act2.png"},
        {7, "LS_025", "ui/mission/act_t0.png", "ui/mission/act2.png"},
        {8, "", "ui/mission/act_t0.png", "ui/mission/act2.png"},
        {9, "", "ui/mission/act_t0.png", "ui/mission/act2.png"},
        {0, "", "", ""},
        {10, "", "", ""},
        {-1, "", "", ""},
    };
    for (const Act& a : table) {
        const GameCatalogue::ActTypeRow* row = GameCatalogue::actType(a.type);
        // A null row is read as an empty title, so types outside the table need no branch of their
        // own.
        EXPECT_EQ(row ? std::string(row->titleId) : std::string(), a.title) << a.type;
        EXPECT_EQ(GameDataMgr::getActNamePathWithType(a.type), a.name) << a.type;
        EXPECT_EQ(GameDataMgr::getActIcoPathWithType(a.type), a.ico) << a.type;
    }
}
