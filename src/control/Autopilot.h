#pragma once

#include "base/Random48.h"
#include "base/Vector2.h"

class PlayerBase;
class SoccerPitch;

// Plays the red controlled footballer the way a person would: it only sends the command
// telegrams that taps and swipes send, under the same conditions the gesture rules impose.
class Autopilot {
  public:
    // Its hesitations come from its own generator, seeded from the match seed, so the world's
    // stream is not shifted by the player's thinking.
    Autopilot(SoccerPitch& pitch, long seed);
    // Called once per frame before the world advances; now and then sends one command.
    void Frame(float dt);
    int CommandsSent() const { return commands_; }

  private:
    void WithBall(PlayerBase* c);
    void WithoutBall(PlayerBase* c);
    void Send(PlayerBase* c, int msg, void* extra);
    void Tap(PlayerBase* c, Vector2 pitchPoint, bool doubleTap);
    void TapPlayer(PlayerBase* c, PlayerBase* opponent, bool doubleTap);
    // A swipe from `origin` along `dir`; the same rules as a finger's swipe pick what it does.
    void Swipe(PlayerBase* c, Vector2 dir);

    SoccerPitch& pitch_;
    Random48 rng_;
    float thinkTimer_ = 0.0f;
    int commands_ = 0;
};
