// Stored career records are outside input. Hand-written damaged records, one file per fault, are
// seeds of the settings loader's fuzz target (fuzz/corpus/settings_loader/career-*: a mode byte
// "0", then a whole settings document as JSON text): none may crash the career, each keeps the
// catalogue's values where it does not read, and the career built over it saves and reloads to
// itself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CareerTestUtil.h"
#include "data/JsonText.h"

namespace {

// The trailing slash is needed, because ReadFixture appends "career-" and the name directly to
// this string. The first test lists the same directory, so a new career- file there is picked up
// without a change here.
const std::string kCorpus = std::string(KB_SOURCE_DIR) + "/fuzz/corpus/settings_loader/";

// Strips the mode byte and parses the rest. Failures are only EXPECTs, so after a missing or
// malformed file the caller still gets a document and carries on in a test already marked failed.
// A missing file reads as empty bytes, and the size test must come before substr(1), which throws
// on an empty string.
Json::Value ReadFixture(const std::string& name) {
    std::ifstream in(kCorpus + "career-" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    Json::Value doc;
    EXPECT_EQ(bytes.substr(0, 1), "0") << name << ": the loader's mode byte for plain JSON";
    EXPECT_TRUE(bytes.size() > 1 && JsonText::parse(bytes.substr(1), doc)) << name;
    return doc;
}

bool Finite(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= PlayerProfile::kMaxAttribute;
}

// What holds for any career, however damaged its records were.
void ExpectSane(GameDataMgr& c) {
    EXPECT_TRUE(c.getStage(100)->isUnlocked());
    for (auto& [level, list] : c.stages)
        for (const GameStage& s : list) {
            EXPECT_GE(s.getStars(), 0) << s.id;
            EXPECT_LE(s.getStars(), 3) << s.id;
            EXPECT_GE(s.score, 0) << s.id;
        }
    for (const GameStage& s : c.getCupStages()) {
        // Cup stages go down to -1 because a lost cup match is kept as -1 stars; ordinary stages
        // stop at 0.
        EXPECT_GE(s.getStars(), -1) << "cup " << s.id;
        EXPECT_LE(s.getStars(), 3) << "cup " << s.id;
    }
    // Head 00 and ball 01 are what a new profile wears, so they and body 01 must count as bought
    // whatever the record lists.
    EXPECT_TRUE(c.getShopBody("01")->bought);
    EXPECT_TRUE(c.getShopMask("00")->bought);
    EXPECT_TRUE(c.getShopBall("01")->bought);
    for (const GameItem& item : c.gameItems) {
        EXPECT_GE(item.count, 0);
        EXPECT_LE(item.count, GameItem::kMaxCount);
    }
    // A failed ASSERT leaves only this helper, not the calling test. It has to stand before the
    // next line, which dereferences the pointer.
    ASSERT_NE(c.activeProfile, nullptr);
    EXPECT_TRUE(c.getShopBody(c.activeProfile->bodyId)->bought);
    for (const PlayerProfile& p : c.profiles) {
        SCOPED_TRACE(p.bodyId);
        // The lower bound is the body's own starting level, not 1: a body 05 profile, for example,
        // must stay within 20 to 45.
        EXPECT_GE(p.level, GameCatalogue::profileStart(p.bodyId)->level);
        EXPECT_LE(p.level, p.maxLevel);
        EXPECT_TRUE(GameCatalogue::isMask(p.headId));
        EXPECT_TRUE(GameCatalogue::isBall(p.ballId));
        for (float v : {p.speed, p.tech, p.shoot, p.body, p.nextSpeed, p.nextTech, p.nextShoot, p.nextBody})
            EXPECT_TRUE(Finite(v)) << v;
    }
    for (const std::vector<GameAct>& level : c.levelActs)
        for (const GameAct& act : level) {
            EXPECT_GE(act.type, 1);
            EXPECT_LE(act.type, 9);
            EXPECT_TRUE(std::isfinite(act.value) && act.value >= 0.0f && act.value <= 99.0f) << act.value;
        }
    for (const AvailableGameAct& buff : c.levelBuffs) {
        EXPECT_GE(buff.type, 0);
        EXPECT_LE(buff.type, 5);
    }
    EXPECT_GE(c.tourActState, 0);
    EXPECT_LE(c.tourActState, 4);
    EXPECT_GE(c.getCupStageMaxScore(), 0);
    EXPECT_GE(c.getCupStageMaxLevel(), 0);
    EXPECT_LE(c.getCupStageMaxLevel(), 7);
}

// Writes the career out through its five sync calls. Only the last one passes true, and the first
// test reads the records from disk right after this returns, so by then all of them must have
// arrived there.
void SyncAll(GameDataMgr& c) {
    c.syncStages(false);
    c.syncCupStages(false);
    c.syncBoughtItems(false);
    c.syncPlayerProfiles(false);
    c.syncActBuff(true);
}

// The records compared between the two saves. A record missing from this list could change on
// reload without the test noticing.
const char* const kRecordKeys[] = {"KEY5003", "KEY5004", "KEY5005", "KEY5007", "KEY5008"};

} // namespace

// The comparison is between the first save and the second, not with the damaged input, since
// repairing a record may well change its text. What must hold is that a repaired career is stable:
// loading what it saved and saving again gives the same bytes.
TEST(DamagedRecords, NoneCrashesAndEachSavesAndReloadsToItself) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string file = entry.path().filename().string();
        // rfind with position 0 is a starts-with test. The 7 cut off next is the length of
        // "career-", which ReadFixture puts back.
        if (file.rfind("career-", 0) == 0)
            names.push_back(file.substr(7));
    }
    // Directory order is unspecified, so sorting keeps the order of the runs the same on every
    // machine.
    std::sort(names.begin(), names.end());
    // Without a minimum, an empty corpus directory would let the loop below pass without testing
    // anything.
    ASSERT_GE(names.size(), 25u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CareerOnDisk disk;
        GameDataMgr& c = disk.openWith(ReadFixture(name));
        ExpectSane(c);
        SyncAll(c);
        std::map<std::string, std::string> saved;
        for (const char* key : kRecordKeys)
            saved[key] = disk.recordOnDisk(key);
        GameDataMgr& again = disk.open(5);
        ExpectSane(again);
        SyncAll(again);
        for (const char* key : kRecordKeys)
            EXPECT_EQ(disk.recordOnDisk(key), saved[key]) << key;
    }
}

