#pragma once

class SoccerPitch;

// Plays the red controlled footballer the way a person would: it only sends the command
// telegrams that taps and swipes send, under the same conditions the gesture rules impose.
class Autopilot {
public:
    explicit Autopilot(SoccerPitch& pitch);
    // Called once per frame before the world advances.
    void Frame(float dt);

private:
    SoccerPitch& pitch_;
    float thinkTimer_ = 0.0f;
};
