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
#include "data/store/JsonText.h"

namespace {

// Feeds damaged settings documents to a career in a temporary directory and checks what it makes
// of them. The usual path is to load a seed, open a career over it, check the rules that hold for
// any career, write its records out, and then open the same file again to compare. A table of
// cases pins the values expected from single seeds, while the last two tests build their documents
// in code. Opening a career again destroys the one before, so references into the old one must not
// be used afterwards.
const std::string kCorpus = std::string(KB_SOURCE_DIR) + "/fuzz/corpus/settings_loader/";

// Strips the mode byte and parses the rest. Failures here are not fatal: the caller still gets a
// document, and the failed expectation marks the test.
Json::Value ReadFixture(const std::string& name) {
    std::ifstream in(kCorpus + "career-" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    Json::Value doc;
    EXPECT_EQ(bytes.substr(0, 1), "0") << name << ": the loader's mode byte for plain JSON";
    // The size check comes first because substr(1) throws on an empty string, which is what a file
    // that cannot be opened gives.
    EXPECT_TRUE(bytes.size() > 1 && JsonText::parse(bytes.substr(1), doc)) << name;
    return doc;
}

// Checks the range as well: from 0 to kMaxAttribute, both ends included.
bool Finite(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= PlayerProfile::kMaxAttribute;
}

// What holds for any career, however damaged its records were.
void ExpectSane(GameDataMgr& c) {
    // The first stage must be open whatever its record says, or the ladder could not be started.
    EXPECT_TRUE(c.getStage(100)->isUnlocked());
    for (auto& [level, list] : c.stages)
        for (const GameStage& s : list) {
            EXPECT_GE(s.getStars(), 0) << s.id;
            EXPECT_LE(s.getStars(), 3) << s.id;
            EXPECT_GE(s.score, 0) << s.id;
        }
    for (const GameStage& s : c.getCupStages()) {
        // Cup stages may hold -1 here, whereas ladder stages start at 0.
        EXPECT_GE(s.getStars(), -1) << "cup " << s.id;
        EXPECT_LE(s.getStars(), 3) << "cup " << s.id;
    }
    // The free body, mask and ball stay owned even when the record of bought things is damaged.
    EXPECT_TRUE(c.getShopBody("01")->bought);
    EXPECT_TRUE(c.getShopMask("00")->bought);
    EXPECT_TRUE(c.getShopBall("01")->bought);
    for (const GameItem& item : c.gameItems) {
        EXPECT_GE(item.count, 0);
        EXPECT_LE(item.count, GameItem::kMaxCount);
    }
    // A fatal failure leaves only this helper, not the test that called it. It is needed because
    // the following lines dereference the pointer.
    ASSERT_NE(c.activeProfile, nullptr);
    // A stored active body that is not owned must not stay active.
    EXPECT_TRUE(c.getShopBody(c.activeProfile->bodyId)->bought);
    for (const PlayerProfile& p : c.profiles) {
        SCOPED_TRACE(p.bodyId);
        // A body's level never falls below its own start in the catalogue, which need not be 1.
        EXPECT_GE(p.level, GameCatalogue::profileStart(p.bodyId)->level);
        EXPECT_LE(p.level, p.maxLevel);
        EXPECT_TRUE(GameCatalogue::isMask(p.headId));
        EXPECT_TRUE(GameCatalogue::isBall(p.ballId));
        for (float v : {p.speed, p.tech, p.shoot, p.body, p.nextSpeed, p.nextTech, p.nextShoot, p.nextBody})
            EXPECT_TRUE(Finite(v)) << v;
    }
    for (const std::vector<GameAct>& level : c.levelActs)
        for (const GameAct& act : level) {
            // The same range, 1 to 9, for which the catalogue has act pictures. Buffs below may
            // also be 0.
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
    // 7 is the number of cup stages.
    EXPECT_LE(c.getCupStageMaxLevel(), 7);
}

// Writes out all five records. The tests read the file straight after this, so the last call, the
// one that passes true, must stay last.
void SyncAll(GameDataMgr& c) {
    c.syncStages(false);
    c.syncCupStages(false);
    c.syncBoughtItems(false);
    c.syncPlayerProfiles(false);
    c.syncActBuff(true);
}

// The round trip and the kept-aside test both walk this list. A further career record belongs here
// and needs its call in SyncAll too.
const char* const kRecordKeys[] = {"KEY5003", "KEY5004", "KEY5005", "KEY5007", "KEY5008"};

} // namespace

// The comparison is between two saves by the career, not with the damaged seed: the first save may
// repair the record, but the second must then change nothing.
TEST(DamagedRecords, NoneCrashesAndEachSavesAndReloadsToItself) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string file = entry.path().filename().string();
        // A starts-with test. The 7 dropped characters are "career-", which ReadFixture puts back
        // in front of the name.
        if (file.rfind("career-", 0) == 0)
            names.push_back(file.substr(7));
    }
    // Directory iteration has no fixed order, so sorting keeps runs and their output alike.
    std::sort(names.begin(), names.end());
    // Without a lower bound, an empty or moved directory would let the loop pass having tested
    // nothing.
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
        // The seed differs from the first launch's 1, so a career that drew afresh instead of
        // reading its record would be likely to save something else.
        GameDataMgr& again = disk.open(5);
        ExpectSane(again);
        SyncAll(again);
        for (const char* key : kRecordKeys)
            EXPECT_EQ(disk.recordOnDisk(key), saved[key]) << key;
    }
}

