// The career over the real settings file: a first start, the ladder and cup look-ups, the stored
// records and their repair, acts and buffs, purchases and the request for the next match.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CareerTestUtil.h"
#include "data/store/JsonText.h"

namespace {

// The text ends in a newline, so every expected record string in these tests ends in one too.
std::string Text(const Json::Value& v) {
    return JsonText::writeCompact(v);
}

// A failed parse is recorded but does not stop the test, because the fatal form of the check
// cannot be used in a function that returns a value. The caller then goes on with whatever the
// value holds.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(JsonText::parse(text, v)) << text;
    return v;
}

// A "KEY5004" document: the given first-chapter stages (unlocked, stars, score), the rest as new.
std::string StageDocument(int version, const std::vector<std::tuple<bool, int, int>>& firstChapter) {
    // The layout is nested text: a list per level, each holding stages that are themselves written
    // out as JSON strings, and the whole document is returned as one string to be stored under its
    // key.
    Json::Value doc(Json::objectValue);
    doc["v"] = version;
    Json::Value dat(Json::arrayValue);
    for (int level = 1; level <= 5; ++level) {
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < 8; ++i) {
            Json::Value s(Json::objectValue);
            s["id"] = level * 100 + i;
            // Only the first level takes the given values, and only as far as the list reaches.
            // The other stages are written as locked with no stars and no score.
            const bool given = level == 1 && i < static_cast<int>(firstChapter.size());
            s["ul"] = given ? std::get<0>(firstChapter[i]) : false;
            s["st"] = given ? std::get<1>(firstChapter[i]) : 0;
            s["sc"] = given ? std::get<2>(firstChapter[i]) : 0;
            list.append(Text(s));
        }
        dat.append(list);
    }
    doc["dat"] = dat;
    return Text(doc);
}

std::vector<int> UnlockedIds(GameDataMgr& career) {
    std::vector<int> ids;
    for (auto& [level, list] : career.stages)
        for (const GameStage& s : list)
            if (s.isUnlocked())
                ids.push_back(s.id);
    return ids;
}

// Ids come out in the list's own order, not in the order they were stored or bought, so the
// expected lists follow the shop's order.
template <typename List> std::vector<std::string> Owned(const List& list) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        if (item.bought)
            ids.push_back(item.id);
    return ids;
}

using Ids = std::vector<std::string>;

} // namespace

TEST(Career, AFirstStartOpensTheFirstStagesOwnsTheFreeThingsAndSavesOnlyTheActDraw) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    EXPECT_EQ(c.getLevelsCount(), 5);
    EXPECT_EQ(UnlockedIds(c), (std::vector<int>{100}));
    for (const GameStage& s : c.getCupStages())
        EXPECT_EQ(s.getCupState(), s.id == 100 ? GameStage::cup_state_current : GameStage::cup_state_locked);
    EXPECT_EQ(Owned(c.shopBodies), (Ids{"01"}));
    EXPECT_EQ(Owned(c.shopMasks), (Ids{"00"}));
    EXPECT_EQ(Owned(c.shopBalls), (Ids{"01"}));
    EXPECT_TRUE(Owned(c.shopSkills).empty());
    for (const GameItem& item : c.gameItems)
        EXPECT_EQ(item.count, 0);
    ASSERT_NE(c.activeProfile, nullptr);
    EXPECT_EQ(c.activeProfile->bodyId, "01");
    EXPECT_EQ(c.profiles.size(), 5u);
    EXPECT_EQ(c.tourActState, 0);
    EXPECT_EQ(c.raceParams.mode, race_mode_none);
    EXPECT_EQ(c.matchResult.stars, 0);

    // Only the act draw is random, so only it has to be saved at once. The other records can be
    // built again the same way at the next start and are absent until something is saved.
    const Json::Value doc = disk.onDisk();
    EXPECT_TRUE(doc.isMember("KEY5007")) << "the fresh draw is on disk";
    for (const char* key : {"KEY5003", "KEY5004", "KEY5005", "KEY5008"})
        EXPECT_FALSE(doc.isMember(key)) << key;
    // Levels count from 1 in ids and calls, but these lists are indexed from 0.
    for (size_t level = 0; level < 5; ++level) {
        const std::vector<GameAct>& acts = c.levelActs[level];
        ASSERT_EQ(acts.size(), 2u);
        EXPECT_NE(acts[0].type, acts[1].type) << "level " << level + 1;
        EXPECT_FALSE(acts[0].unlocked || acts[1].unlocked);
        EXPECT_EQ(c.levelBuffs[level].type, act_none);
    }

    // A second start reads the draw back and writes nothing.
    const std::string first = disk.dir.read("settings.json");
    const int type = c.levelActs[3][1].type;
    GameDataMgr& again = disk.open(2);
    EXPECT_EQ(again.levelActs[3][1].type, type);
    EXPECT_EQ(disk.dir.read("settings.json"), first);
}

