/*
 * Turns a race request or a two-player choice into the full set of match values. Both preparing
 * methods begin with a reset and then overwrite only what differs, so a value they leave alone is
 * the plain-match default. Raw sizes and attributes are written first and prepareData then derives
 * the rest, so changing a raw field later needs another prepareData call on that pitch or player.
 */
#include "simulation/GameParam.h"

#include <cstdio>

#include "base/Random48.h"
#include "simulation/TutorialSteps.h"

// The instance is built on the first call, and its constructor runs reset, so even the first
// caller sees a playable plain match. It has static storage, so callers must not delete it.
GameParam* GameParam::sharedGameParam() {
    static GameParam instance;
    return &instance;
}

// Assigns every member, because the shared instance outlives each match. A field added to the
// struct must be set here too, or its value would leak into the next match.
void GameParam::reset() {
    auto_switch = 1;
    versus = false;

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
    // Must follow the sizes above, which replace the constructor's. The goal band 654.5 to 319.5
    // gives centre 487 and width 335 - 45 = 290, and the net edges land at -124 and 3544.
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
    tutorial_step = tutorial_step_none;
    tutorial_counter = 0;
    tutorial_rush_allowed = false;
    tutorial_hint_shown = false;
    tutorial_timer = 0.0f;
    match_time = 180;
    red_start_score = blue_start_score = 0;
    reward_level = 1.0f;
    ball_id = "01";
}

// Mission stage 100 at reward level 1 gives base 75 + 0 + 8 = 83, so (83 + 1) * 2 = 168; the same
// stage in the cup gives (83 + 44) * 2 = 254.
int GameParam::StageCode(int mode, int stageId, int rewardLevel) {
    const int base = rewardLevel * 75 + stageId % 100 + (stageId / 100) * 8;
    return (base + (mode == race_mode_cup ? 44 : 1)) * 2;
}

namespace {

// Stage codes to the switches they turn on; other codes mean nothing.
void SwitchOnHazards(PitchParam& pitch, const std::vector<int>& codes) {
    // Only turns switches on, so it relies on the reset having cleared them; a repeated code
    // changes nothing.
    for (int code : codes) {
        switch (code) {
        case 1:
            pitch.item_gunmu = true;
            break;
        case 2:
            pitch.item_sandian = true;
            break;
        case 3:
            pitch.item_shuriken = true;
            break;
        case 4:
            pitch.item_yanjiang = true;
            break;
        default:
            break;
        }
    }
}

// The numbers overlap with the hazard codes but mean other items: 1 is the fly shoes here and the
// log there, so the two lists must not be swapped.
void SwitchOnPickups(PitchParam& pitch, const std::vector<int>& codes) {
    for (int code : codes) {
        switch (code) {
        case 1:
            pitch.item_fly_shoes = true;
            break;
        case 2:
            pitch.item_ice_bomb = true;
            break;
        case 3:
            pitch.item_shield = true;
            break;
        case 4:
            pitch.item_lianqiu = true;
            break;
        default:
            break;
        }
    }
}

// The fixed footballer of the two hero buffs.
constexpr float kHeroBody = 1000.0f;
constexpr float kHeroSpeed = 995.0f;
constexpr float kHeroTech = 1003.0f;
constexpr float kHeroShoot = 1005.0f;

} // namespace

void GameParam::prepareVersus() {
    reset();
    // Set after the reset, which clears it.
    versus = true;
    // The same footballers on both sides: only the kit tells them apart.
    blue = red;
    blue.body_id = kVersusBlueBody;
    blue.head_id = "14";
    blue.prepareData();
}

bool GameParam::prepare(const RaceParams& race, const RaceProfile& profile, Random48& looks) {
    reset();
    if (race.mode != race_mode_mission && race.mode != race_mode_cup)
        return false;
    const RaceStage& stage = race.stage;
    const int buff = race.levelBuff;
    stage_code = StageCode(race.mode, stage.id, stage.rewardLevel);

    // Only missions read the tutorial ids and the fewer-opponents buff. A cup match keeps the
    // keepers and three field players a side from the reset.
    if (race.mode == race_mode_mission) {
        tutorial_timer = 0.0f;
        if (stage.id == 100) {
            red_keeper = blue_keeper = false;
            red_field_players = 1;
            blue_field_players = 0;
            tutorial_counter = 4;
            tutorial_step = tutorial_step_move_card;
            tutorial_id = tutorial_first;
            tutorial_mode = true;
            pitch.item_tutorial = true;
        } else if (stage.id == 101) {
            red_keeper = blue_keeper = true;
            red_field_players = blue_field_players = 3;
            tutorial_step = tutorial_step_second_start;
            tutorial_id = tutorial_second;
            tutorial_mode = true;
        } else {
            red_keeper = blue_keeper = true;
            red_field_players = 3;
            blue_field_players = buff == race_buff_fewer_opponents ? 2 : 3;
            tutorial_mode = false;
        }
    }

    SwitchOnHazards(pitch, stage.hazards);
    SwitchOnPickups(pitch, stage.pickups);
    pitch.scene_id = stage.sceneId;
    pitch.prepareData();
    match_time = stage.timeLimit;
    reward_level = static_cast<float>(stage.rewardLevel);

    if (buff == race_buff_hero_06 || buff == race_buff_hero_03) {
        red.body = kHeroBody;
        red.speed = kHeroSpeed;
        red.tech = kHeroTech;
        red.shoot = kHeroShoot;
        red.body_id = buff == race_buff_hero_06 ? "06" : "03";
        red.head_id = buff == race_buff_hero_06 ? "05" : "03";
    } else {
        // Doubled before the derived values are computed, so they still clamp.
        const float m = buff == race_buff_double_attr ? 2.0f : 1.0f;
        // With the doubling buff a profile body of 300 becomes 600. The profile has no fifth
        // attribute, so red's starts from the PlayerParam default.
        red.body = profile.body * m;
        red.speed = profile.speed * m;
        red.tech = profile.tech * m;
        red.shoot = profile.shoot * m;
        red.body_id = profile.bodyId;
        red.head_id = profile.displayHeadId;
    }
    red.prepareData();

    const float k = stage.attrScale;
    blue.body = k * static_cast<float>(stage.oppBody);
    blue.speed = k * static_cast<float>(stage.oppSpeed);
    blue.tech = k * static_cast<float>(stage.oppTech);
    blue.shoot = k * static_cast<float>(stage.oppShoot);
    blue.fifth_attribute = k * static_cast<float>(stage.oppAttr5);

    red_start_score = buff == race_buff_lead_goal ? 1 : 0;

    // Heads 2 and 6 have no opponent art; their neighbours stand in.
    if (!stage.heads.empty()) {
        // An empty list skips the draw and leaves blue the head "01" from the reset. A head listed
        // twice fills two slots of the draw.
        int h = stage.heads[static_cast<size_t>(looks.RandInt(static_cast<int>(stage.heads.size())))];
        if (h == 2)
            h = 1;
        else if (h == 6)
            h = 5;
        char head[16];
        // Ids are two digits with a leading zero: a drawn 6 has become 5 and is written "05",
        // while 14 stays "14".
        std::snprintf(head, sizeof head, "%02d", h);
        blue.head_id = head;
    }
    blue.body_id = "02";
    blue.prepareData();

    // Outside the buff branch, so a hero also plays with the profile's ball.
    ball_id = profile.ballId;
    return true;
}