// Damage is judged value by value: one bad field falls back to the catalogue while its neighbours
// are still taken.
TEST(DamagedRecords, WhatDoesNotReadKeepsTheCatalogueValue) {
    struct Case {
        const char* file;
        std::function<void(GameDataMgr&)> check;
    };
    const std::vector<Case> cases = {
        {"profiles-absurd",
         [](GameDataMgr& c) {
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
             // Only body 01 takes a level from the record; the others stay at their start.
             for (const PlayerProfile& p : c.profiles)
                 EXPECT_EQ(p.level, p.bodyId == "01" ? 2 : GameCatalogue::profileStart(p.bodyId)->level) << p.bodyId;
         }},
        {"stages-first-locked", [](GameDataMgr& c) { EXPECT_TRUE(c.getStage(100)->isUnlocked()); }},
        {"stages-out-of-range",
         [](GameDataMgr& c) {
             // Stars and scores fall back to 0, yet every stage is open. The catalogue opens only
             // stage 100, so the rest of each entry was still read.
             for (auto& [level, list] : c.stages)
                 for (const GameStage& s : list) {
                     EXPECT_EQ(s.getStars(), 0) << s.id;
                     EXPECT_EQ(s.score, 0) << s.id;
                     EXPECT_TRUE(s.isUnlocked()) << s.id;
                 }
         }},
        {"stages-too-many",
         [](GameDataMgr& c) {
             // Surplus entries add no levels, and the last stage, 507, still gets its 3 stars.
             EXPECT_EQ(c.getLevelsCount(), 5);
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
             // One bad entry does not lose the rest of its list: mask "10" and skill "02" still
             // count as bought.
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
             // Unlike ladder stage 100, the first cup stage can be locked by its record.
             EXPECT_EQ(c.getCupStages()[0].getCupState(), GameStage::cup_state_locked) << "\"ul\" false reads";
             EXPECT_EQ(c.getCupStageMaxScore(), 0);
             // The best score falls to 0 while the highest level ends at its top value, 7.
             EXPECT_EQ(c.getCupStageMaxLevel(), 7);
         }},
    };
    // Each case gets its own directory, so no copy or save from one seed reaches the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        CareerOnDisk disk;
        k.check(disk.openWith(ReadFixture(k.file)));
    }
}

