/*
 * Derives a side's speeds, chances and scales from its raw attributes through linear formulas,
 * with clamps that bound the results.
 */
#include "simulation/PlayerParam.h"

#include "base/Geometry.h"

void PlayerParam::prepareData() {
    fifth_attribute = Clamp(fifth_attribute, 0.0f, 1000.0f);
    // Speed 300 gives 30.1 + 199.5 = 229.6; the clamps take over below about 5 and above about
    // 1500.
    max_speed = Clamp(static_cast<float>(speed * 30.0 / 299.0 + 199.49832775919734), 200.0f, 350.0f);
    walk_speed = max_speed * 0.9f;
    run_speed_1 = max_speed * 1.5f;
    run_speed_2 = max_speed * 1.5f;
    run_speed_3 = max_speed * 1.5f;
    dodge_chance = Clamp(static_cast<float>(2.0 * tech / 7435.0 + 0.2965030262273033), 0.3f, 0.7f);
    // Falls as tech rises, from 5 down to 1.
    tech_scale = Clamp(static_cast<float>(tech * -0.0026899798251513113 + 5.034969737726967), 1.0f, 5.0f);
    pass_success_chance = Clamp(static_cast<float>(tech / 2974.0 + 0.3956287827841291), 0.4f, 0.9f);
    fire_shot_chance = Clamp(static_cast<float>(shoot / 4950.0 + 0.296969696969697), 0.3f, 0.6f);
    shoot_scale = Clamp(static_cast<float>(shoot * 11.0 / 1485.0 + 8.88888888888889), 9.0f, 20.0f);
    pass_check_time = 1.0f - fifth_attribute / 1000.0f;
}
