/*
 * Gathers the match's tuning constants in one struct whose member defaults are the values, read
 * through Prm() as a const reference to a single shared instance. Names ending in _sq hold squared
 * distances, which can be compared with squared lengths without taking a square root. Nothing
 * links a plain value to its squared twin, so both must be edited together.
 */
#pragma once

// Every fixed number that tunes the match, by name. Set once and never changed.
struct ParamLoader {
    static const ParamLoader* Instance();

    float player_sprite_scale = 50.0f / 31.0f;
    float effect_sprite_scale = 2.5f;
    float dribble_min_time = 0.8f;
    float controller_attack_factor = 1.0f;

    // Default lengths of the timed player actions, seconds.
    float keeper_save_time = 0.7f;        // action 2
    float keeper_save_missed_time = 1.0f; // action 3
    float dodge_time = 0.5f;              // action 5
    float pass_time = 0.6f;               // action 6
    float shoot_time = 1.1f;              // action 8
    float fly_attack_time = 1.1f;         // action 10
    float knock_down_time = 2.0f;         // action 13
    float hit_time = 1.6f;                // action 14
    float hit_time_b = 1.6f;              // actions 15 and 18
    float lightning_time = 2.9f;          // action 16
    float freeze_time = 5.0f;             // action 17

    // The ball radius below is 22.5 / 128, about 0.176 metres.
    float physics_scale = 128.0f; // pitch units per physics metre
    float ball_radius = 22.5f;
    float saber_range = 550.0f;
    // 550 * 550, the square of saber_range.
    float saber_range_sq = 302500.0f;
    // 840 * 840, so the range itself is 840 pitch units.
    double swipe_target_range_sq = 705600.0;
    float dash_length = 300.0f;
    double goal_width = 290.0;
    int spot_columns = 13;
    int spot_rows = 6;
    double spot_weight_pass_safe = 2.0;
    double spot_weight_can_shoot = 1.0;
    double spot_weight_distance = 2.0;
    double dribble_decision_chance = 0.005;
    double receive_arrive_chance = 0.5;
    double ball_size = 9.0;
    double ball_mass = 1.0;
    // 59 * 59, the same reach as kicking_range_sq.
    double keeper_range_sq = 3481.0;
    double target_range_sq = 324.0;
    float attack_spot_range = 260.0f;
    // 260 * 260, the square of attack_spot_range.
    float attack_spot_range_sq = 67600.0f;
    double support_distance = 275.0;
    double kicking_range_sq = 3481.0;
    double kicking_range_far_sq = 4761.0;
    double skill_kick_force = 9.5;
    double max_pass_force = 5.0;
    double threat_range_sq = 11664.0;
    int shot_attempts = 5;
    double min_pass_distance = 120.0;
    double keeper_min_pass_distance = 100.0;
    double keeper_intercept_range_sq = 378225.0;
    double receiving_range_sq = 10000.0;
    double attack_range_sq = 10000.0;
};

inline const ParamLoader& Prm() {
    return *ParamLoader::Instance();
}
