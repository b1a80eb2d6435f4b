#pragma once

// The two tutorial matches and every step of their script. The script lives in the pitch view; the
// match world reads or advances some steps itself (a pick-up taken, a pass kicked or received, a
// shot scored, the keepers swapped), the lesson cards and the buttons advance others. The numbers
// are the ones the window's "match: tutorial step N" lines print.
enum tutorial_id {
    tutorial_first = 100, // stage 100: one red footballer, no keepers; no clock, ends on its own
    // The keeper's guard names this id too, but no stage sets it.
    tutorial_unused = 101,
    tutorial_second = 102, // stage 101: a normal match that teaches items, the side boost and skills
};

enum tutorial_step {
    tutorial_step_none = 0, // no tutorial

    // ---- The first tutorial: moving
    tutorial_step_move_card = 1,      // the move card opens
    tutorial_step_move_card_open = 2, // waiting for its close
    tutorial_step_move_lesson = 3,
    tutorial_step_pick_up_items = 4, // walk over the markers; a double tap obeys tutorial_rush_allowed
    tutorial_step_items_taken = 5,   // the last marker was taken

    // ---- Passing
    tutorial_step_pass_setup_wait = 6,
    tutorial_step_pass_card = 7,
    tutorial_step_pass_card_open = 8,
    tutorial_step_pass_lesson = 9,
    tutorial_step_pass_swipe = 10,    // waiting for the user's pass
    tutorial_step_pass_kicked = 11,   // the pass is on its way
    tutorial_step_pass_received = 12, // a team-mate took the pass
    tutorial_step_pass_praise = 13,
    tutorial_step_pass_timed_out = 14,
    tutorial_step_pass_retry = 15,

    // ---- The fly shoes
    tutorial_step_pick_up_shoes = 17, // walk over the fly shoes
    tutorial_step_shoes_taken = 18,   // the last shoes were taken
    tutorial_step_shoes_praise = 19,

    // ---- Shooting (after the attack lesson, which comes first in play)
    tutorial_step_shoot_card = 20,
    tutorial_step_shoot_card_open = 21,
    tutorial_step_shoot_lesson = 22,
    tutorial_step_shoot_swipe = 23, // waiting for the user's shot
    tutorial_step_shot_kicked = 24, // the shot is on its way
    tutorial_step_shot_scored = 25, // the shot went in
    tutorial_step_shot_celebrating = 26,
    tutorial_step_shot_timed_out = 27,
    tutorial_step_shot_retry = 28,

    // ---- Attacking
    tutorial_step_attack_card = 29,
    tutorial_step_attack_card_open = 30,
    tutorial_step_attack_lesson = 31,
    tutorial_step_attack_wait = 32,      // attack the blue holder; attacked AI footballers always fall
    tutorial_step_attack_swiped = 33,    // the user's first swipe without the ball
    tutorial_step_attack_took_ball = 34, // the user's footballer took the ball
    tutorial_step_attack_over = 35,

    // ---- The second tutorial: the match item
    tutorial_step_second_start = 36,   // before its kick-off
    tutorial_step_second_started = 37, // the kick-off happened
    tutorial_step_props_card_open = 38,
    tutorial_step_props_card_closed = 39,
    tutorial_step_props_press = 41, // the item button is pointed at
    tutorial_step_props_used = 42,
    tutorial_step_play_on = 43,
    tutorial_step_play_30s = 44,

    // ---- The side boost
    tutorial_step_boost_card_open = 45,
    tutorial_step_boost = 46,
    tutorial_step_boost_cinematic = 47,
    tutorial_step_play_27s = 48, // 27 s of play; from here the red keeper plays and the blue one stops

    // ---- The skill
    tutorial_step_skill_wait_ball = 50,
    tutorial_step_skill_icon_flying = 51,
    tutorial_step_skill_press = 52, // the skill button is pointed at
    tutorial_step_skill_pressed = 53,
    tutorial_step_skill_play_7s = 54,
    tutorial_step_skill_card = 55,
    tutorial_step_skill_card_open = 56,
    tutorial_step_skill_card_closed = 57,

    tutorial_step_over = 58, // the second tutorial goes on as a normal match
};

// A lesson card's number. The first tutorial's cards carry the step that opens them, the second's
// their own numbers on the same scale; a recording stores the number of each card closed.
enum lesson_card_id {
    lesson_card_move = tutorial_step_move_card,
    lesson_card_pass = tutorial_step_pass_card,
    lesson_card_shoot = tutorial_step_shoot_card,
    lesson_card_attack = tutorial_step_attack_card,
    lesson_card_props = 36,
    lesson_card_boost = 43,
    lesson_card_skill = 50,
};
