#pragma once

#include "players/PlayerBase.h"
#include "simulation/State.h"
#include "simulation/StateMachine.h"

// The footballer that guards a side's goal: tends the goal mouth, saves or misses, holds a caught
// ball and puts it back in play. Cannot be tackled.
class GoalKeeper : public PlayerBase {
  public:
    GoalKeeper(SoccerTeam* team, int homeRegion, State<GoalKeeper>* startState, Vector2 velocity,
               const PlayerParam& param);
    ~GoalKeeper() override;

    void Update(float dt) override;
    bool HandleMessage(const Telegram& t) override;
    // A keeper always looks toward the opponents' half, whatever it is told.
    void SetFaceTo(face_to) override;
    void SetFaceTo(Vector2) override;

    Vector2 GetRearInterposeTarget() const;
    bool TooFarFromGoalMouth() const;

    StateMachine<GoalKeeper>* GetFSM() const { return stateMachine_; }
    std::string GetNameOfCurrentState() const { return stateMachine_->GetNameOfCurrentState(); }
    Vector2 LookAt() const { return lookAt_; }

  private:
    StateMachine<GoalKeeper>* stateMachine_;
    Vector2 lookAt_;
};
