/*
 * Builds a goalkeeper on top of PlayerBase and lets a state machine drive it. Each update runs the
 * current state first and then moves the body, so steering chosen by a state takes effect in the
 * same frame. Telegrams go straight to the machine. The rest is geometry: a point on the goal line
 * that follows the ball, and a test of how far the keeper has strayed from it.
 */
#include "players/GoalKeeper.h"

#include <cmath>

#include "base/Geometry.h"
#include "players/GoalKeeperStates.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

GoalKeeper::GoalKeeper(SoccerTeam* team, int homeRegion, State<GoalKeeper>* startState, Vector2 velocity,
                       const PlayerParam& param)
    : PlayerBase(team, homeRegion, velocity, role_goal_keeper, param),
      stateMachine_(new StateMachine<GoalKeeper>(this)) {
    // The start state is also the previous one, so going back a state is defined from the outset.
    // Its Enter is called by hand once the machine is complete, because Enter may use the machine;
    // a null start state skips the call.
    stateMachine_->SetCurrentState(startState);
    stateMachine_->SetPreviousState(startState);
    stateMachine_->SetGlobalState(GlobalKeeperState::Instance());
    if (startState)
        startState->Enter(this);
}

GoalKeeper::~GoalKeeper() {
    // The machine belongs to the keeper; the states are shared singletons and are not freed here.
    delete stateMachine_;
}

void GoalKeeper::Update(float dt) {
    PlayerBase::Update(dt);
    stateMachine_->Update();
    // Saved before steering, so the previous position is the one held before this frame's move.
    SetPrevPos(Pos());
    // Keepers never swing and are not held inside the player bounds.
    UpdateSteering(dt, false);
    // While either keeper holds the ball, the last look direction is kept.
    if (!Pitch()->GoalKeeperHasBall())
        lookAt_ = (Ball()->Pos() - Pos()).Normalized();
}

bool GoalKeeper::HandleMessage(const Telegram& t) {
    return stateMachine_->HandleMessage(t);
}

void GoalKeeper::SetFaceTo(face_to) {
    PlayerBase::SetFaceTo(IsRed() ? face_right : face_left);
}

void GoalKeeper::SetFaceTo(Vector2) {
    PlayerBase::SetFaceTo(IsRed() ? face_right : face_left);
}

Vector2 GoalKeeper::GetRearInterposeTarget() const {
    const Vector2 centre = Team()->HomeGoal()->Center();
    const float half = static_cast<float>(Prm().goal_width / 2.0);
    const float lo = centre.y - half;
    const float hi = centre.y + half;
    const SoccerBall* ball = Ball();
    float y;
    // A free ball is followed directly and stopped at the posts. With a goal centre at 500, a
    // width of 200 and a pitch height of 1000, a free ball at y 250 gives 400, while a dribbled
    // one gives 400 + 250 * 200 / 1000 = 450.
    if (!ball->Dribbler()) {
        y = Clamp(ball->Pos().y, lo, hi);
    } else {
        // The carrier's height on the pitch mapped onto the goal mouth.
        const float pitchHeight = static_cast<float>(std::fabs(Pitch()->PlayingArea()->Height()));
        y = pitchHeight > 0.0f ? lo + ball->Pos().y * static_cast<float>(Prm().goal_width) / pitchHeight : centre.y;
    }
    return Vector2(centre.x, y);
}

bool GoalKeeper::TooFarFromGoalMouth() const {
    // Both sides are squared, which saves a root; the parameter must hold the squared range.
    return Vec2DDistanceSq(Pos(), GetRearInterposeTarget()) > Prm().keeper_intercept_range_sq;
}