TEST(Career, TheLadderWalksFrom100To507InFortySteps) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    std::vector<int> walk;
    // The walk ends only when there is no next stage, so it covers both the steps inside a level
    // and the jumps between levels.
    for (GameStage* s = c.getStage(100); s; s = c.getNextStage(*s))
        walk.push_back(s->id);
    ASSERT_EQ(walk.size(), 40u);
    EXPECT_EQ(walk.front(), 100);
    EXPECT_EQ(walk[8], 200) << "after 107 comes the next level's first";
    EXPECT_EQ(walk.back(), 507);
    // Step 8 gives (8 / 8 + 1) * 100 + 0 = 200 and step 39 gives (39 / 8 + 1) * 100 + 7 = 507.
    for (size_t i = 0; i < walk.size(); ++i)
        EXPECT_EQ(walk[i], static_cast<int>(i / 8 + 1) * 100 + static_cast<int>(i % 8));

    // Stages that are not on the ladder have no next one.
    for (int id : {108, 99, 600, -100, 0}) {
        // A copy takes the odd id, so the real ladder is untouched and the look-up has only the id
        // to go by. 108 is one past a level's last stage, 99 is just below the first level and 600
        // just above the last.
        GameStage stray = *c.getStage(100);
        stray.id = id;
        EXPECT_EQ(c.getNextStage(stray), nullptr) << id;
        EXPECT_EQ(c.getStage(id), nullptr) << id;
    }
    EXPECT_TRUE(c.getStages(0).empty());
    EXPECT_TRUE(c.getStages(6).empty());
    EXPECT_EQ(c.getStages(3).size(), 8u);
}

TEST(Career, CupLookUpsCheckBothEnds) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    for (int id = 100; id <= 105; ++id)
        EXPECT_EQ(c.getNextCupStage(*c.getCupStage(id))->id, id + 1);
    // There are seven cup stages, 100 to 106, so the last one has no next.
    EXPECT_EQ(c.getNextCupStage(*c.getCupStage(106)), nullptr);
    // For the largest int, adding one before checking the range would overflow; the range has to
    // be checked first.
    for (int id : {99, 107, 0, -5, 2147483647}) {
        GameStage stray = c.getCupStages()[0];
        stray.id = id;
        EXPECT_EQ(c.getNextCupStage(stray), nullptr) << id;
    }
}

TEST(Career, FirstLockedAndLastUnlocked) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    EXPECT_EQ(c.getLastUnlockedStage()->id, 100);
    EXPECT_EQ(c.getFirstLockedStage()->id, 101);
    for (auto& [level, list] : c.stages)
        for (GameStage& s : list)
            s.setUnlocked(s.id <= 203);
    // 203 is the fourth stage of the second level, so the border between open and locked lies
    // inside a level and not at its edge.
    EXPECT_EQ(c.getLastUnlockedStage()->id, 203);
    EXPECT_EQ(c.getFirstLockedStage()->id, 204);
    for (auto& [level, list] : c.stages)
        for (GameStage& s : list)
            s.setUnlocked(true);
    EXPECT_EQ(c.getLastUnlockedStage()->id, 507);
    EXPECT_EQ(c.getFirstLockedStage(), nullptr);
    // With 100 locked and everything after it open there is no last unlocked stage. The answer is
    // the end of the unbroken open run that starts at 100, not the highest open id.
    c.getStage(100)->setUnlocked(false);
    EXPECT_EQ(c.getLastUnlockedStage(), nullptr);
}

