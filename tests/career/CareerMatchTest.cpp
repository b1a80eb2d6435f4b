// Career matches headless: the player's save read without being touched, the stage, footballer
// and buff of a match as the game would set them up, and the errors for what the career lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "career/CareerMatch.h"
#include "career/HeadlessCareer.h"
#include "data/GameDataMgr.h"
#include "data/store/GameSettings.h"
#include "harness/TempDir.h"
#include "match/MatchSession.h"
#include "simulation/TutorialSteps.h"

namespace {

// Points the settings at the test's own temporary directory and answers the device id and version
// with fixed strings, so the save doesn't depend on the machine.
SettingsEnvironment Environment(const TempDir& dir) {
    SettingsEnvironment env;
    env.writableDir = dir.dir();
    env.deviceId = [] { return std::string("test-device"); };
    env.appVersion = "9.9.9";
    return env;
}

// A player's save: body 05 bought, fielded and upgraded twice with mask 10; level 2 holds the
// fewer-opponents buff.
void WriteSave(const TempDir& dir) {
    // The settings are declared before the career built on them, so they are destroyed after it.
    GameSettings settings(Environment(dir));
    GameDataMgr career(settings, 4);
    career.getShopBody("05")->bought = true;
    career.getShopMask("10")->bought = true;
    career.syncBoughtItems(false);
    // ASSERT_TRUE returns from the current function only, and needs that function to be void. If
    // one fails here, WriteSave stops early but the calling test carries on with a partial save.
    ASSERT_TRUE(career.fieldBody("05"));
    ASSERT_TRUE(career.equipMask("10"));
    PlayerProfile& p = *career.activeProfile;
    p.upgrade(career.rng());
    p.upgrade(career.rng());
    career.syncPlayerProfiles(false);
    // Levels are numbered from 1 here, while levelBuffs is indexed from 0: level 2 is read back
    // below as levelBuffs[1].
    career.setLevelBuff(2, act_fewer_opponents, 0.0f);
    career.syncActBuff(true);
}

// Names only, without descending into subdirectories. directory_iterator gives no fixed order, so
// the names are sorted to let two listings be compared directly.
std::vector<std::string> Files(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.dir()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(HeadlessCareer, ReadsThePlayersSaveAndNeverWritesIt) {
    SetLogSink(nullptr);
    TempDir dir;
    WriteSave(dir);
    // Taken before the career is opened, so the comparison at the end covers opening, preparing
    // and playing.
    const std::string before = dir.read("settings.json");
    const std::vector<std::string> files = Files(dir);

    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open(dir.dir(), error)) << error;
    GameDataMgr& career = headless.career();
    ASSERT_EQ(career.activeProfile->bodyId, "05");
    EXPECT_EQ(career.activeProfile->level, 22);
    EXPECT_EQ(career.levelBuffs[1].type, act_fewer_opponents);

    GameParam game;
    // Only the stage is set. The footballer and the buff therefore come from the save: body 05
    // with mask 10, and the buff stored for level 2.
    CareerMatchRequest request;
    request.stageId = 204;
    ASSERT_TRUE(PrepareCareerMatch(career, request, 7, game, error)) << error;
    EXPECT_EQ(game.blue_field_players, 2) << "the level's buff applies, as in the game";
    EXPECT_FLOAT_EQ(game.red.speed, career.activeProfile->getSpeed());
    // The check above would pass even if getSpeed() returned the bare field; this one pins the 70
    // added on top of it.
    EXPECT_FLOAT_EQ(game.red.speed, career.activeProfile->speed + 70.0f);
    EXPECT_EQ(game.red.body_id, "05");
    EXPECT_EQ(game.red.head_id, "10");
    EXPECT_EQ(game.match_time, 120);
    EXPECT_EQ(career.levelBuffs[1].type, act_fewer_opponents) << "a headless match uses nothing up";
    EXPECT_EQ(career.raceParams.mode, race_mode_none);

    // Play one to the end; the file stays as it was, byte for byte, and nothing is added beside it.
    MatchSession session(game, 7, true);
    session.Run();
    EXPECT_EQ(dir.read("settings.json"), before);
    EXPECT_EQ(Files(dir), files);
}

// One HeadlessCareer is opened several times, and each successful open replaces the career held
// before: body 01 from the fresh start gives way to 05 once the twin is read.
TEST(HeadlessCareer, NoSaveIsAFreshCareerAndADamagedOneIsRefused) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    EXPECT_EQ(headless.career().activeProfile->bodyId, "01");
    EXPECT_EQ(headless.career().activeProfile->level, 1);

    TempDir empty;
    ASSERT_TRUE(headless.open(empty.dir(), error)) << "a directory without a save";
    EXPECT_TRUE(Files(empty).empty()) << "and nothing written into it";

    TempDir twin;
    WriteSave(twin);
    std::filesystem::rename(twin.file("settings.json"), twin.file("settings.temp"));
    // Cuts the last character, the slash that dir() ends with, so open() has to join directory and
    // file name correctly itself.
    ASSERT_TRUE(headless.open(twin.dir().substr(0, twin.dir().size() - 1), error)) << "no trailing slash";
    EXPECT_EQ(headless.career().activeProfile->bodyId, "05") << "a lone twin is the save";

    TempDir bad;
    bad.write("settings.json", "not enciphered settings");
    EXPECT_FALSE(headless.open(bad.dir(), error));
    // Searches anywhere in the message, so other text may stand before or after this part.
    EXPECT_NE(error.find("settings.json is not a settings file"), std::string::npos) << error;
    EXPECT_EQ(bad.read("settings.json"), "not enciphered settings") << "left as it was";
}

