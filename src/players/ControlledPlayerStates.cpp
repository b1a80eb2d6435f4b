/*
 * Runs the footballer a person steers, one state at a time, through the footballer's own state
 * machine. Orders reach it as telegrams in GlobalPlayerState, which changes state first and sets
 * the steering target afterwards, because the Exits here turn steering off. Execute then plays the
 * fitting action and, once the target is reached or the timed action is over, hands on to another
 * state, in most cases ending in ControlledPlayerWait. Whatever must outlast one call, such as the
 * attack target or the receiver role, is kept in the footballer, the ball or the team.
 */
#include "players/ControlledPlayerStates.h"

#include <limits>

#include "players/FieldPlayer.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// Squared, so distances need no root: the reach is 100. An opponent at offset (60, 80) gives
// exactly 10000 and is missed, because the test is a strict less-than.
constexpr double kFlyAttackReachSq = 10000.0;

bool Running(const FieldPlayer* p) {
    return p->Pitch()->GameOn();
}

// The change runs the old state's Exit, which turns steering off; the run home really starts in
// the new state's Enter, which sets the same target again.
void GoHome(FieldPlayer* p) {
    p->arrive(p->HomeRegion()->Center());
    p->GetFSM()->ChangeState(ControlledPlayerReturnToHomeRegion::Instance());
}

void StandAndWait(FieldPlayer* p) {
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
}

// Delivered inside this call, so the victim has already fallen, dodged or refused when it returns.
void Strike(FieldPlayer* p, PlayerBase* victim, int msg) {
    MessageDispatcher::Instance()->DispatchMsg(0, p->ID(), victim->ID(), msg, static_cast<void*>(p));
}

} // namespace

void ControlledPlayerWait::Enter(FieldPlayer* p) {
    if (!Running(p))
        p->arrive(p->HomeRegion()->Center());
}

// Repeated on each update, so a steering target set without leaving this state does not last. An
// order to run has to change state as well.
void ControlledPlayerWait::Execute(FieldPlayer* p) {
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
}

// Steering is left alone until the action ends, so the push that KnockDown sets after the change
// can carry the footballer while it falls.
void ControlledPlayerWaitActionDone::Execute(FieldPlayer* p) {
    if (p->isActionDone())
        StandAndWait(p);
}

void ControlledPlayerMoving::Enter(FieldPlayer* p) {
    if (!Running(p))
        p->arrive(p->HomeRegion()->Center());
}

void ControlledPlayerMoving::Execute(FieldPlayer* p) {
    if (!p->AtTarget())
        p->StartAction(PlayerBase::action_run);
    else
        StandAndWait(p);
}

void ControlledPlayerDodge::Execute(FieldPlayer* p) {
    if (!p->isActionDone())
        return;
    // ControlledPlayerMoving sets a target of its own only while the game is not on; in play the
    // run goes on to the point the dodge was aimed at.
    if (!p->AtTarget()) {
        p->StartAction(PlayerBase::action_run);
        p->GetFSM()->ChangeState(ControlledPlayerMoving::Instance());
    } else {
        StandAndWait(p);
    }
}

// Follows the target from update to update and strikes once when it comes within range. The target
// is named only after this state is entered, since the change may run the Exit below.
void ControlledPlayerAttackPlayer::Execute(FieldPlayer* p) {
    if (!Running(p)) {
        GoHome(p);
        return;
    }
    // Exit clears the attack target, so hold it here across the state change.
    PlayerBase* target = p->AttackTarget();
    // A goalkeeper is never struck from here; the order simply ends.
    if (!target || target->IsGoalKeeper()) {
        p->steeringOff();
        p->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
        return;
    }
    if (p->PlayerWithinAttackingRange(target)) {
        if (p->isDribblingPlayer())
            p->Ball()->SetLostDribbling();
        p->StartAction(PlayerBase::action_attack);
        p->GetFSM()->ChangeState(ControlledPlayerWaitActionDone::Instance());
        // Sent after the change, so the victim's handler meets a striker that has already let go
        // of the ball and begun its attack action.
        Strike(p, target, msg_attacked);
        return;
    }
    p->StartAction(PlayerBase::action_run);
    // Aimed anew on each update because the target moves.
    p->arrive(target->Pos());
}

void ControlledPlayerAttackPlayer::Exit(FieldPlayer* p) {
    p->steeringOff();
    p->SetAttackTarget(nullptr);
}

