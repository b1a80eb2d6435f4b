// GameParam::prepare: a chosen stage and footballer become the match parameters, with the level
// buffs, the tutorial stages, the cup's codes and the blue looks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Random48.h"
#include "simulation/GameParam.h"
#include "simulation/TutorialSteps.h"

namespace {

// The five opponent attributes differ from each other, so a mix-up between them is visible after
// scaling by 0.5. The single head makes the blue look certain whatever the generator draws.
RaceStage Stage(int id) {
    RaceStage s;
    s.id = id;
    s.attrScale = 0.5f;
    s.oppBody = 800;
    s.oppSpeed = 600;
    s.oppTech = 400;
    s.oppShoot = 200;
    s.oppAttr5 = 900;
    s.rewardLevel = 3;
    s.sceneId = 4;
    s.timeLimit = 120;
    s.heads = {11};
    s.hazards = {2, 3};
    s.pickups = {1, 4};
    return s;
}

// The attributes are close together but distinct, and the body, head and ball ids all differ, so
// each copied field can be traced to its source.
RaceProfile Profile() {
    RaceProfile p;
    p.body = 210;
    p.speed = 205;
    p.tech = 213;
    p.shoot = 215;
    p.bodyId = "05";
    p.displayHeadId = "08";
    p.ballId = "04";
    return p;
}

// Only the mode, the stage and the buff vary between tests; the stage contents come from Stage,
// and a test that needs other hazards or heads overwrites them afterwards.
RaceParams Race(int mode, int id, int buff = race_buff_none) {
    RaceParams r;
    r.mode = mode;
    r.stage = Stage(id);
    r.levelBuff = buff;
    return r;
}

} // namespace