// Each row is a request against the same fresh career. An empty expected error means the request
// must be accepted.
TEST(CareerMatch, WhatTheCareerDoesNotHaveIsRefusedInOneLine) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    struct Case {
        int mode, stage;
        const char* body;
        int buff; // -1: none given
        const char* error;
    };
    // The rows sit on the edges: cup stage 106 is accepted and 107 refused; a buff is refused on
    // mission stage 101 because "above 101" is strict, and on cup stage 102 because of the mode.
    // Asking for race_buff_none is accepted even on stage 100.
    const std::vector<Case> cases = {
        {race_mode_mission, 108, nullptr, -1, "--stage: no mission stage 108"},
        {race_mode_mission, 99, nullptr, -1, "--stage: no mission stage 99"},
        {race_mode_mission, 600, nullptr, -1, "--stage: no mission stage 600"},
        {race_mode_cup, 107, nullptr, -1, "--cup: no cup stage 107 (100..106)"},
        {race_mode_cup, 200, nullptr, -1, "--cup: no cup stage 200"},
        {race_mode_mission, 200, "02", -1, "--profile: no footballer '02'"},
        {race_mode_mission, 200, "", -1, "--profile: no footballer ''"},
        {race_mode_mission, 100, nullptr, race_buff_lead_goal, "--level-buff: only mission stages above 101"},
        {race_mode_mission, 101, nullptr, race_buff_hero_03, "--level-buff: only mission stages above 101"},
        {race_mode_cup, 102, nullptr, race_buff_fewer_opponents, "--level-buff: only mission stages above 101"},
        {race_mode_mission, 100, nullptr, race_buff_none, ""},
        {race_mode_cup, 106, "03", -1, ""},
        {race_mode_mission, 507, "04", race_buff_hero_06, ""},
    };
    for (const Case& c : cases) {
        CareerMatchRequest r;
        r.mode = c.mode;
        r.stageId = c.stage;
        // A null body leaves the request's own default, while "" is passed on as a footballer's
        // name and must be refused.
        if (c.body)
            r.body = c.body;
        if (c.buff >= 0)
            r.levelBuff = c.buff;
        GameParam game;
        // Without this, a message left by the previous row could satisfy the check of a row that
        // set none.
        error.clear();
        const bool ok = PrepareCareerMatch(headless.career(), r, 1, game, error);
        EXPECT_EQ(ok, *c.error == '\0') << c.stage << " " << error;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // message may go on after it. An empty prefix matches anything, so accepted rows are
        // judged by ok alone.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(CareerMatch, BodiesBuffsAndTheClockAsAsked) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    CareerMatchRequest r;
    r.mode = race_mode_cup;
    r.stageId = 106;
    r.body = "03";
    // Replaces the stage's own match time.
    r.matchSeconds = 30;
    GameParam game;
    ASSERT_TRUE(PrepareCareerMatch(headless.career(), r, 2, game, error)) << error;
    EXPECT_FLOAT_EQ(game.red.tech, 713.0f);
    // No head was asked for; it follows the body chosen.
    EXPECT_EQ(game.red.head_id, "03");
    EXPECT_EQ(game.match_time, 30);
    EXPECT_FLOAT_EQ(game.blue.speed, 1220.0f);
    // The bracket comes to 433, so the expected code is 866.
    EXPECT_EQ(game.stage_code, (5 * 75 + 6 + 8 + 44) * 2);

    // A new request drops the mode, body and clock set above, but the career keeps the footballer
    // that the first call fielded.
    r = CareerMatchRequest();
    r.stageId = 300;
    r.levelBuff = race_buff_lead_goal;
    ASSERT_TRUE(PrepareCareerMatch(headless.career(), r, 2, game, error));
    EXPECT_EQ(game.red_start_score, 1);
    EXPECT_EQ(game.red.body_id, "03") << "the footballer chosen before stays fielded";

    // Goes from name to value and back. The dereference relies on each listed name being known.
    for (const char* name : {"none", "lead_goal", "double_attr", "fewer_opponents", "hero_06", "hero_03"})
        EXPECT_STREQ(LevelBuffName(*LevelBuffForName(name)), name);
    // A buff may also be given as its number in text. The whole text must be valid: a number
    // outside the range, part of a name, or a digit with a letter after it gives no value.
    EXPECT_EQ(LevelBuffForName("4"), race_buff_hero_06);
    for (const char* bad : {"6", "-1", "lead", "", "1x"})
        EXPECT_FALSE(LevelBuffForName(bad).has_value()) << bad;
}

TEST(CareerMatch, TheFirstTutorialHeadlessEndsOnItsClockAsTheLessonsWin) {
    SetLogSink(nullptr);
    HeadlessCareer headless;
    std::string error;
    ASSERT_TRUE(headless.open("", error));
    CareerMatchRequest r;
    r.stageId = 100;
    r.matchSeconds = 20;
    GameParam game;
    ASSERT_TRUE(PrepareCareerMatch(headless.career(), r, 3, game, error));
    // An assertion that stops the test, since the results below hold only for this tutorial.
    ASSERT_TRUE(game.InTutorial(tutorial_first));
    MatchSession session(game, 3, true);
    const MatchSummary s = session.Run();
    EXPECT_TRUE(session.Ended());
    // The clock shows whole seconds: the match ends as it turns to 0.
    EXPECT_GT(s.matchSeconds, 19.0f);
    // With 20 seconds on the clock, 19.0 played leaves exactly 1 showing, so the lower bound is
    // strict; at 19.02 the remaining 0.98 already shows as 0.
    EXPECT_LE(s.matchSeconds, 20.0f);
    // The clock running out counts as a full win here, with 3 stars and 10 coins.
    EXPECT_TRUE(s.win);
    EXPECT_EQ(s.stars, 3);
    EXPECT_EQ(s.coins, 10);
}