TEST(Career, StageListsOfTheFirstVersionAreShiftedBackInTheFirstChapter) {
    using S = std::tuple<bool, int, int>; // unlocked, stars, score
    // When 102 was still locked the first chapter starts over: 100 is open without stars or score
    // and the rest is locked, even though 100 and 101 had results.
    struct Case {
        const char* what;
        // Only version 1 is shifted. Saves are written as version 2, so a career that has been
        // saved again is not shifted a second time.
        int version;
        std::vector<S> stored;   // stages 100..104 as stored
        std::vector<S> expected; // 100..104 after loading
    };
    // 100 keeps its record, 101 takes the one of 102, and 102 takes the one of 103. With 104 open,
    // 103 and 104 keep their own, so the old 103 then shows twice, as (3, 2) in the case with all
    // five open. With 104 locked, 103 ends locked as well.
    const std::vector<Case> cases = {
        {"100..103 open",
         1,
         {{true, 3, 5}, {true, 2, 4}, {true, 1, 3}, {true, 0, 0}, {false, 0, 0}},
         {{true, 3, 5}, {true, 1, 3}, {true, 0, 0}, {false, 0, 0}, {false, 0, 0}}},
        {"102 locked",
         1,
         {{true, 3, 5}, {true, 2, 4}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}},
         {{true, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}}},
        {"103 locked",
         1,
         {{true, 3, 5}, {true, 2, 4}, {true, 1, 3}, {false, 0, 0}, {false, 0, 0}},
         {{true, 3, 5}, {true, 1, 3}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}}},
        {"all five open",
         1,
         {{true, 3, 5}, {true, 2, 4}, {true, 1, 3}, {true, 3, 2}, {true, 2, 1}},
         {{true, 3, 5}, {true, 1, 3}, {true, 3, 2}, {true, 3, 2}, {true, 2, 1}}},
        {"version 2 is taken as it is",
         2,
         {{true, 3, 5}, {true, 2, 4}, {true, 1, 3}, {true, 0, 0}, {false, 0, 0}},
         {{true, 3, 5}, {true, 2, 4}, {true, 1, 3}, {true, 0, 0}, {false, 0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CareerOnDisk disk;
        Json::Value records(Json::objectValue);
        // The record goes in as a string holding JSON, which is how the settings keep every career
        // record.
        records["KEY5004"] = StageDocument(k.version, k.stored);
        GameDataMgr& c = disk.openWith(records);
        for (size_t i = 0; i < k.expected.size(); ++i) {
            const GameStage& s = c.getStages(1)[i];
            EXPECT_EQ(s.isUnlocked(), std::get<0>(k.expected[i])) << s.id;
            EXPECT_EQ(s.getStars(), std::get<1>(k.expected[i])) << s.id;
            EXPECT_EQ(s.score, std::get<2>(k.expected[i])) << s.id;
        }
    }
}

TEST(Career, OwnershipIsByWholeToken) {
    struct Case {
        const char* bodies;
        const char* masks;
        Ids ownedBodies, ownedMasks;
    };
    // "0105" matches neither 01 nor 05, and "5" and "13x" match nothing. Empty tokens are skipped,
    // and a last token needs no semicolon after it. Body 01 and mask 00 are owned whatever the
    // record says.
    const std::vector<Case> cases = {
        {"01;05;", "", {"01", "05"}, {"00"}},
        {"5;0;6", "1;0;13x;", {"01"}, {"00"}},
        {"0105;06", "13;;07;", {"01", "06"}, {"00", "07", "13"}},
        {";03", "07;09;10;11;12;13;", {"01", "03"}, {"00", "07", "09", "10", "11", "12", "13"}},
        {"", "", {"01"}, {"00"}},
    };
    for (const Case& k : cases) {
        CareerOnDisk disk;
        Json::Value bought(Json::objectValue);
        // Skills, balls and items are left out of the record, so this also loads one with members
        // missing.
        bought["v"] = 1;
        bought["bdy"] = k.bodies;
        bought["msk"] = k.masks;
        Json::Value records(Json::objectValue);
        records["KEY5005"] = Text(bought);
        GameDataMgr& c = disk.openWith(records);
        EXPECT_EQ(Owned(c.shopBodies), k.ownedBodies) << k.bodies;
        EXPECT_EQ(Owned(c.shopMasks), k.ownedMasks) << k.masks;
    }
}

TEST(Career, ActDrawsFollowTheTypeTable) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    std::set<int> seen;
    // With 800 draws over nine types, one that never turns up points to a draw that cannot produce
    // it.
    for (int i = 0; i < 400; ++i) {
        for (bool second : {false, true}) {
            GameAct act;
            // 7.5 is a value no draw sets, so finding it afterwards shows the value was left
            // alone. The act also starts unlocked, so a locked result has to come from the draw.
            act.value = 7.5f;
            act.unlocked = true;
            c.randAct(act, second);
            seen.insert(act.type);
            EXPECT_FALSE(act.unlocked);
            float expected = 7.5f; // types 3..5 keep the act's value
            // The second slot is worth twice the first: 2 against 1 for the lead goal and the
            // items, 0.2 against 0.1 for the attribute act.
            if (act.type == act_lead_goal || act.type >= act_item_01)
                expected = second ? 2.0f : 1.0f;
            else if (act.type == act_double_attr)
                expected = second ? 0.2f : 0.1f;
            EXPECT_EQ(act.value, expected) << "type " << act.type << (second ? " second" : " first");
        }
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Career, UsingAnActPaysItsItemOutAndRedrawsItLocked) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    // Level 2, first slot. The calls below take the level counted from 1 and the slot counted from
    // 0.
    GameAct& act = c.levelActs[1][0];
    act.type = act_item_03;
    act.value = 2.0f;
    act.unlocked = false;
    c.useGameAct(2, 0);
    EXPECT_EQ(act.type, act_item_03) << "a locked act is not used";
    EXPECT_EQ(c.getGameItem("03")->count, 0);

    c.unlockGameAct(2, 0);
    EXPECT_TRUE(act.unlocked);
    EXPECT_TRUE(disk.open().levelActs[1][0].unlocked) << "an unlock is saved at once";
    // After the reopening the career is fetched again, so the use below works on the one that was
    // loaded from disk.
    GameDataMgr& d = *disk.career;
    d.useGameAct(2, 0);
    EXPECT_EQ(d.getGameItem("03")->count, 2);
    EXPECT_FALSE(d.levelActs[1][0].unlocked);
    // Nothing asks for a save between the use and this reopening, so the use itself has to write
    // both the item count and the new locked act.
    GameDataMgr& reloaded = disk.open();
    EXPECT_EQ(reloaded.getGameItem("03")->count, 2) << "paid out on disk";
    EXPECT_FALSE(reloaded.levelActs[1][0].unlocked);

    // Counts stop at the cap; slots and levels outside the lists are ignored.
    GameItem& item = *reloaded.getGameItem("06");
    // 98 and the act's 2 would make 100; the count has to end at the cap.
    item.count = 98;
    GameAct& big = reloaded.levelActs[4][1];
    big = {act_item_06, 2.0f, true};
    reloaded.useGameAct(5, 1);
    EXPECT_EQ(item.count, GameItem::kMaxCount);
    // Levels go from 1 to 5 and slots from 0 to 1, so each pair is just outside one end. There is
    // no value to check: the calls only have to return without touching the lists.
    for (auto [level, slot] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {1, 2}, {1, -1}}) {
        reloaded.unlockGameAct(level, slot);
        reloaded.useGameAct(level, slot);
    }
}

