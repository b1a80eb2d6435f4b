#include "simulation/GameParam.h"

GameParam* GameParam::sharedGameParam() {
    static GameParam instance;
    return &instance;
}

void GameParam::reset() {
    auto_switch = 1;

    pitch = PitchParam();
    pitch.scene_id = 1;
    pitch.view_width = 3600.0f;
    pitch.view_height = 1300.0f;
    pitch.view_scroll_width = 2984.0f;
    pitch.view_margin_x = 90.0f;
    pitch.view_margin_y = 150.0f;
    pitch.width = 3420.0f;
    pitch.height = 870.0f;
    pitch.net_depth = 124.0f;
    pitch.goal_band_top = 654.5f;
    pitch.goal_band_bottom = 319.5f;
    pitch.item_gunmu = pitch.item_sandian = pitch.item_fly_shoes = pitch.item_ice_bomb = pitch.item_shield =
        pitch.item_shuriken = pitch.item_lianqiu = pitch.item_yanjiang = pitch.item_tutorial = false;
    pitch.prepareData();

    red = PlayerParam();
    red.body = red.speed = red.tech = red.shoot = 300.0f;
    red.body_id = "01";
    red.head_id = "01";
    blue = PlayerParam();
    blue.body = blue.speed = blue.tech = blue.shoot = 300.0f;
    blue.body_id = "02";
    blue.head_id = "01";
    red.prepareData();
    blue.prepareData();

    red_keeper = blue_keeper = true;
    red_field_players = blue_field_players = 3;
    tutorial_mode = false;
    tutorial_id = 0;
    stage_code = 100;
    tutorial_step = 0;
    tutorial_counter = 0;
    tutorial_rush_allowed = false;
    tutorial_hint_shown = false;
    tutorial_timer = 0.0f;
    match_time = 180;
    red_start_score = blue_start_score = 0;
    reward_level = 1.0f;
    ball_id = "01";
}
