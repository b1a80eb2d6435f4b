#pragma once

#include <cstdint>
#include <memory>

#include "base/Random48.h"
#include "base/Tick.h"
#include "simulation/GameParam.h"

class Autopilot;
class SoccerPitch;

// What a finished match reports: the match scene's result rules applied to the world's figures.
struct MatchSummary {
    int redGoals = 0;
    int blueGoals = 0;
    bool win = false;
    int stars = 0;
    int coins = 0;
    float possession = 0.0f;    // red's share of the possession time, 0..1
    int koCount = 0;            // knock-downs the blue side suffered
    int redKnockDowns = 0;      // knock-downs the red side suffered
    int itemsTaken[2] = {0, 0}; // by team_color: [0] blue, [1] red
    int hazardHits[2] = {0, 0};
    float matchSeconds = 0.0f; // match clock at the end
    uint64_t ticks = 0;        // world ticks run
    bool endedByLead = false;  // red led by five
};

// Stars and coins of a match result, as the match scene computes them.
void ApplyResultRules(MatchSummary& s, const GameParam& game, int blueKnockDowns);

// Does for the world what the match scene does each frame, without any view: builds the pitch
// from the prepared parameters, kicks off, delivers telegrams, ticks the pitch at a fixed 1/60 s,
// runs the goal celebration for a fixed time, ends the match on the clock or a five-goal lead.
class MatchSession {
  public:
    static constexpr float kFrameSeconds = kTickSeconds;
    // How long the goal celebration overlay keeps the match in its scored state.
    static constexpr float kGoalCelebrationSeconds = 4.0f;

    // `game` must already be prepared for the match (reset, or filled from a stage).
    MatchSession(GameParam& game, long seed, bool autopilot);
    ~MatchSession();

    // The countdown is over: play starts.
    void StartMatch();
    // One frame, in the match scene's order. False once the match has ended.
    bool Frame();
    // Kicks off and plays to the end.
    MatchSummary Run();
    bool Ended() const { return ended_; }
    // The five-goal lead ends a match early; benchmarks switch it off to time the whole clock.
    void SetEndOnLead(bool on) { endOnLead_ = on; }
    MatchSummary Summary() const;

    SoccerPitch& Pitch() { return *pitch_; }
    const SoccerPitch& Pitch() const { return *pitch_; }
    Random48& Rng() { return rng_; }
    Autopilot* GetAutopilot() { return autopilot_.get(); }

  private:
    void EndMatch(bool byLead);

    GameParam& game_;
    Random48 rng_;
    std::unique_ptr<SoccerPitch> pitch_;
    std::unique_ptr<Autopilot> autopilot_;
    bool started_ = false;
    bool celebrating_ = false;
    float celebrationLeft_ = 0.0f;
    bool ended_ = false;
    bool endedByLead_ = false;
    bool endOnLead_ = true;
    int redScore_ = 0;
    int blueScore_ = 0;
};
