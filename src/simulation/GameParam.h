#pragma once

#include <string>

#include "simulation/PitchParam.h"
#include "simulation/PlayerParam.h"
#include "simulation/RaceParams.h"
#include "simulation/TutorialSteps.h"

class Random48;

// The description of the next (or current) match: pitch and items, both sides' attributes and
// looks, player counts, match length, starting score and the tutorial bookkeeping.
struct GameParam {
    // The process-wide instance the menus fill and the match scene reads.
    static GameParam* sharedGameParam();

    GameParam() { reset(); }

    // Back to a plain match with default attributes. Clears the tutorial id as well, so a match
    // played after a tutorial behaves like any other.
    void reset();

    // Resets, then sets up the match of `race` for the player's footballer `profile`: player
    // counts and the tutorial script for the tutorial stages, the stage's items, hazards, clock,
    // reward level and scene, red's attributes and looks (or a hero's, under a hero buff), blue's
    // attributes from the stage, the level buff's head start and extra room, and blue's head,
    // drawn from `looks`. False, with the reset values kept, when the race has no valid mode.
    bool prepare(const RaceParams& race, const RaceProfile& profile, Random48& looks);

    // Resets to a plain match between two people: versus on, both sides of the same footballers
    // (red's attributes and build), blue in its own kit (kVersusBlueBody).
    void prepareVersus();
    // Blue's body in a versus match: red's build and strike in the blue kit.
    static constexpr const char* kVersusBlueBody = "07";
    // The number a stage's match carries in stage_code.
    static int StageCode(int mode, int stageId, int rewardLevel);

    // In the tutorial with this id (tutorial mode set).
    bool InTutorial(int id) const { return tutorial_mode && tutorial_id == id; }
    bool InTutorialStep(int step) const { return tutorial_mode && tutorial_step == step; }

    int auto_switch = 1;
    // Two people, one match: blue is steered by a second person, and the world's few tie-breaks
    // that favour blue (the computer's side) are made even. Off after reset().
    bool versus = false;
    PitchParam pitch;
    PlayerParam red;
    PlayerParam blue;
    bool red_keeper = true;
    bool blue_keeper = true;
    int red_field_players = 3;
    int blue_field_players = 3;
    bool tutorial_mode = false;
    int tutorial_id = 0;
    int stage_code = 100;
    int tutorial_step = tutorial_step_none; // a tutorial_step
    int tutorial_counter = 0;
    bool tutorial_rush_allowed = false;
    bool tutorial_hint_shown = false;
    float tutorial_timer = 0.0f;
    int match_time = 180;
    int red_start_score = 0;
    int blue_start_score = 0;
    float reward_level = 1.0f;
    std::string ball_id = "01";
};
