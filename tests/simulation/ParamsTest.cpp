/*
 * Checks the records a match starts from: the derived values they hold after construction, after
 * prepareData and after a reset. The player test sets raw attributes, calls prepareData and
 * compares the results with fixed numbers. The pitch tests separate the geometry that prepareData
 * recomputes from the defaults that stay as construction left them. The match tests share
 * ExpectResetValues, so a new GameParam and one that was altered and then reset must meet the same
 * expectations. Throughout, raw fields are set first and prepareData is called after them.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "simulation/GameParam.h"
#include "simulation/PitchParam.h"
#include "simulation/PlayerParam.h"
#include "simulation/TutorialSteps.h"

namespace {

// Uses EXPECT rather than ASSERT, so one run reports all four wrong sides; the label tells which
// rectangle failed when several are checked in a loop.
void ExpectRect(const Rect2& r, float x, float y, float w, float h, const char* what) {
    EXPECT_FLOAT_EQ(r.x, x) << what;
    EXPECT_FLOAT_EQ(r.y, y) << what;
    EXPECT_FLOAT_EQ(r.width, w) << what;
    EXPECT_FLOAT_EQ(r.height, h) << what;
}

// The seven areas share one rectangle, inset 200 on every side of a 3420 x 873 pitch: 3420 - 400 =
// 3020 and 873 - 400 = 473. std::pair turns the labels of different lengths into const char*,
// which gives the braced list the single element type it needs.
void ExpectItemAreas(const PitchParam& p, float w, float h) {
    for (const auto& [area, what] : {std::pair{p.fly_shoes.area, "fly shoes"}, std::pair{p.ice_bomb.area, "ice bomb"},
                                     std::pair{p.lianqiu.area, "combo ball"}, std::pair{p.shield.area, "shield"},
                                     std::pair{p.yanjiang.area, "lava"}, std::pair{p.sandian.area, "lightning"},
                                     std::pair{p.shuriken.area, "shuriken"}})
        ExpectRect(area, 200, 200, w, h, what);
}

// The first row of numbers is the input, the second the expected result. fifthStored is separate
// from fifth because prepareData writes the clamped attribute back into the record.
struct PlayerCase {
    const char* what;
    float speed, tech, shoot, fifth;
    float fifthStored, maxSpeed, dodge, techScale, passSuccess, fireShot, shootScale, passCheck;
};

// The expected numbers fit linear maps held at both ends. Speed 5 to 1500 gives 200 to 350, so
// speed 300 yields 200 + 295 * 150 / 1495 = 229.5987, while 0 stays at 200 and 3000 at 350. Tech
// starts at 13 and shoot at 15, both also ending at 1500. tech_scale falls as tech rises, from 5
// to 1. The fifth attribute is clamped to 0..1000 and the pass check is 1 - fifth / 1000, so 250
// gives 0.75.
TEST(PlayerParam, DerivedValuesFollowTheirFormulasInsideTheClamps) {
    const PlayerCase cases[] = {
        {"all low", 0, 0, 0, -5, 0, 200, 0.3f, 5, 0.4f, 0.3f, 9, 1},
        {"all high", 3000, 2000, 2000, 2000, 1000, 350, 0.7f, 1, 0.9f, 0.6f, 20, 0},
        // Top of the mapped range; the pass check follows the fifth attribute, not tech.
        {"tech 1500", 1500, 1500, 1500, 100, 100, 350, 0.7f, 1, 0.9f, 0.6f, 20, 0.9f},
        {"match defaults", 300, 300, 300, 100, 100, 229.598662f, 0.377202421f, 4.22797579f, 0.496503026f, 0.357575758f,
         11.1111111f, 0.9f},
        {"mid range", 800, 800, 800, 250, 250, 279.765886f, 0.511701412f, 2.88298588f, 0.664626765f, 0.458585859f,
         14.8148148f, 0.75f},
    };
    for (const PlayerCase& c : cases) {
        // A new record for each row keeps one row's derived values from hiding a field that
        // prepareData failed to write in the next.
        PlayerParam p;
        p.speed = c.speed;
        p.tech = c.tech;
        p.shoot = c.shoot;
        p.fifth_attribute = c.fifth;
        p.prepareData();
        EXPECT_FLOAT_EQ(p.fifth_attribute, c.fifthStored) << c.what;
        EXPECT_FLOAT_EQ(p.max_speed, c.maxSpeed) << c.what;
        // Walking and running speeds are multiples of the clamped max_speed, not of the raw
        // attribute, so they are bounded too: walking stays within 180..315 and running within
        // 300..525.
        EXPECT_FLOAT_EQ(p.walk_speed, c.maxSpeed * 0.9f) << c.what;
        for (float run : {p.run_speed_1, p.run_speed_2, p.run_speed_3})
            EXPECT_FLOAT_EQ(run, c.maxSpeed * 1.5f) << c.what;
        EXPECT_FLOAT_EQ(p.dodge_chance, c.dodge) << c.what;
        EXPECT_FLOAT_EQ(p.tech_scale, c.techScale) << c.what;
        EXPECT_FLOAT_EQ(p.pass_success_chance, c.passSuccess) << c.what;
        EXPECT_FLOAT_EQ(p.fire_shot_chance, c.fireShot) << c.what;
        EXPECT_FLOAT_EQ(p.shoot_scale, c.shootScale) << c.what;
        EXPECT_FLOAT_EQ(p.pass_check_time, c.passCheck) << c.what;
    }
}

// The record is const, so prepareData is not called here: the constructor must have done the
// derivation itself.
TEST(PitchParam, ConstructedRecordAlreadyHoldsItsDerivedGeometry) {
    const PitchParam p;
    EXPECT_FLOAT_EQ(p.width, 3420);
    EXPECT_FLOAT_EQ(p.height, 873);
    EXPECT_FLOAT_EQ(p.goal_band_centre, 487);
    // The width is 45 less than the distance between the band's edges: 654.5 - 319.5 = 335, less
    // 45 is 290. The centre is their plain midpoint, 487.
    EXPECT_FLOAT_EQ(p.goal_band_width, 290);
    EXPECT_FLOAT_EQ(p.half_width, 1710);
    EXPECT_FLOAT_EQ(p.half_height, 436.5f);
    EXPECT_FLOAT_EQ(p.centre_x, 1710);
    EXPECT_FLOAT_EQ(p.centre_y, 436.5f);
    EXPECT_FLOAT_EQ(p.net_left_x, -124);
    EXPECT_FLOAT_EQ(p.net_right_x, 3544);
    EXPECT_FLOAT_EQ(p.view_scroll_ratio, 2984.0f / 3420.0f);
    ExpectRect(p.inner_area, 23, 23, 3374, 827, "inner area");
    ExpectItemAreas(p, 3020, 473);
    EXPECT_FLOAT_EQ(p.gunmu.lane_top, 873);
    EXPECT_FLOAT_EQ(p.gunmu.end_x, 3420);
    EXPECT_FLOAT_EQ(p.gunmu.stagger, 4.0f / 3.0f);
    for (bool on : {p.item_gunmu, p.item_sandian, p.item_fly_shoes, p.item_ice_bomb, p.item_shield, p.item_shuriken,
                    p.item_lianqiu, p.item_yanjiang, p.item_tutorial})
        EXPECT_FALSE(on);
}

// The new sizes are round numbers that differ from the defaults, so a value left over from
// construction shows up. The band gives (700 + 300) / 2 = 500 and 700 - 300 - 45 = 355; the inner
// area loses 23 on each side, 3000 - 46 = 2954 and 1000 - 46 = 954.
TEST(PitchParam, PrepareDataFollowsANewSizeButKeepsTheLogLaneAndTheItemAreas) {
    PitchParam p;
    p.width = 3000;
    p.height = 1000;
    p.net_depth = 100;
    p.goal_band_top = 700;
    p.goal_band_bottom = 300;
    p.prepareData();
    EXPECT_FLOAT_EQ(p.goal_band_centre, 500);
    EXPECT_FLOAT_EQ(p.goal_band_width, 355);
    EXPECT_FLOAT_EQ(p.half_height, 500);
    EXPECT_FLOAT_EQ(p.net_left_x, -100);
    EXPECT_FLOAT_EQ(p.net_right_x, 3100);
    EXPECT_FLOAT_EQ(p.view_scroll_ratio, 2984.0f / 3000.0f);
    ExpectRect(p.inner_area, 23, 23, 2954, 954, "inner area");
    EXPECT_FLOAT_EQ(p.gunmu.end_x, 3000);
    EXPECT_FLOAT_EQ(p.gunmu.lane_top, 873) << "the lane is fixed when the record is built";
    // The item and hazard areas are defaults, not derived geometry: like the lane they keep the
    // size the record was built with.
    ExpectItemAreas(p, 3020, 473);
}

// Takes a const record and only reads it, so the same list serves a fresh match and a reset one. A
// field added to GameParam needs a line here and a changed value in the reset test, or a reset
// that forgets it goes unnoticed.
void ExpectResetValues(const GameParam& g) {
    EXPECT_EQ(g.auto_switch, 1);
    const PitchParam& p = g.pitch;
    EXPECT_EQ(p.scene_id, 1);
    EXPECT_FLOAT_EQ(p.width, 3420);
    EXPECT_FLOAT_EQ(p.height, 870);
    EXPECT_FLOAT_EQ(p.view_width, 3600);
    EXPECT_FLOAT_EQ(p.view_height, 1300);
    EXPECT_FLOAT_EQ(p.view_scroll_width, 2984);
    EXPECT_FLOAT_EQ(p.net_depth, 124);
    EXPECT_FLOAT_EQ(p.goal_band_top, 654.5f);
    EXPECT_FLOAT_EQ(p.goal_band_bottom, 319.5f);
    // Derived from the 870 height, not the 873 of a fresh record.
    EXPECT_FLOAT_EQ(p.half_height, 435);
    ExpectRect(p.inner_area, 23, 23, 3374, 824, "inner area");
    // The item and hazard areas keep the constructor's 873: the stated defaults, 3020 x 473.
    ExpectItemAreas(p, 3020, 473);
    EXPECT_FLOAT_EQ(p.gunmu.lane_top, 873);
    for (bool on : {p.item_gunmu, p.item_sandian, p.item_fly_shoes, p.item_ice_bomb, p.item_shield, p.item_shuriken,
                    p.item_lianqiu, p.item_yanjiang, p.item_tutorial})
        EXPECT_FALSE(on);

    // Both sides start with equal attributes; only the body differs, so it is checked outside the
    // loop.
    for (const PlayerParam* side : {&g.red, &g.blue}) {
        EXPECT_FLOAT_EQ(side->body, 300);
        EXPECT_FLOAT_EQ(side->speed, 300);
        EXPECT_FLOAT_EQ(side->tech, 300);
        EXPECT_FLOAT_EQ(side->shoot, 300);
        EXPECT_FLOAT_EQ(side->fifth_attribute, 100);
        EXPECT_FLOAT_EQ(side->max_speed, 229.598662f) << "derived values are prepared";
        EXPECT_FLOAT_EQ(side->pass_check_time, 0.9f);
        EXPECT_EQ(side->head_id, "01");
    }
    EXPECT_EQ(g.red.body_id, "01");
    EXPECT_EQ(g.blue.body_id, "02");

    EXPECT_TRUE(g.red_keeper);
    EXPECT_TRUE(g.blue_keeper);
    EXPECT_EQ(g.red_field_players, 3);
    EXPECT_EQ(g.blue_field_players, 3);
    EXPECT_FALSE(g.tutorial_mode);
    EXPECT_EQ(g.tutorial_id, 0);
    // stage_code is 100 at this point, yet InTutorial(100) must be false: a matching number is not
    // enough while tutorial_mode is off.
    EXPECT_FALSE(g.InTutorial(100));
    EXPECT_FALSE(g.InTutorial(102));
    EXPECT_EQ(g.stage_code, 100);
    EXPECT_EQ(g.tutorial_step, tutorial_step_none);
    EXPECT_EQ(g.tutorial_counter, 0);
    EXPECT_FALSE(g.tutorial_rush_allowed);
    EXPECT_FALSE(g.tutorial_hint_shown);
    EXPECT_FLOAT_EQ(g.tutorial_timer, 0);
    EXPECT_EQ(g.match_time, 180);
    EXPECT_EQ(g.red_start_score, 0);
    EXPECT_EQ(g.blue_start_score, 0);
    EXPECT_FLOAT_EQ(g.reward_level, 1);
    EXPECT_EQ(g.ball_id, "01");
}

TEST(GameParam, ConstructionGivesThePlainMatch) {
    SCOPED_TRACE("fresh");
    ExpectResetValues(GameParam());
}

TEST(GameParam, ResetAfterATutorialLeavesNothingOfIt) {
    GameParam g;
    // What the second tutorial, on a custom stage, leaves behind.
    g.auto_switch = 0;
    g.pitch.width = 3000;
    g.pitch.height = 900;
    g.pitch.scene_id = 4;
    // prepareData leaves the lane alone, so the return to 873 proves that reset restores the pitch
    // defaults as well as recomputing the geometry.
    g.pitch.gunmu.lane_top = 900;
    g.pitch.item_gunmu = g.pitch.item_sandian = g.pitch.item_fly_shoes = g.pitch.item_ice_bomb = true;
    g.pitch.item_shield = g.pitch.item_shuriken = g.pitch.item_lianqiu = g.pitch.item_yanjiang = true;
    g.pitch.item_tutorial = true;
    // Spreads the altered size into the derived fields; without this call a reset that skipped the
    // derivation could still pass on old values.
    g.pitch.prepareData();
    g.red.speed = g.blue.tech = 1200;
    g.red.fifth_attribute = 600;
    g.red.body_id = g.blue.body_id = "07";
    g.red.head_id = "03";
    g.red.prepareData();
    g.blue_keeper = false;
    g.red_field_players = 1;
    g.tutorial_mode = true;
    g.tutorial_id = 102;
    g.stage_code = 12;
    g.tutorial_step = tutorial_step_pass_setup_wait;
    g.tutorial_counter = 2;
    g.tutorial_rush_allowed = true;
    g.tutorial_hint_shown = true;
    g.tutorial_timer = 4.5f;
    g.match_time = 90;
    g.red_start_score = 2;
    g.blue_start_score = 1;
    g.reward_level = 3;
    g.ball_id = "05";
    // Guards the setup: if the record were not in a tutorial here, the reset below would prove
    // nothing about leaving one.
    ASSERT_TRUE(g.InTutorial(102));

    g.reset();
    SCOPED_TRACE("after reset");
    ExpectResetValues(g);
}

} // namespace