// The career plays on with a draw held in memory only. The stored text must be unchanged and the
// settings not marked dirty, or a later save could replace it.
TEST(DamagedRecords, AnUnreadableActRecordKeepsTheFreshDrawWithoutSavingIt) {
    CareerOnDisk disk;
    disk.openWith(ReadFixture("acts-unparsable"));
    EXPECT_EQ(disk.recordOnDisk("KEY5007"), "{\"v\":1,\"tour\":") << "left for the player to recover";
    EXPECT_FALSE(disk.settings->isDirty());
}

// A record that is there but cannot be read (another JSON type, or text that is no object) is kept
// beside the file before anything of the career can write over it: as a settings document of its
// own that holds just that key, numbered on like damaged files (once per record). The launch itself
// writes nothing over it; the player's next change of that kind does, and the copy stays.
TEST(DamagedRecords, AnUnreadableRecordOfAnyTypeIsKeptBesideTheFile) {
    struct Value {
        const char* name;
        Json::Value stored;
    };
    // Career records are stored as JSON text inside a string, so even an object with plausible
    // fields is unreadable. It must not be empty, since an empty object counts as no record at
    // all.
    Json::Value object(Json::objectValue);
    object["tour"] = 4;
    object["acts"] = Json::Value(Json::arrayValue);
    Json::Value array(Json::arrayValue);
    array.append("{\"v\":1}\n");
    const Value values[] = {
        {"an object", object},
        {"an array", array},
        {"a number", Json::Value(4.5)},
        {"a bool", Json::Value(true)},
        {"text that is no JSON", Json::Value("{\"v\":1,\"tour\":")},
        {"text of an array", Json::Value("[1,2]\n")},
    };
    for (const char* key : kRecordKeys)
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(key) + ": " + v.name);
            CareerOnDisk disk;
            Json::Value doc(Json::objectValue);
            // Two unrelated settings go along to show that only the damaged record is copied aside
            // and that the others survive.
            doc["KEY5001"] = "dev-A";
            doc["KEY4000"] = 250.0;
            doc[key] = v.stored;
            GameDataMgr& c = disk.openWith(doc);
            ExpectSane(c);
            // For KEY5003 this gives settings.KEY5003.bad; a second, different record would go to
            // settings.KEY5003.bad.1.
            const std::string aside = std::string("settings.") + key + ".bad";
            ASSERT_TRUE(disk.dir.exists(aside));
            Json::Value kept;
            ASSERT_TRUE(JsonConfigMan::decodeDocument(disk.dir.read(aside), BuildSettings::settingsKey(), kept));
            EXPECT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[key], v.stored) << "the record as it was";
            EXPECT_EQ(disk.onDisk()[key], v.stored) << "the launch writes nothing over it";

            // The next change of that kind writes the career's record; the copy stays, and a second
            // damaged launch is numbered on.
            c.syncStages(false), c.syncCupStages(false), c.syncBoughtItems(false), c.syncPlayerProfiles(false);
            c.syncActBuff(true);
            // A string shows that the career has now written its own record over the damaged one.
            EXPECT_TRUE(disk.onDisk()[key].isString());
            EXPECT_NE(disk.onDisk()[key], v.stored);
            // The same record again is kept once; another one is numbered on, the first copy untouched.
            const std::string first = disk.dir.read(aside);
            // Puts the damaged document back in the same directory, where the first copy still
            // lies, so the launch meets a record it has already kept.
            disk.openWith(doc);
            EXPECT_FALSE(disk.dir.exists(aside + ".1"));
            Json::Value other = doc;
            other[key] = Json::Value("not a record either");
            disk.openWith(other);
            EXPECT_TRUE(disk.dir.exists(aside + ".1"));
            EXPECT_TRUE(disk.dir.read(aside) == first);
            EXPECT_EQ(disk.onDisk()["KEY4000"].asDouble(), 250.0);
        }
    // Absent, empty or null records are a first start: nothing to keep.
    for (const Json::Value& none : {Json::Value(""), Json::Value(Json::nullValue), Json::Value(Json::objectValue)}) {
        CareerOnDisk disk;
        Json::Value doc(Json::objectValue);
        // The act record suits this check because a first start draws acts and saves them, so a
        // string must appear in place of the empty value.
        doc["KEY5007"] = none;
        disk.openWith(doc);
        EXPECT_FALSE(disk.dir.exists("settings.KEY5007.bad"));
        EXPECT_TRUE(disk.onDisk()["KEY5007"].isString()) << "a first start saves its draw";
    }
}

