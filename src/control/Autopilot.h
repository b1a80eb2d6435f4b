#pragma once

#include "base/Random48.h"
#include "base/Vector2.h"
#include "control/InputSource.h"

class GestureCommands;
class PlayerBase;
class SoccerPitch;

// Plays the red controlled footballer the way a person would: it only makes the taps and lines a
// finger makes, handed to the same gesture commands the touch handler uses.
class Autopilot : public InputSource {
  public:
    // Its hesitations come from its own generator, seeded from the match seed, so the world's
    // stream is not shifted by the player's thinking.
    Autopilot(SoccerPitch& pitch, long seed);
    // Called once per frame before the world advances; now and then makes one gesture.
    void Frame(uint64_t frame, GestureCommands& commands) override;
    int GesturesMade() const { return gestures_; }

  private:
    void WithBall(PlayerBase* c, GestureCommands& g);
    void WithoutBall(PlayerBase* c, GestureCommands& g);
    void Tap(GestureCommands& g, Vector2 point, bool doubleTap);
    void TapPlayer(GestureCommands& g, PlayerBase* footballer, bool doubleTap);
    void Line(GestureCommands& g, Vector2 dir);

    SoccerPitch& pitch_;
    Random48 rng_;
    float thinkTimer_ = 0.0f;
    int gestures_ = 0;
};