TEST(DamagedRecords, WhatDoesNotReadKeepsTheCatalogueValue) {
    struct Case {
        const char* file;
        std::function<void(GameDataMgr&)> check;
    };
    const std::vector<Case> cases = {
        {"profiles-absurd",
         [](GameDataMgr& c) {
             // These are the starting values of body 01, so every field of the absurd record must
             // have been refused one by one.
             const PlayerProfile& p = c.profiles[0];
             EXPECT_EQ(p.level, 1);
             EXPECT_EQ(p.speed, 5.0f);
             EXPECT_EQ(p.tech, 13.0f);
             EXPECT_EQ(p.shoot, 15.0f) << "a number written as text";
             EXPECT_EQ(p.body, 10.0f);
             EXPECT_EQ(p.headId, "00");
             EXPECT_EQ(p.ballId, "01");
             EXPECT_TRUE(p.props.empty());
         }},
        {"profiles-active-not-owned", [](GameDataMgr& c) { EXPECT_EQ(c.activeProfile->bodyId, "01"); }},
        {"profiles-other-body",
         [](GameDataMgr& c) {
             EXPECT_EQ(c.profiles[0].level, 1) << "a record of body 03 is not body 01's";
             EXPECT_EQ(c.profiles[0].headId, "00");
         }},
        {"profiles-too-many",
         [](GameDataMgr& c) {
             // Body 01 still takes level 2 from its record, while the surplus entries must not
             // spill over into the other bodies, which stay at their starting levels.
             for (const PlayerProfile& p : c.profiles)
                 EXPECT_EQ(p.level, p.bodyId == "01" ? 2 : GameCatalogue::profileStart(p.bodyId)->level) << p.bodyId;
         }},
        {"stages-first-locked", [](GameDataMgr& c) { EXPECT_TRUE(c.getStage(100)->isUnlocked()); }},
        {"stages-out-of-range",
         [](GameDataMgr& c) {
             // Fields are judged singly: the score and stars are refused and stay 0, yet the
             // unlocking is still taken.
             for (auto& [level, list] : c.stages)
                 for (const GameStage& s : list) {
                     EXPECT_EQ(s.getStars(), 0) << s.id;
                     EXPECT_EQ(s.score, 0) << s.id;
                     EXPECT_TRUE(s.isUnlocked()) << s.id;
                 }
         }},
        {"stages-too-many",
         [](GameDataMgr& c) {
             EXPECT_EQ(c.getLevelsCount(), 5);
             // Stage ids are the level times 100 plus the index, so 507 is index 7 of level 5.
             EXPECT_EQ(c.getStage(507)->getStars(), 3) << "read as far as the ladder goes";
         }},
        {"stages-v1-short",
         [](GameDataMgr& c) {
             EXPECT_TRUE(c.getStage(100)->isUnlocked());
             EXPECT_FALSE(c.getStage(101)->isUnlocked());
         }},
        {"stages-version-text",
         [](GameDataMgr& c) {
             EXPECT_EQ(c.getStage(101)->getStars(), 2) << "\"1\" is no version 1: nothing is shifted";
             EXPECT_EQ(c.getStage(102)->getStars(), 3);
         }},
        {"bought-items-bad",
         [](GameDataMgr& c) {
             for (const GameItem& item : c.gameItems)
                 EXPECT_EQ(item.count, 0) << item.id;
         }},
        {"bought-run-together",
         [](GameDataMgr& c) {
             // An id counts only when it matches exactly, and one bad entry does not spoil the
             // good ones in the same record.
             EXPECT_FALSE(c.getShopBody("05")->bought);
             EXPECT_FALSE(c.getShopBody("06")->bought);
             EXPECT_FALSE(c.getShopMask("07")->bought);
             EXPECT_FALSE(c.getShopMask("09")->bought);
             EXPECT_TRUE(c.getShopMask("10")->bought);
             EXPECT_FALSE(c.getShopSkill("01")->bought) << "\"01 \" is not \"01\"";
             EXPECT_TRUE(c.getShopSkill("02")->bought);
         }},
        {"acts-absurd",
         [](GameDataMgr& c) {
             EXPECT_EQ(c.tourActState, 0);
             EXPECT_EQ(c.levelActs[1][1].type, act_item_06);
             EXPECT_EQ(c.levelActs[0][1].unlocked, true);
             EXPECT_EQ(c.levelActs[0][0].unlocked, false) << "1 is not a bool";
             EXPECT_EQ(c.levelBuffs[0].type, act_none);
             EXPECT_EQ(c.levelBuffs[2].type, act_hero_03);
         }},
        {"cup-types",
         [](GameDataMgr& c) {
             EXPECT_EQ(c.getCupStages()[0].getCupState(), GameStage::cup_state_current);
             EXPECT_EQ(c.getCupStages()[4].getCupState(), GameStage::cup_state_locked);
         }},
        {"cup-absurd",
         [](GameDataMgr& c) {
             for (const GameStage& s : c.getCupStages())
                 EXPECT_EQ(s.score, 0) << s.id;
             // A cup stage with 0 stars that is not unlocked reads as locked. This shows that "ul"
             // was taken although the score beside it was refused.
             EXPECT_EQ(c.getCupStages()[0].getCupState(), GameStage::cup_state_locked) << "\"ul\" false reads";
             EXPECT_EQ(c.getCupStageMaxScore(), 0);
             EXPECT_EQ(c.getCupStageMaxLevel(), 7);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        // A new disk for each case keeps one fixture's records from reaching the next.
        CareerOnDisk disk;
        k.check(disk.openWith(ReadFixture(k.file)));
    }
}

// Opening alone must not replace the cut-off text nor leave a change waiting to be written, or the
// next save would destroy what the player might still recover.
TEST(DamagedRecords, AnUnreadableActRecordKeepsTheFreshDrawWithoutSavingIt) {
    CareerOnDisk disk;
    disk.openWith(ReadFixture("acts-unparsable"));
    EXPECT_EQ(disk.recordOnDisk("KEY5007"), "{\"v\":1,\"tour\":") << "left for the player to recover";
    EXPECT_FALSE(disk.settings->isDirty());
}