// Each row lists what depends on mode, id and buff, and the end of the loop checks what must not.
// Only ids 100 and 101 in mission mode are tutorials; the same id in the cup is an ordinary match
// with full teams.
TEST(Prepare, PlayerCountsTutorialsAndBuffsByStage) {
    struct Case {
        const char* what;
        int mode, id, buff;
        bool redKeeper, blueKeeper;
        int redPlayers, bluePlayers;
        bool tutorial;
        int tutorialId, step, counter;
        bool tutorialItems;
        int redStart;
        float redBody, redSpeed;
        std::string redBodyId, redHeadId;
        int stageCode;
    };
    // The stage code is written out as a sum so its parts can be read: 3 * 75, the last digits of
    // the id, 8 times its hundreds, then 1 for a mission or 44 for the cup, all doubled. Mission
    // 305 gives (225 + 5 + 24 + 1) * 2 = 510, cup 103 gives (225 + 3 + 8 + 44) * 2 = 560. The hero
    // buffs add 790 to body and speed, 210 to 1000 and 205 to 995, and replace the looks.
    const std::vector<Case> cases = {
        {"first tutorial", race_mode_mission, 100, 0, false, false, 1, 0, true, tutorial_first, tutorial_step_move_card,
         4, true, 0, 210, 205, "05", "08", (3 * 75 + 0 + 8 + 1) * 2},
        {"second tutorial", race_mode_mission, 101, 0, true, true, 3, 3, true, tutorial_second,
         tutorial_step_second_start, 0, false, 0, 210, 205, "05", "08", (3 * 75 + 1 + 8 + 1) * 2},
        {"plain stage", race_mode_mission, 305, 0, true, true, 3, 3, false, 0, tutorial_step_none, 0, false, 0, 210,
         205, "05", "08", (3 * 75 + 5 + 24 + 1) * 2},
        {"lead goal", race_mode_mission, 305, race_buff_lead_goal, true, true, 3, 3, false, 0, tutorial_step_none, 0,
         false, 1, 210, 205, "05", "08", (3 * 75 + 5 + 24 + 1) * 2},
        {"double attributes", race_mode_mission, 305, race_buff_double_attr, true, true, 3, 3, false, 0,
         tutorial_step_none, 0, false, 0, 420, 410, "05", "08", (3 * 75 + 5 + 24 + 1) * 2},
        {"fewer opponents", race_mode_mission, 305, race_buff_fewer_opponents, true, true, 3, 2, false, 0,
         tutorial_step_none, 0, false, 0, 210, 205, "05", "08", (3 * 75 + 5 + 24 + 1) * 2},
        {"hero 06", race_mode_mission, 305, race_buff_hero_06, true, true, 3, 3, false, 0, tutorial_step_none, 0, false,
         0, 1000, 995, "06", "05", (3 * 75 + 5 + 24 + 1) * 2},
        {"hero 03", race_mode_mission, 305, race_buff_hero_03, true, true, 3, 3, false, 0, tutorial_step_none, 0, false,
         0, 1000, 995, "03", "03", (3 * 75 + 5 + 24 + 1) * 2},
        {"cup", race_mode_cup, 103, 0, true, true, 3, 3, false, 0, tutorial_step_none, 0, false, 0, 210, 205, "05",
         "08", (3 * 75 + 3 + 8 + 44) * 2},
        {"cup ids are not tutorials", race_mode_cup, 100, 0, true, true, 3, 3, false, 0, tutorial_step_none, 0, false,
         0, 210, 205, "05", "08", (3 * 75 + 0 + 8 + 44) * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameParam g;
        Random48 looks(1);
        ASSERT_TRUE(g.prepare(Race(c.mode, c.id, c.buff), Profile(), looks));
        EXPECT_EQ(g.red_keeper, c.redKeeper);
        EXPECT_EQ(g.blue_keeper, c.blueKeeper);
        EXPECT_EQ(g.red_field_players, c.redPlayers);
        EXPECT_EQ(g.blue_field_players, c.bluePlayers);
        EXPECT_EQ(g.tutorial_mode, c.tutorial);
        EXPECT_EQ(g.tutorial_id, c.tutorialId);
        EXPECT_EQ(g.tutorial_step, c.step);
        EXPECT_EQ(g.tutorial_counter, c.counter);
        EXPECT_FLOAT_EQ(g.tutorial_timer, 0.0f);
        EXPECT_EQ(g.pitch.item_tutorial, c.tutorialItems);
        EXPECT_EQ(g.red_start_score, c.redStart);
        EXPECT_EQ(g.blue_start_score, 0);
        EXPECT_FLOAT_EQ(g.red.body, c.redBody);
        EXPECT_FLOAT_EQ(g.red.speed, c.redSpeed);
        EXPECT_EQ(g.red.body_id, c.redBodyId);
        EXPECT_EQ(g.red.head_id, c.redHeadId);
        EXPECT_EQ(g.stage_code, c.stageCode);
        // The literal sum pins the number itself; this line also ties the static function to what
        // prepare stores, with 3 matching the stage's reward level.
        EXPECT_EQ(g.stage_code, GameParam::StageCode(c.mode, c.id, 3));
        // What every stage sets the same way.
        EXPECT_EQ(g.match_time, 120);
        EXPECT_FLOAT_EQ(g.reward_level, 3.0f);
        EXPECT_EQ(g.pitch.scene_id, 4);
        EXPECT_EQ(g.ball_id, "04");
        // The blue side is the stage's opponent times attrScale, 800 * 0.5 = 400, and no red buff
        // touches it. The fifth attribute becomes 900 * 0.5 = 450, hence a pass check of 1 - 0.45
        // = 0.55.
        EXPECT_FLOAT_EQ(g.blue.body, 400.0f);
        EXPECT_FLOAT_EQ(g.blue.speed, 300.0f);
        EXPECT_FLOAT_EQ(g.blue.tech, 200.0f);
        EXPECT_FLOAT_EQ(g.blue.shoot, 100.0f);
        EXPECT_FLOAT_EQ(g.blue.fifth_attribute, 450.0f);
        EXPECT_FLOAT_EQ(g.blue.pass_check_time, 0.55f) << "derived values are prepared";
        EXPECT_EQ(g.blue.body_id, "02");
        EXPECT_EQ(g.blue.head_id, "11");
    }
}

// The raw attribute keeps its doubled value, 2400, while max_speed stops at 350. Doubling after
// the derivation would instead have worked from the 319.9 that speed 1200 gives.
TEST(Prepare, DoubledAttributesAreDoubledBeforeTheDerivedValuesClamp) {
    RaceProfile strong = Profile();
    strong.speed = 1200.0f;
    strong.tech = 100.0f;
    GameParam g;
    Random48 looks(1);
    ASSERT_TRUE(g.prepare(Race(race_mode_mission, 200, race_buff_double_attr), strong, looks));
    EXPECT_FLOAT_EQ(g.red.speed, 2400.0f);
    EXPECT_FLOAT_EQ(g.red.max_speed, 350.0f);
    EXPECT_FLOAT_EQ(g.red.tech, 200.0f);
    GameParam plain;
    ASSERT_TRUE(plain.prepare(Race(race_mode_mission, 200), strong, looks));
    // Compares with an unbuffed match because tech 200 is still far below the clamp: the chance is
    // about 0.350 against 0.323, so it must differ if the doubling came first.
    EXPECT_LT(plain.red.dodge_chance, g.red.dodge_chance) << "tech 200 dodges more than tech 100";
}

// Hazards 1 to 4 are log, lightning, shuriken and lava; pickups 1 to 4 are shoes, ice, shield and
// combo. The two lists are numbered separately, so a 2 means lightning in one and ice in the
// other.
TEST(Prepare, StageCodesSwitchOnTheirItemsAndNothingElse) {
    struct Case {
        std::vector<int> hazards, pickups;
        bool log, lightning, shuriken, lava, shoes, ice, shield, combo;
    };
    // The rows cover a repeated code, which stays a plain on, a zero that selects nothing, the
    // full set, and unknown codes mixed with known ones: 5, -1 and 9 are skipped without stopping
    // the 2 and 3 after them.
    const std::vector<Case> cases = {
        {{4, 4}, {}, false, false, false, true, false, false, false, false},
        {{0}, {0}, false, false, false, false, false, false, false, false},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, true, true, true, true, true, true, true, true},
        {{5, -1, 2}, {9, 3}, false, true, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        RaceParams race = Race(race_mode_mission, 300);
        race.stage.hazards = c.hazards;
        race.stage.pickups = c.pickups;
        GameParam g;
        Random48 looks(1);
        ASSERT_TRUE(g.prepare(race, Profile(), looks));
        const PitchParam& p = g.pitch;
        // Comparing all nine flags as one vector also catches an item that was switched on by
        // mistake; the last is the tutorial item, off for every row.
        EXPECT_EQ(
            (std::vector<bool>{p.item_gunmu, p.item_sandian, p.item_shuriken, p.item_yanjiang, p.item_fly_shoes,
                               p.item_ice_bomb, p.item_shield, p.item_lianqiu, p.item_tutorial}),
            (std::vector<bool>{c.log, c.lightning, c.shuriken, c.lava, c.shoes, c.ice, c.shield, c.combo, false}));
    }
}

// Head 2 becomes 1 and head 6 becomes 5, while 9 passes through, so the three entries give exactly
// 01, 05 and 09, padded to two digits.
TEST(Prepare, BlueHeadsAreDrawnFromTheStageWithoutHeadsTwoAndSix) {
    RaceParams race = Race(race_mode_mission, 400);
    race.stage.heads = {2, 6, 9};
    std::set<std::string> seen;
    // One generator serves all 200 matches so that its state moves on between them; created inside
    // the loop it would pick the same head each time. The fixed seed makes the run repeatable.
    Random48 looks(3);
    for (int i = 0; i < 200; ++i) {
        GameParam g;
        ASSERT_TRUE(g.prepare(race, Profile(), looks));
        seen.insert(g.blue.head_id);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"01", "05", "09"}));

    race.stage.heads.clear();
    GameParam g;
    // The state is compared as well as the head, because an unneeded draw would shift every later
    // look taken from the same generator.
    const uint64_t before = looks.State();
    ASSERT_TRUE(g.prepare(race, Profile(), looks));
    EXPECT_EQ(g.blue.head_id, "01") << "no heads: the plain head, and no draw";
    EXPECT_EQ(looks.State(), before);
}

