#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the menus chose for the next match, as plain values: the career fills them from its stage
// and profile records, and GameParam::prepare turns them into the match parameters. The kernel
// knows nothing of the career's records.

// Where the stage comes from.
enum race_mode : int32_t {
    race_mode_none = 0,
    race_mode_mission = 1,
    race_mode_cup = 2,
};

// The level buffs a match reads (the career's act types 1..5 have the same numbers).
enum race_buff : int32_t {
    race_buff_none = 0,
    race_buff_lead_goal = 1,       // red starts one goal up
    race_buff_double_attr = 2,     // the player's attributes count twice
    race_buff_fewer_opponents = 3, // blue fields two field players
    race_buff_hero_06 = 4,         // the player plays body "06" with head "05" and fixed attributes
    race_buff_hero_03 = 5,         // the same with body "03" and head "03"
};

// The chosen stage: its id and everything the match takes from it.
struct RaceStage {
    int id = 0;
    float attrScale = 1.0f;
    int oppBody = 0;
    int oppSpeed = 0;
    int oppTech = 0;
    int oppShoot = 0;
    int oppAttr5 = 0;
    int rewardLevel = 1;
    int sceneId = 1;
    int timeLimit = 180;
    std::vector<int> heads;   // candidate opponent heads
    std::vector<int> hazards; // 1 rolling log, 2 lightning, 3 shuriken, 4 lava
    std::vector<int> pickups; // 1 fly shoes, 2 ice bomb, 3 shield, 4 combo ball
};

// The footballer the player fields: its effective attributes (mask and ball counted) and looks.
struct RaceProfile {
    float body = 0.0f;
    float speed = 0.0f;
    float tech = 0.0f;
    float shoot = 0.0f;
    std::string bodyId = "01";
    std::string displayHeadId = "01";
    std::string ballId = "01";
};

// The request for the next match.
struct RaceParams {
    int32_t mode = race_mode_none;
    RaceStage stage;
    std::string selectedItemId; // the match item taken into the match; "" for none
    int32_t levelBuff = race_buff_none;
};
