#pragma once

#include <cstdint>

// Message numbers between the team brain, the players' states, the user's gestures, the skills
// and the pitch items.
enum message_type {
    msg_receive_ball = 0,
    msg_pass_to_me = 1,
    msg_support_attacker = 2,
    msg_follow_attacker = 3,
    msg_go_home = 4,
    msg_wait = 5,
    msg_chase_ball = 6,
    msg_move_to = 7,
    msg_attacked = 8,
    msg_super_attacked = 9,
    msg_ctrl_attack_player = 10,
    msg_ctrl_move_to = 11,
    msg_ctrl_rush_attack_player = 12,
    msg_ctrl_rush_to = 13,
    msg_ctrl_pass_to_member = 14,
    msg_ctrl_hit_opponent = 15,
    msg_ctrl_dash_attack = 16,
    msg_ctrl_kick_to_space = 17,
    msg_ctrl_skill_kick = 18,
    msg_reserved_19 = 19,
    msg_ctrl_shoot = 20,
    msg_item_effect = 21,
    msg_ctrl_dodge_to = 22,
    msg_saber_slash = 23,
    msg_reserved_24 = 24,
    msg_lava_burst = 25,
};

// The integer carried by msg_item_effect.
enum item_effect {
    item_effect_knock_down = 1, // rolling log
    item_effect_lightning = 2,
    item_effect_fly_shoes = 3,
    item_effect_ice_bomb = 4,
    item_effect_shield = 5,
    item_effect_lianqiu = 6, // combo ball
    item_effect_shuriken = 7,
    item_effect_tutorial = 10,
};

inline const char* MessageToString(int msg) {
    static const char* const kNames[] = {"msg_receive_ball",
                                         "msg_pass_to_me",
                                         "msg_support_attacker",
                                         "msg_follow_attacker",
                                         "msg_go_home",
                                         "msg_wait",
                                         "msg_chase_ball",
                                         "msg_move_to",
                                         "msg_attacked",
                                         "msg_super_attacked",
                                         "msg_ctrl_attack_player",
                                         "msg_ctrl_move_to",
                                         "msg_ctrl_rush_attack_player",
                                         "msg_ctrl_rush_to",
                                         "msg_ctrl_pass_to_member",
                                         "msg_ctrl_hit_opponent",
                                         "msg_ctrl_dash_attack",
                                         "msg_ctrl_kick_to_space",
                                         "msg_ctrl_skill_kick",
                                         "msg_reserved_19",
                                         "msg_ctrl_shoot",
                                         "msg_item_effect",
                                         "msg_ctrl_dodge_to",
                                         "msg_saber_slash",
                                         "msg_reserved_24",
                                         "msg_lava_burst"};
    return msg >= 0 && msg < static_cast<int>(sizeof kNames / sizeof kNames[0]) ? kNames[msg] : "msg_unknown";
}

// A message record, copied by value. `extra_info` points at data owned by the sender for the
// duration of the call, or carries a small integer in the pointer value itself.
struct Telegram {
    int sender = -1;
    int receiver = -1;
    int msg = -1;
    double dispatch_time = 0.0;
    void* extra_info = nullptr;

    Telegram() = default;
    Telegram(double time, int s, int r, int m, void* info = nullptr)
        : sender(s), receiver(r), msg(m), dispatch_time(time), extra_info(info) {}
};

// Telegrams closer in time than this, with the same sender, receiver and number, count as one.
constexpr double kSmallestDelay = 0.25;

inline bool IsDuplicateTelegram(const Telegram& a, const Telegram& b) {
    const double d = a.dispatch_time - b.dispatch_time;
    return (d < 0 ? -d : d) < kSmallestDelay && a.sender == b.sender && a.receiver == b.receiver && a.msg == b.msg;
}

// Helpers for the integer-in-pointer payload of msg_item_effect.
inline void* IntToExtraInfo(int v) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(v));
}
inline int ExtraInfoToInt(const void* p) {
    return static_cast<int>(reinterpret_cast<intptr_t>(p));
}
