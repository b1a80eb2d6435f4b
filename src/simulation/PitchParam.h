/*
 * Describes one match's pitch: raw geometry, the values derived from it, the item switches and the
 * tuning of each item. The constructor sets item areas and log lanes once from its default size,
 * while prepareData can be called again to refresh the derived fields. Whoever changes width,
 * height, net_depth or the goal band must call prepareData afterwards, or the copies, halves and
 * centres stay at the old size.
 */
#pragma once

#include "base/Vector2.h"

struct PitchItemFlyShoesParam {
    Rect2 area;
    float respawn_delay = 30.0f;
    float lifetime = 15.0f;
    float duration = 5.0f;
};

struct PitchItemIceBombParam {
    Rect2 area;
    float respawn_delay = 30.0f;
    float lifetime = 15.0f;
    float duration = 5.0f;
    float blast_size = 300.0f;
};

struct PitchItemLianqiuParam {
    Rect2 area;
    float respawn_delay = 30.0f;
    float lifetime = 15.0f;
    float duration = 5.0f;
};

struct PitchItemShieldParam {
    Rect2 area;
    float respawn_delay = 30.0f;
    float lifetime = 15.0f;
    float duration = 5.0f;
};

struct PitchItemYanjiangParam {
    Rect2 area;
    float respawn_delay = 60.0f;
    float lifetime = 10.0f;
    float eruption_interval = 5.0f;
    float eruption_delay = 2.0f;
    Vector2 pit_size{295.0f, 132.0f};
};

struct PitchItemShandianParam {
    Rect2 area;
    float respawn_delay = 60.0f;
    float warm_up_time = 3.0f;
    float hitting_time = 2.0f;
    float pause_time = 3.0f;
    float lifetime = 15.0f;
    float retarget_time = 10.0f;
    Vector2 strike_box{516.0f, 287.0f};
    float speed = 100.0f;
};

struct PitchItemGunmuParam {
    float lane_top = 0.0f; // the pitch height at construction; a later change of height keeps it
    float lane_bottom = 0.0f;
    float start_x = 0.0f;
    // Set to the pitch width by prepareData.
    float end_x = 0.0f;
    float respawn_delay = 60.0f;
    // With the default width it is about 1.33 seconds, which at speed 300 spaces the logs 400
    // units apart. The constructor computes it once, so changing speed or log_size later does not
    // update it.
    float stagger = 0.0f; // seconds between the two logs: log width * 4 / 300
    float speed = 300.0f;
    Vector2 log_size{100.0f, 145.0f};
};

struct PitchItemShurikenParam {
    Rect2 area;
    float respawn_delay = 60.0f;
    float lifetime = 15.0f;
    float speed = 500.0f;
    float half_size = 100.0f;
};

// The pitch and its items for one match. Copied by value; the pitch keeps its own copy.
struct PitchParam {
    PitchParam();

    // Recomputes every derived field from the raw geometry.
    void prepareData();

    int scene_id = 1;
    float view_width = 3600.0f;
    float view_height = 1300.0f;
    float width = 3420.0f;
    float height = 873.0f;
    float view_margin_x = 90.0f;
    float view_margin_y = 150.0f;
    float net_depth = 124.0f;
    float goal_band_top = 654.5f;
    float goal_band_bottom = 319.5f;
    // Midpoint of the band: (654.5 + 319.5) / 2 = 487 by default.
    float goal_band_centre = 0.0f;
    float width_copy = 0.0f;
    float height_copy = 0.0f;
    float half_width = 0.0f;
    float half_height = 0.0f;
    // The nets reach beyond the pitch on both sides, to -124 and 3544 by default.
    float net_left_x = 0.0f;
    float net_right_x = 0.0f;
    // The band's height less 45: 335 - 45 = 290 by default.
    float goal_band_width = 0.0f;
    float view_scroll_width = 2984.0f;
    float width_copy2 = 0.0f;
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    // Scroll width over pitch width: 2984 / 3420, about 0.87.
    float view_scroll_ratio = 0.0f;
    // Inset 23 from each edge, so 3374 x 827 at the default height of 873.
    Rect2 inner_area; // field players are kept inside it

    bool item_gunmu = false;   // rolling log
    bool item_sandian = false; // lightning
    bool item_fly_shoes = false;
    bool item_ice_bomb = false;
    bool item_shield = false;
    bool item_shuriken = false;
    bool item_lianqiu = false;  // combo ball
    bool item_yanjiang = false; // lava
    bool item_tutorial = false;

    PitchItemFlyShoesParam fly_shoes;
    PitchItemIceBombParam ice_bomb;
    PitchItemLianqiuParam lianqiu;
    PitchItemShieldParam shield;
    PitchItemYanjiangParam yanjiang;
    PitchItemShandianParam sandian;
    PitchItemGunmuParam gunmu;
    PitchItemShurikenParam shuriken;
};