// Only switches arriving on; the dash order supplies the clamped end point after the change.
void ControlledPlayerSupperAttack::Enter(FieldPlayer* p) {
    p->steeringArriveOn();
    p->StartAction(PlayerBase::action_fly_attack);
}

// Hits at most one opponent per flight, the nearest one ahead, and otherwise ends with the action.
// With a last step m of (5, 0), an opponent at offset (60, 10) gives ahead = 300 and squared
// distance 3700 and is hit; one at (-20, 0) is nearer but gives -100 and is passed over.
void ControlledPlayerSupperAttack::Execute(FieldPlayer* p) {
    const Vector2 pos = p->Pos();
    const Vector2 m = pos - p->PrevPos();

    PlayerBase* victim = nullptr;
    double best = std::numeric_limits<double>::max();
    if (SoccerTeam* opponents = p->Team()->Opponents()) {
        for (PlayerBase* q : opponents->Members()) {
            if (q->Role() != PlayerBase::role_field_player)
                continue;
            const Vector2 to = q->Pos() - pos;
            // Only what lies ahead in the direction of flight is hit.
            const double ahead = static_cast<double>(to.x) * m.x + static_cast<double>(to.y) * m.y;
            // A footballer that has not moved has m = (0, 0), so ahead is 0 for everybody and
            // nobody is hit.
            if (!(ahead > 0.0))
                continue;
            const double dSq = static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y;
            if (dSq < kFlyAttackReachSq && dSq < best) {
                best = dSq;
                victim = q;
            }
        }
    }
    if (victim) {
        Strike(p, victim, msg_super_attacked);
        p->steeringOff();
        p->GetFSM()->ChangeState(ControlledPlayerWaitActionDone::Instance());
        return;
    }
    if (p->isActionDone())
        StandAndWait(p);
}

// Execute carries on only while this footballer is the receiver and its side is in control, so
// both roles are claimed before the first update.
void ControlledPlayerReceiveBall::Enter(FieldPlayer* p) {
    p->Team()->SetReceiver(p);
    p->Team()->SetControllingPlayer(p);
}

void ControlledPlayerReceiveBall::Execute(FieldPlayer* p) {
    SoccerTeam* team = p->Team();
    if (team->Receiver() == p && !p->BallWithinReceivingRange() && team->InControl()) {
        // Replaces the point named in the pass telegram: from the first update on it runs at the
        // ball itself.
        p->arrive(p->Ball()->Pos());
        if (p->AtTarget()) {
            p->steeringOff();
            p->TrackBall();
        } else {
            p->StartAction(PlayerBase::action_run);
        }
        return;
    }
    // Reached when the ball is close enough, another receiver was named or the side lost control.
    // The chase then decides whether to go on or wait.
    p->GetFSM()->ChangeState(ControlledPlayerChasingBall::Instance());
}

void ControlledPlayerReceiveBall::Exit(FieldPlayer* p) {
    p->steeringOff();
    // A newer pass may already have named another receiver.
    if (p->Team()->Receiver() == p)
        p->Team()->SetReceiver(nullptr);
}

void ControlledPlayerChasingBall::Execute(FieldPlayer* p) {
    if (!Running(p)) {
        GoHome(p);
        return;
    }
    // Any holder ends the chase, mate or opponent; striking a holder takes an order from the
    // person.
    if (p->Ball()->Dribbler()) {
        p->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
        return;
    }
    if (p->isClosestTeamMemberToBall()) {
        // The global state takes the ball once it is within kicking range.
        p->StartAction(PlayerBase::action_run);
        p->arrive(p->Ball()->Pos());
        return;
    }
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
}

void ControlledPlayerChasingBall::Exit(FieldPlayer* p) {
    p->steeringOff();
}

void ControlledPlayerReturnToHomeRegion::Enter(FieldPlayer* p) {
    p->StartAction(PlayerBase::action_run);
    p->arrive(p->HomeRegion()->Center());
}

void ControlledPlayerReturnToHomeRegion::Execute(FieldPlayer* p) {
    SoccerPitch* pitch = p->Pitch();
    // The run is cut short wherever the footballer is as soon as the game is on and the person has
    // control of it; otherwise it lasts until the home centre is reached.
    if (!p->AtTarget() && (!pitch->IsControlEnabledFor(p) || !pitch->GameOn())) {
        p->StartAction(PlayerBase::action_run);
        return;
    }
    p->steeringOff();
    p->SetFaceTo(p->Ball()->Pos());
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(ControlledPlayerWait::Instance());
}

void ControlledPlayerReturnToHomeRegion::Exit(FieldPlayer* p) {
    p->steeringOff();
}
