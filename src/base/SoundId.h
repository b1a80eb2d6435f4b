#pragma once

// Every sound effect of the game by number.
enum sound_id {
    sound_underattack01_01 = 0,
    sound_underattack01_02 = 1,
    sound_underattack02 = 2,
    sound_gotprops = 3,
    sound_attack02 = 4,
    sound_attack03 = 5,
    sound_attack01 = 6,
    sound_gotball = 7,
    sound_collision = 8,
    sound_fire = 9,
    sound_intercept = 10,
    sound_kick = 11,
    sound_dazzy = 12,
    sound_xuli = 13,
    sound_tiexia = 14,
    sound_qiaoba = 15,
    sound_saber = 16,
    sound_gunmu = 17,
    sound_gunmu01 = 18,
    sound_yanjiang = 19,
    sound_click = 20,
    sound_pause = 21,
    sound_playergoal = 22,
    sound_opponentgoal = 23,
    sound_startmatch = 24,
    sound_endmatch = 25,
    sound_fail = 26,
    sound_success = 27,
    sound_reward = 28,
    sound_dodge = 29,
    sound_shoot = 30,
    sound_icebomb = 31,
};

// Where the match world sends its sound effects. The match world never plays audio itself: a
// headless match has no sink, a view installs the real sound manager.
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    virtual void playEffect(sound_id id) = 0;
};
