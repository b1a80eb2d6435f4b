#pragma once

// The two tutorial matches and the script steps the match world itself reads or advances. The
// script lives in the pitch view; the world only reacts to the steps named here.
enum tutorial_id {
    tutorial_first = 100, // stage 100: one red footballer, no keepers; no clock, ends on its own
    // The keeper's guard names this id too, but no stage sets it.
    tutorial_unused = 101,
    tutorial_second = 102, // stage 101: a normal match that teaches items, the side boost and skills
};

enum tutorial_step {
    tutorial_step_pick_up_items = 4,     // walk over the markers; a double tap obeys tutorial_rush_allowed
    tutorial_step_items_taken = 5,       // the last marker was taken
    tutorial_step_pass_swipe = 10,       // waiting for the user's pass
    tutorial_step_pass_kicked = 11,      // the pass is on its way
    tutorial_step_pass_received = 12,    // a team-mate took the pass
    tutorial_step_pick_up_shoes = 17,    // walk over the fly shoes
    tutorial_step_shoes_taken = 18,      // the last shoes were taken
    tutorial_step_shoot_swipe = 23,      // waiting for the user's shot
    tutorial_step_shot_kicked = 24,      // the shot is on its way
    tutorial_step_shot_scored = 25,      // the shot went in
    tutorial_step_attack_wait = 32,      // attack the blue holder; attacked AI footballers always fall
    tutorial_step_attack_swiped = 33,    // the user's first swipe without the ball
    tutorial_step_attack_took_ball = 34, // the user's footballer took the ball
    tutorial_step_second_start = 36,     // the second tutorial before its kick-off
    tutorial_step_second_started = 37,   // the second tutorial's kick-off happened
    tutorial_step_keeper_swap = 48,      // from here the red keeper plays and the blue one stops
    tutorial_step_over = 58,             // the second tutorial goes on as a normal match
};