TEST(Career, LevelBuffsTakeOnlyTheMatchTypes) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    c.setLevelBuff(3, act_fewer_opponents, 0.0f);
    EXPECT_EQ(c.levelBuffs[2].type, act_fewer_opponents);
    c.setLevelBuff(3, act_item_01, 1.0f);
    EXPECT_EQ(c.levelBuffs[2].type, act_fewer_opponents) << "item acts are no buff";
    // A level past the last one and a negative type are both ignored, and the buff set first
    // stays.
    c.setLevelBuff(9, act_lead_goal, 1.0f);
    c.setLevelBuff(3, -2, 1.0f);
    EXPECT_EQ(c.levelBuffs[2].type, act_fewer_opponents);
    // The buff has reached the settings in memory but not the file, so it would be lost if nothing
    // were saved later.
    EXPECT_TRUE(c.settings().isDirty()) << "a buff alone waits for the next save";
}

TEST(Career, EveryKindOfProgressSurvivesANewStartOverTheSameFile) {
    CareerOnDisk disk(3);
    {
        GameDataMgr& c = *disk.career;
        c.getStage(100)->setStars(3);
        c.getStage(101)->setUnlocked(true);
        c.getStage(101)->setStars(1);
        c.getStage(101)->score = 12;
        c.getStage(203)->setUnlocked(true);
        c.getCupStages()[0].setCupState(GameStage::cup_state_won);
        c.getCupStages()[1].setCupState(GameStage::cup_state_lost);
        c.getShopBody("06")->bought = true;
        c.getShopMask("12")->bought = true;
        c.getShopSkill("04")->bought = true;
        c.getShopBall("05")->bought = true;
        c.gameItems[1].count = 7;
        c.gameItems[3].count = 99;
        PlayerProfile& p = *c.getPlayerProfileByBodyId("06");
        // The upgrade draws from the career's random numbers, so its outcome is not written out
        // here; the profiles are compared with each other later.
        p.upgrade(c.rng());
        p.headId = "12";
        p.ballId = "05";
        p.props["03"] = 4;
        c.setActivePlayerProfileBodyId("06");
        c.levelActs[0][1] = {act_double_attr, 0.2f, true};
        c.levelBuffs[4] = {act_hero_03, 0.0f};
        c.tourActState = 4;
        // The first four calls only hand their records to the settings, and the last one writes
        // the file with all five in it. If the last one passed false as well, nothing would reach
        // the disk.
        c.syncStages(false);
        c.syncCupStages(false);
        c.syncBoughtItems(false);
        c.syncPlayerProfiles(false);
        c.syncActBuff(true);
    }
    // A second launch over the same file while the first one's data is still at hand.
    ASSERT_FALSE(disk.settings->isDirty());
    // The first career is kept as the expected side, so each kind of progress is compared with the
    // live values and not with a second list of numbers.
    GameDataMgr& b = *disk.career;
    // These settings are a separate object that reads the same directory, so what the new career
    // shows can only have come from the file. They are declared before the career that uses them
    // and so outlive it.
    GameSettings settings(TestEnvironment(disk.dir));
    GameDataMgr after(settings, 99);

    for (int level = 1; level <= 5; ++level)
        for (size_t i = 0; i < 8; ++i) {
            const GameStage &x = b.getStages(level)[i], &y = after.getStages(level)[i];
            EXPECT_EQ(std::tie(x.score, x.stars, x.unlocked), std::tie(y.score, y.stars, y.unlocked)) << x.id;
        }
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(b.getCupStages()[i].getCupState(), after.getCupStages()[i].getCupState()) << i;
    EXPECT_EQ(Owned(b.shopBodies), Owned(after.shopBodies));
    EXPECT_EQ(Owned(after.shopMasks), (Ids{"00", "12"}));
    EXPECT_EQ(Owned(after.shopSkills), (Ids{"04"}));
    EXPECT_EQ(Owned(after.shopBalls), (Ids{"01", "05"}));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(b.gameItems[i].count, after.gameItems[i].count) << i;
    ASSERT_EQ(after.activeProfile->bodyId, "06");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(b.profiles[i].toJson(), after.profiles[i].toJson()) << b.profiles[i].bodyId;
    EXPECT_EQ(after.activeProfile->props.at("03"), 4);
    for (size_t level = 0; level < 5; ++level) {
        for (size_t slot = 0; slot < 2; ++slot) {
            const GameAct &x = b.levelActs[level][slot], &y = after.levelActs[level][slot];
            EXPECT_EQ(std::tie(x.type, x.value, x.unlocked), std::tie(y.type, y.value, y.unlocked));
        }
        EXPECT_EQ(b.levelBuffs[level].type, after.levelBuffs[level].type);
    }
    // The comparison is exact on purpose: the float has to be written with enough digits to read
    // back as the same value.
    EXPECT_EQ(after.levelActs[0][1].value, 0.2f) << "0.2 reads back as 0.2";
    EXPECT_EQ(after.tourActState, 4);

    // Writing the loaded career again gives the same records, byte for byte.
    const Json::Value stored = disk.onDisk();
    after.syncStages(false);
    after.syncCupStages(false);
    after.syncBoughtItems(false);
    after.syncPlayerProfiles(false);
    after.syncActBuff(false);
    // Handing over records equal to the stored ones does not count as a change, so a career that
    // is loaded and synced again leaves nothing to write.
    EXPECT_FALSE(after.settings().isDirty());
    for (const char* key : {"KEY5003", "KEY5004", "KEY5005", "KEY5007", "KEY5008"})
        EXPECT_EQ(after.settings().getStringForKey(key), stored[key].asString()) << key;
}

