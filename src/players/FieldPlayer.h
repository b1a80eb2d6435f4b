/*
 * Gives an outfield footballer what its shared states cannot hold themselves: a state machine, two
 * countdowns and two target pointers. Update drives the machine once a frame, and telegrams go to
 * the same machine.
 */
#pragma once

#include "players/PlayerBase.h"
#include "simulation/State.h"
#include "simulation/StateMachine.h"

// A countdown that a state resets to its period after acting.
struct RepeatTimer {
    float period = 0.0f;
    float remaining = 0.0f;
    RepeatTimer() = default;
    // Starts with a full period, so the first check comes one period after creation and not at
    // once.
    explicit RepeatTimer(float p) : period(p), remaining(p) {}
    bool Ready() const { return remaining <= 0.0f; }
    void Reset() { remaining = period; }
};

// An outfield footballer: the AI states or the user's controlled states, with GlobalPlayerState
// handling every telegram.
class FieldPlayer : public PlayerBase {
  public:
    FieldPlayer(SoccerTeam* team, int homeRegion, State<FieldPlayer>* startState, Vector2 velocity, player_role role,
                const PlayerParam& param);
    ~FieldPlayer() override;

    void Update(float dt) override;
    bool HandleMessage(const Telegram& t) override;

    StateMachine<FieldPlayer>* GetFSM() const { return stateMachine_; }
    std::string GetNameOfCurrentState() const { return stateMachine_->GetNameOfCurrentState(); }
    RepeatTimer& PassCheckTimer() { return passCheckTimer_; }
    RepeatTimer& AttackCheckTimer() { return attackCheckTimer_; }
    PlayerBase* FocusTarget() const { return focusTarget_; }
    void SetFocusTarget(PlayerBase* p) { focusTarget_ = p; }
    PlayerBase* AttackTarget() const { return attackTarget_; }
    void SetAttackTarget(PlayerBase* p) { attackTarget_ = p; }

    void ForgetPlayer(const PlayerBase* p) override;

  private:
    // Owned, and deleted by the destructor.
    StateMachine<FieldPlayer>* stateMachine_;
    RepeatTimer passCheckTimer_;
    RepeatTimer attackCheckTimer_;
    // Not owned, and null when there is no target; ForgetPlayer clears both target pointers when
    // their footballer goes away.
    PlayerBase* focusTarget_ = nullptr;
    PlayerBase* attackTarget_ = nullptr;
};
