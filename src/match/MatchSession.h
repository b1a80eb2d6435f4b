#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Random48.h"
#include "base/Tick.h"
#include "control/Autopilot.h"
#include "control/GestureCommands.h"
#include "match/FramePacer.h"
#include "simulation/GameParam.h"

class InputSource;
class SoccerPitch;

// One goal of a match: who scored, when, and when play resumed after it. Times are session
// seconds (frames run × the tick length, celebrations and kick-off walks included); the clock is
// the match clock, which stands still while the ball is dead.
struct GoalRecord {
    bool red = false;      // red scored (into the right goal)
    double clock = 0.0;    // the match clock at the goal
    double at = 0.0;       // session time of the goal
    double kickOff = -1.0; // session time of the kick-off that followed; negative when the match ended first
};

// What a finished match reports: the match scene's result rules applied to the world's figures.
struct MatchSummary {
    int score = 0; // what the career keeps as the match's score: red's winning margin, 0 unless won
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
    int strikesLanded[2] = {0, 0}; // by the striker's side, as itemsTaken
    std::vector<GoalRecord> goals;
    double matchSeconds = 0.0; // match clock at the end
    uint64_t ticks = 0;        // world ticks run
    uint64_t frames = 0;       // session frames run
    bool endedByLead = false;  // red led by five (or, in a versus match, either side)
    bool versus = false;       // two people played: no stars or coins, the winner is named
    uint64_t stateHash = 0;    // StateHash of the final world
};

// Stars and coins of a match result, as the match scene computes them.
void ApplyResultRules(MatchSummary& s, const GameParam& game, int blueKnockDowns);

// One match as the match scene runs it, with or without a view: builds the pitch from the
// prepared parameters, kicks off, and each frame, in the scene's order, re-picks the controlled
// footballer, delivers due telegrams, reads the clock and ends the match on it, runs the goal
// celebration and the five-goal lead rule, takes the red side's gestures from its input source
// and advances the world by exactly one fixed tick. The scene owns one and calls Frame() each
// frame; headless runs, tests, the bench and the soak use the same object.
class MatchSession {
  public:
    // How long the goal celebration keeps the match in its scored state when no hook runs it, in
    // frames: exactly as long as the match scene's overlay takes, so a match ends the same with or
    // without a view. After a red goal the last pair of dancers rises 0.8 s in and raises its hands
    // 0.5 s later, then 1 s, the 0.8-s score swap and 1.5 s follow; after a blue goal the mask's
    // 0.5 s, the swap and 1.5 s. The scene's tests hold its overlay to these figures.
    static constexpr int kRedCelebrationFrames = 276;
    static constexpr int kBlueCelebrationFrames = 168;
    // In a versus match every goal is one person's goal and gets the winner's celebration.
    static constexpr int CelebrationFrames(bool redScored, bool versus = false) {
        return redScored || versus ? kRedCelebrationFrames : kBlueCelebrationFrames;
    }

    // `game` must already be prepared for the match (reset, or filled from a stage). With
    // `autopilot` the session plays red with its own autopilot of that level; otherwise red has no
    // input until SetInput gives it one. In a versus match (game.versus) blue has its own
    // gesture commands and input (SetBlueInput, or an autopilot from SetBlueAutopilot).
    MatchSession(GameParam& game, long seed, bool autopilot = false, autopilot_level level = autopilot_expert);
    ~MatchSession();
    MatchSession(const MatchSession&) = delete;
    MatchSession& operator=(const MatchSession&) = delete;

    // The countdown is over: play starts.
    void StartMatch();
    // One frame, in the match scene's order. False once the match has ended.
    bool Frame();
    // For a runner with a real clock: the frames due after `seconds` of real time (see
    // FramePacer), each one Frame(). Returns how many ran.
    int Advance(float seconds);
    // Kicks off and plays to the end.
    MatchSummary Run();
    bool Started() const { return started_; }
    bool Ended() const { return ended_; }
    bool EndedByLead() const { return endedByLead_; }
    // The five-goal lead ends a match early; benchmarks switch it off to time the whole clock.
    void SetEndOnLead(bool on) { endOnLead_ = on; }
    // The first tutorial has no clock: its script (run by the match view) ends it. A session
    // without the script ends it on the stage's clock like any match, so a headless run of the
    // tutorial stage finishes.
    void SetTutorialScript(bool present) { tutorialScript_ = present; }
    MatchSummary Summary() const;

    // The red side's gestures come from here (not owned); null leaves red without input. Replaces
    // the session's own autopilot.
    void SetInput(InputSource* source);
    InputSource* Input() const { return input_; }
    Autopilot* GetAutopilot() { return autopilot_.get(); }
    // The gesture rules every input source goes through.
    GestureCommands& Gestures() { return gestures_; }

    // Blue's person in a versus match: its gestures come from here (not owned; replaces blue's
    // autopilot), or from an autopilot of the session's own. Both are asked after red's, at the
    // same point of the frame. Without a versus match blue has no person and these do nothing.
    void SetBlueInput(InputSource* source);
    void SetBlueAutopilot(autopilot_level level);
    InputSource* BlueInput() const { return blueInput_; }
    Autopilot* GetBlueAutopilot() { return blueAutopilot_.get(); }
    GestureCommands& BlueGestures() { return blueGestures_; }
    bool Versus() const { return game_.versus; }
    // Frames run so far; the number the next frame will have.
    uint64_t FrameCount() const { return frames_; }
    // The number of the frame running now (or last run): the frame an input source's gestures
    // belong to.
    uint64_t CurrentFrame() const { return frames_ > 0 ? frames_ - 1 : 0; }

    // The scene runs the celebration from its animations: the hook is called when a goal's
    // celebration starts, and the scene calls EndCelebration() when its overlay is done. Without a
    // hook the celebration lasts CelebrationFrames of the side that scored.
    void SetCelebrationHook(std::function<void()> begin) { celebrationHook_ = std::move(begin); }
    void EndCelebration() { celebrationOver_ = true; }
    bool Celebrating() const { return celebrating_; }

    SoccerPitch& Pitch() { return *pitch_; }
    const SoccerPitch& Pitch() const { return *pitch_; }
    GameParam& Game() { return game_; }
    Random48& Rng() { return rng_; }

  private:
    void EndMatch(bool byLead);
    // The celebration's part of a frame; true when the match ended on the lead.
    bool RunCelebration(uint64_t frame);
    // Notes goals and the kick-offs after them, after the world has advanced.
    void RecordGoals();

    GameParam& game_;
    Random48 rng_;
    std::unique_ptr<SoccerPitch> pitch_;
    GestureCommands gestures_;
    std::unique_ptr<Autopilot> autopilot_;
    InputSource* input_ = nullptr;
    GestureCommands blueGestures_;
    std::unique_ptr<Autopilot> blueAutopilot_;
    InputSource* blueInput_ = nullptr;
    long seed_ = 0;
    FramePacer pacer_;
    std::function<void()> celebrationHook_;
    uint64_t frames_ = 0;
    bool started_ = false;
    bool celebrating_ = false;
    bool celebrationOver_ = false;
    uint64_t celebrationEnd_ = 0; // the frame a hookless celebration ends in
    bool ended_ = false;
    bool endedByLead_ = false;
    bool endOnLead_ = true;
    bool tutorialScript_ = false;
    int redScore_ = 0;
    int blueScore_ = 0;
    std::vector<GoalRecord> goals_;
    bool inScored_ = false;
    bool awaitingKickOff_ = false;
};
