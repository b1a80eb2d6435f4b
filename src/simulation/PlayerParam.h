#pragma once

#include <string>

// One side's footballer attributes: raw values and what prepareData derives from them.
struct PlayerParam {
    // Recomputes every derived field; clamps the fifth attribute first.
    void prepareData();

    float body = 100.0f;
    float speed = 200.0f;
    float tech = 100.0f;
    float shoot = 100.0f;
    float fifth_attribute = 100.0f;

    float max_speed = 0.0f;
    float walk_speed = 0.0f;
    float run_speed_1 = 0.0f;
    float run_speed_2 = 0.0f;
    float run_speed_3 = 0.0f;
    float dodge_chance = 0.0f;
    float tech_scale = 0.0f;
    float pass_success_chance = 0.0f;
    float fire_shot_chance = 0.0f;
    float shoot_scale = 0.0f;
    float pass_check_time = 0.0f;

    std::string body_id = "01";
    std::string head_id = "01";
};