TEST(Career, StoredRecordsSpellTheirMembersAsSavesDo) {
    CareerOnDisk disk;
    GameDataMgr& c = *disk.career;
    c.getShopBody("05")->bought = true;
    c.gameItems[2].count = 3;
    // Only the last of these three calls saves, so all three records have to be on disk after it.
    c.syncBoughtItems(false);
    c.syncCupStages(false);
    c.syncStages(true);
    // Members are in alphabetical order, ids are joined with a semicolon after each one, and an
    // empty shop list is an empty string. Items carry only a count and no id, so their position in
    // the list is what identifies them: the 3 belongs to the third.
    EXPECT_EQ(disk.recordOnDisk("KEY5005"),
              "{\"bal\":\"01;\",\"bdy\":\"01;05;\",\"itm\":[{\"cnt\":0},{\"cnt\":0},{\"cnt\":3},{\"cnt\":0}],"
              "\"msk\":\"00;\",\"skl\":\"\",\"v\":1}\n");
    const Json::Value cup = Parse(disk.recordOnDisk("KEY5008"));
    EXPECT_EQ(cup["v"].asInt(), 1);
    ASSERT_EQ(cup["dat"].size(), 7u);
    // Each stage is a string inside the list and not an object, with the same four members as a
    // ladder stage.
    EXPECT_EQ(cup["dat"][0].asString(), "{\"id\":100,\"sc\":0,\"st\":0,\"ul\":true}\n");
    EXPECT_EQ(cup["dat"][6].asString(), "{\"id\":106,\"sc\":0,\"st\":0,\"ul\":false}\n");
    const Json::Value ladder = Parse(disk.recordOnDisk("KEY5004"));
    EXPECT_EQ(ladder["v"].asInt(), 2);
    ASSERT_EQ(ladder["dat"].size(), 5u);
    // The fifth level's eighth stage, the last on the ladder.
    EXPECT_EQ(ladder["dat"][4][7].asString(), "{\"id\":507,\"sc\":0,\"st\":0,\"ul\":false}\n");
    const Json::Value acts = Parse(disk.recordOnDisk("KEY5007"));
    // Member names come back sorted, so this checks which members there are and not the order they
    // were added in.
    EXPECT_EQ(acts.getMemberNames(), (std::vector<std::string>{"acts", "buff", "tour", "v"}));
    EXPECT_EQ(acts["acts"][0][0].getMemberNames(), (std::vector<std::string>{"t", "u", "v"}));
    // The value keeps its decimal point even at zero, so it is stored as a real number and not as
    // an integer.
    EXPECT_EQ(Text(acts["buff"][2]), "{\"t\":0,\"v\":0.0}\n");
    c.syncPlayerProfiles(true);
    const Json::Value profiles = Parse(disk.recordOnDisk("KEY5003"));
    EXPECT_EQ(profiles["active"].asString(), "01");
    EXPECT_EQ(profiles["dat"].size(), 5u);
    // Profiles are stored as strings too, and in the career's own order, which is not by id: the
    // last of the five has body 03.
    EXPECT_EQ(Parse(profiles["dat"][4].asString())["bdid"].asString(), "03");
}