// Covers the explicit none and numbers outside the known modes. prepare returns false for them,
// but it still resets the record first, so the values set below must be gone and the lead-goal
// buff must not count.
TEST(Prepare, ARaceWithoutAModeLeavesThePlainMatch) {
    for (int mode : {int{race_mode_none}, 3, -1}) {
        GameParam g;
        g.match_time = 7;
        g.red_field_players = 1;
        Random48 looks(1);
        EXPECT_FALSE(g.prepare(Race(mode, 300, race_buff_lead_goal), Profile(), looks)) << mode;
        EXPECT_EQ(g.match_time, 180);
        EXPECT_EQ(g.red_field_players, 3);
        EXPECT_EQ(g.red_start_score, 0);
        EXPECT_EQ(g.red.body_id, "01");
    }
}

// Reuses one GameParam, unlike the tests above. The first tutorial removes both keepers and turns
// its items on; stage 102 is an ordinary mission, so anything still set afterwards came from the
// earlier match.
TEST(Prepare, ATutorialLeavesNothingForTheNextMatch) {
    GameParam g;
    Random48 looks(1);
    ASSERT_TRUE(g.prepare(Race(race_mode_mission, 100), Profile(), looks));
    ASSERT_TRUE(g.InTutorial(tutorial_first));
    ASSERT_TRUE(g.prepare(Race(race_mode_mission, 102), Profile(), looks));
    EXPECT_FALSE(g.tutorial_mode);
    EXPECT_EQ(g.tutorial_id, 0);
    EXPECT_TRUE(g.red_keeper && g.blue_keeper);
    EXPECT_FALSE(g.pitch.item_tutorial);
}
