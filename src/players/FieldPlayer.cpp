/*
 * Advances one footballer by a frame: the countdowns and the base update come first, then the
 * states decide, then steering moves it and the result is held inside the player bounds. Because
 * deciding comes before moving, a target set by a state already counts in the same frame.
 */
#include "players/FieldPlayer.h"

#include "base/Geometry.h"
#include "players/FieldPlayerStates.h"
#include "world/SoccerPitch.h"

FieldPlayer::FieldPlayer(SoccerTeam* team, int homeRegion, State<FieldPlayer>* startState, Vector2 velocity,
                         player_role role, const PlayerParam& param)
    : PlayerBase(team, homeRegion, velocity, role, param), stateMachine_(new StateMachine<FieldPlayer>(this)),
      passCheckTimer_(PassBallCheckTime()), attackCheckTimer_(0.1f) {
    // A footballer built without a start state has no machine to run (tests and tools build such).
    if (startState) {
        stateMachine_->SetCurrentState(startState);
        stateMachine_->SetPreviousState(startState);
        stateMachine_->SetGlobalState(GlobalPlayerState::Instance());
        startState->Enter(this);
    }
}

FieldPlayer::~FieldPlayer() {
    delete stateMachine_;
}

void FieldPlayer::Update(float dt) {
    // May end a little below zero, which still counts as ready: 0.1 less four steps of 0.03 leaves
    // -0.02.
    if (passCheckTimer_.remaining > 0.0f)
        passCheckTimer_.remaining -= dt;
    if (attackCheckTimer_.remaining > 0.0f)
        attackCheckTimer_.remaining -= dt;

    PlayerBase::Update(dt);
    stateMachine_->Update();

    // The flying attack reads the movement of the steering step alone.
    SetPrevPos(Pos());
    UpdateSteering(dt, true);

    const Rect2& bounds = Pitch()->PlayerBounds();
    Vector2 p = Pos();
    p.x = Clamp(p.x, bounds.MinX(), bounds.MaxX());
    p.y = Clamp(p.y, bounds.MinY(), bounds.MaxY());
    SetPosRaw(p);
}

bool FieldPlayer::HandleMessage(const Telegram& t) {
    return stateMachine_->HandleMessage(t);
}

// Clears the plain pointers to a footballer that is going away, so that no state follows them
// later.
void FieldPlayer::ForgetPlayer(const PlayerBase* p) {
    if (focusTarget_ == p)
        focusTarget_ = nullptr;
    if (attackTarget_ == p)
        attackTarget_ = nullptr;
    PlayerBase::ForgetPlayer(p);
}
