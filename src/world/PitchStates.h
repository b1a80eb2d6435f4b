#pragma once

#include "simulation/State.h"

class SoccerPitch;

// Waiting for the start; set at construction without Enter.
class PitchStartMatch : public State<SoccerPitch> {
    KB_STATE_SINGLETON(PitchStartMatch)
    void Enter(SoccerPitch*) override {}
    void Execute(SoccerPitch*) override {}
    void Exit(SoccerPitch* pitch) override;
    bool OnMessage(SoccerPitch*, const Telegram&) override { return false; }
};

// Play. Goals are detected by the pitch right after the ball's update (DetectGoal), not in
// Execute, so a footballer picking up a ball at rest behind the line cannot hide the goal.
class PitchMatching : public State<SoccerPitch> {
    KB_STATE_SINGLETON(PitchMatching)
    static void DetectGoal(SoccerPitch* pitch);
    void Enter(SoccerPitch*) override {}
    void Execute(SoccerPitch*) override {}
    void Exit(SoccerPitch*) override {}
    bool OnMessage(SoccerPitch*, const Telegram&) override { return false; }
};

// A goal was just scored: the ball is held in the net area while the celebration runs.
class PitchMatchScored : public State<SoccerPitch> {
    KB_STATE_SINGLETON(PitchMatchScored)
    void Enter(SoccerPitch* pitch) override;
    void Execute(SoccerPitch* pitch) override;
    void Exit(SoccerPitch*) override {}
    bool OnMessage(SoccerPitch*, const Telegram&) override { return false; }
};

// Everybody walks home; play resumes when all are there.
class PitchMatchPrepareForKickOff : public State<SoccerPitch> {
    KB_STATE_SINGLETON(PitchMatchPrepareForKickOff)
    void Enter(SoccerPitch* pitch) override;
    void Execute(SoccerPitch* pitch) override;
    void Exit(SoccerPitch*) override {}
    bool OnMessage(SoccerPitch*, const Telegram&) override { return false; }
};

// The first tutorial's free play.
class PitchTutorial : public State<SoccerPitch> {
    KB_STATE_SINGLETON(PitchTutorial)
    void Enter(SoccerPitch* pitch) override;
    void Execute(SoccerPitch*) override {}
    void Exit(SoccerPitch*) override {}
    bool OnMessage(SoccerPitch*, const Telegram&) override { return false; }
};

// The match scene's StartMatch, shared with the headless driver: sets game on and enters play
// (or the first tutorial). Does nothing once game on is set.
void StartPitchMatch(SoccerPitch& pitch);