// Profiles go to the body their "bdid" names, in whatever order they are stored; only a text
// without an id is placed by position, and only on a profile no named text took.
TEST(DamagedRecords, ProfilesAreMatchedByTheirBodyIdWhateverTheirOrder) {
    CareerOnDisk disk;
    GameDataMgr& fresh = disk.open();
    std::vector<std::string> texts;
    for (PlayerProfile& p : fresh.profiles) {
        PlayerProfile copy = p;
        // Body 01 gets level 10 and head "07", the others their start level plus 1 and head "00",
        // so a profile placed on the wrong body shows.
        copy.level = copy.bodyId == "01" ? 10 : copy.level + 1;
        copy.headId = copy.bodyId == "01" ? "07" : "00";
        texts.push_back(copy.toJson());
    }
    // The ids are copied now because the next openWith destroys the career that fresh refers to.
    const std::vector<std::string> order = {fresh.profiles[0].bodyId, fresh.profiles[1].bodyId,
                                            fresh.profiles[2].bodyId, fresh.profiles[3].bodyId,
                                            fresh.profiles[4].bodyId};
    Json::Value profiles(Json::objectValue);
    profiles["v"] = 1;
    profiles["active"] = "01";
    profiles["dat"] = Json::Value(Json::arrayValue);
    // Each element is itself JSON text, so the record is text within text.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) // the other way round
        profiles["dat"].append(*it);
    Json::Value doc(Json::objectValue);
    doc["KEY5001"] = "dev-A";
    doc["KEY5003"] = JsonText::writeCompact(profiles);
    // The first launch reads the reversed record and saves it in the career's own order; the
    // second reads that save and must reach the same values.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "stored the other way round" : "after the career's own save");
        GameDataMgr& c = launch == 0 ? disk.openWith(doc) : disk.open();
        for (const PlayerProfile& p : c.profiles) {
            SCOPED_TRACE(p.bodyId);
            const int start = GameCatalogue::profileStart(p.bodyId)->level;
            EXPECT_EQ(p.level, p.bodyId == "01" ? 10 : start + 1);
            EXPECT_EQ(p.headId, p.bodyId == "01" ? "07" : "00");
        }
        // Has to reach the disk before the next pass, which opens the file as it stands.
        c.syncPlayerProfiles(true);
    }
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(disk.career->profiles[i].bodyId, order[i]) << "the career's own order is kept";

    // A text without an id takes its position unless a named text took that profile; a text that
    // names a body twice, or none of the catalogue, is not taken.
    Json::Value unnamed;
    ASSERT_TRUE(JsonText::parse(texts[1], unnamed));
    unnamed.removeMember("bdid");
    unnamed["lvl"] = 33;
    Json::Value stranger;
    ASSERT_TRUE(JsonText::parse(texts[2], stranger));
    // "02" is not a body in the catalogue, so this text names nobody.
    stranger["bdid"] = "02";
    profiles["dat"] = Json::Value(Json::arrayValue);
    profiles["dat"].append(texts[0]);                        // 01 by name
    profiles["dat"].append(JsonText::writeCompact(unnamed)); // position 1: the second body
    profiles["dat"].append(JsonText::writeCompact(stranger));
    profiles["dat"].append(texts[0]); // 01 again: already taken
    doc["KEY5003"] = JsonText::writeCompact(profiles);
    GameDataMgr& c = disk.openWith(doc);
    EXPECT_EQ(c.profiles[0].level, 10);
    EXPECT_EQ(c.profiles[1].level, 33);
    // The stranger sits at position 2 but carries an id, so it is not placed by position and the
    // third profile keeps its start level.
    EXPECT_EQ(c.profiles[2].level, GameCatalogue::profileStart(c.profiles[2].bodyId)->level);
}
