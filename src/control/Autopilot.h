#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "base/Random48.h"
#include "base/Vector2.h"
#include "control/Gesture.h"
#include "control/InputSource.h"
#include "world/SoccerPitch.h"

class GestureCommands;
class PlayerBase;

// How well the autopilot plays: like a player new to the game, a regular, or a practised one.
enum autopilot_level {
    autopilot_novice = 0,
    autopilot_casual = 1,
    autopilot_expert = 2,
};

// "novice", "casual", "expert" (the command line's words).
std::optional<autopilot_level> AutopilotLevelForName(std::string_view name);
const char* AutopilotLevelName(autopilot_level level);

// What separates the levels: how a person of that skill reads the match and moves a finger.
struct AutopilotSkill {
    float minThink;       // seconds between two decisions, at least ...
    float thinkSpread;    // ... and up to this much more
    float reactionMin;    // seconds from a decision to its gesture landing, at least ...
    float reactionSpread; // ... and up to this much more; the world moves on meanwhile
    float aimError;       // a line's direction is off by up to this many radians
    float tapError;       // a tap lands up to this far (pitch units, each axis) from where it was meant
    double strikeChance;  // chance it swipes at the ball holder in reach instead of closing in
    double dashChance;    // chance it dashes at a holder a little out of reach
    double rushChance;    // chance a dribbling tap is a double tap while the rush is up
    double rushTapChance; // chance a tap on a far holder is a double tap
    double passSense;     // chance it sees the free team-mate when pressed
    double shotSense;     // chance it takes a shot it has
    double lapseChance;   // chance a decision ends in nothing (looking at the wrong place)

    static AutopilotSkill ForLevel(autopilot_level level);
};

// Plays a side's controlled footballer (red's; blue's too in a versus match, red's play mirrored)
// the way a person would: it only makes the taps and lines a
// finger makes, handed to the same gesture commands the touch handler uses. Below the expert
// level it decides late, aims and taps off the mark, strikes and rushes less and now and then
// does nothing; its gestures land a reaction time after it decided, on a world that has moved.
class Autopilot : public InputSource {
  public:
    // Its hesitations and errors come from its own generator, seeded from the match seed, so the
    // world's stream is not shifted by the player's thinking.
    Autopilot(SoccerPitch& pitch, long seed, autopilot_level level = autopilot_expert,
              SoccerPitch::side who = SoccerPitch::kRed);
    // Called once per frame before the world advances; now and then makes one gesture.
    void Frame(uint64_t frame, GestureCommands& commands) override;
    // Gestures handed to the commands so far (a late one that lands on a stopped match is not).
    int GesturesMade() const { return gestures_; }
    autopilot_level Level() const { return level_; }

  private:
    // Its side's controlled footballer while its person may act, else null.
    PlayerBase* Steered() const;
    void WithBall(PlayerBase* c);
    void WithoutBall(PlayerBase* c);
    void Tap(Vector2 point, bool doubleTap);
    void TapPlayer(PlayerBase* footballer, bool doubleTap);
    void Line(Vector2 dir);
    // Hands a gesture on now (no reaction time) or queues it to land later.
    void Make(const Gesture& g);
    bool Chance(double p);

    SoccerPitch& pitch_;
    SoccerPitch::side side_;
    autopilot_level level_;
    AutopilotSkill skill_;
    Random48 rng_;
    float thinkTimer_ = 0.0f;
    int gestures_ = 0;
    uint64_t frame_ = 0;
    GestureCommands* commands_ = nullptr;
    struct Pending {
        uint64_t frame; // the frame it lands in
        Gesture gesture;
    };
    std::deque<Pending> pending_;
};
