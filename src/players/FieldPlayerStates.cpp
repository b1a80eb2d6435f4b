/*
 * Plays a footballer that no person steers: it waits, runs home, chases, carries, passes and
 * shoots the ball, supports the holder or marks an opponent. Orders from the side come as
 * telegrams that GlobalPlayerState turns into state changes; it also starts the dribble when a
 * loose ball is within kicking range. A typical path leads from the chase to the dribble, then to
 * a shot or pass, then through AIPlayerWaitActionDone back to AIPlayerWait. The roles of receiver,
 * supporter and controlling player live in the shared SoccerTeam, so a state must give up only
 * what is still its own. A steering target has to be set after a state change, since many Exits
 * turn steering off.
 */
#include "players/FieldPlayerStates.h"

#include "base/Geometry.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerMessages.h"
#include "simulation/Goal.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// Squared: a follower counts as being at its spot within 18. Offset (10, 14) gives 296 and it
// stands; a gap of 20 gives 400 and it runs.
constexpr double kFollowAtSpotSq = 324.0;
// The three swing values serve both the chase of a carrier and the marking of an opponent, so a
// change here alters both.
constexpr float kSwingOffset = 200.0f;
constexpr float kSwingSpreadX = 50.0f;
constexpr float kSwingSpreadY = 80.0f;
// A plain distance to the goal's centre, not a squared one like the value above.
constexpr float kShootAnywayRange = 500.0f;

} // namespace

// ---------------------------------------------------------------------------------------------
// AI states

void AIPlayerWait::Execute(FieldPlayer* p) {
    // Done on each update, which also ends any steering left on by a state with an empty Exit,
    // such as AIPlayerDribblingBall.
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->TrackBall();
}

// Steering stays untouched until the action is over: a footballer knocked down is still being
// pushed by the force set after the change, and a kicker keeps the target of its dribble.
void AIPlayerWaitActionDone::Execute(FieldPlayer* p) {
    if (!p->isActionDone())
        return;
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(AIPlayerWait::Instance());
}

void AIPlayerReturnToHomeRegion::Enter(FieldPlayer* p) {
    p->StartAction(PlayerBase::action_run);
    p->arrive(p->HomeRegion()->Center());
}

void AIPlayerReturnToHomeRegion::Execute(FieldPlayer* p) {
    SoccerPitch* pitch = p->Pitch();
    // With play stopped the ball is ignored and the target itself must be reached, so the sides
    // really get back to their places.
    if (!pitch->GameOn()) {
        if (p->AtTarget()) {
            p->steeringOff();
            p->SetFaceTo(p->Ball()->Pos());
            p->StartAction(PlayerBase::action_stand);
            p->GetFSM()->ChangeState(AIPlayerWait::Instance());
        }
        return;
    }
    // A named receiver keeps its mates away from the pass, and a ball in a goalkeeper's hands is
    // not worth chasing.
    if (p->isClosestTeamMemberToBall() && !p->Team()->Receiver() && !pitch->GoalKeeperHasBall()) {
        p->StartAction(PlayerBase::action_run);
        p->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
        return;
    }
    // During play the inner half of the region is near enough; the exact centre is not needed.
    if (p->HomeRegion()->InsideInnerHalf(p->Pos())) {
        p->StartAction(PlayerBase::action_stand);
        p->SetFaceTo(p->Ball()->Pos());
        p->steeringOff();
        p->GetFSM()->ChangeState(AIPlayerWait::Instance());
    }
}

void AIPlayerReturnToHomeRegion::Exit(FieldPlayer* p) {
    p->steeringOff();
}

// In play the target comes from the msg_move_to handler, which calls arrive after this Enter has
// run.
void AIPlayerMoveTo::Enter(FieldPlayer* p) {
    if (!p->Pitch()->GameOn())
        p->arrive(p->HomeRegion()->Center());
}

void AIPlayerMoveTo::Execute(FieldPlayer* p) {
    if (!p->AtTarget()) {
        p->StartAction(PlayerBase::action_run);
        return;
    }
    p->steeringOff();
    p->StartAction(PlayerBase::action_stand);
    p->GetFSM()->ChangeState(AIPlayerWait::Instance());
}

// Both roles are conditions of Execute; without them the first update would already drop into the
// chase.
void AIPlayerReceiveBall::Enter(FieldPlayer* p) {
    p->Team()->SetReceiver(p);
    p->Team()->SetControllingPlayer(p);
}

// Runs at the ball's present position, not at the point the passer named, until the ball is in
// range, another receiver is named or control is lost. Each of these leads to the chase, which
// picks up a loose ball.
void AIPlayerReceiveBall::Execute(FieldPlayer* p) {
    SoccerTeam* team = p->Team();
    if (team->Receiver() == p && !p->BallWithinReceivingRange() && team->InControl()) {
        p->StartAction(PlayerBase::action_run);
        p->arrive(p->Ball()->Pos());
        if (p->AtTarget()) {
            p->steeringOff();
            p->TrackBall();
        }
        return;
    }
    p->GetFSM()->ChangeState(AIPlayerChasingBall::Instance());
}

void AIPlayerReceiveBall::Exit(FieldPlayer* p) {
    p->steeringOff();
    // A newer pass may already have named another receiver.
    if (p->Team()->Receiver() == p)
        p->Team()->SetReceiver(nullptr);
}

void AIPlayerChasingBall::Enter(FieldPlayer* p) {
    p->ClearSwingTarget();
}

// Three cases: a loose ball is pursued and taken, an opposing field player with the ball is
// circled and struck, and for any other carrier nothing changes.
void AIPlayerChasingBall::Execute(FieldPlayer* p) {
    if (!p->isActionDone())
        return;
    SoccerBall* ball = p->Ball();
    PlayerBase* carrier = ball->Dribbler();
    if (!carrier) {
        // A carrier circled earlier may have lost the ball; its swing target must not be used for
        // the next one.
        p->ClearSwingTarget();
        if (p->BallWithinKickingRange()) {
            p->GetFSM()->ChangeState(AIPlayerDribblingBall::Instance());
            return;
        }
        p->StartAction(PlayerBase::action_run);
        p->pursuit(ball);
        return;
    }
    // A mate or a goalkeeper has the ball: action and steering stay as they are until the ball
    // comes loose or a telegram brings another state.
    if (carrier->Team() == p->Team() || carrier->Role() != PlayerBase::role_field_player)
        return;

    RepeatTimer& timer = p->AttackCheckTimer();
    if (p->BallControllerWithinAttackingRange() && timer.Ready()) {
        // Restarted only when a strike goes out, which keeps this footballer's strikes apart.
        timer.Reset();
        p->StartAction(PlayerBase::action_attack);
        p->GetFSM()->ChangeState(AIPlayerWaitActionDone::Instance());
        // Sent last, because the carrier reacts within the call; by then the striker has left the
        // chase and its steering is off.
        Send(p, carrier, msg_attacked, AsExtra(p));
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->swing(carrier, kSwingOffset, kSwingSpreadX, kSwingSpreadY);
}

void AIPlayerChasingBall::Exit(FieldPlayer* p) {
    p->steeringOff();
}

// Control has to be claimed before the spot is asked for: without a controlling player the side
// has no attacking spot.
void AIPlayerDribblingBall::Enter(FieldPlayer* p) {
    p->Team()->SetControllingPlayer(p);
    p->Ball()->SetDribblingPlayer(p);
    p->StartAction(PlayerBase::action_run);
    p->arrive(p->Team()->GetAttackingSpot());
}

void AIPlayerDribblingBall::Execute(FieldPlayer* p) {
    StateMachine<FieldPlayer>* fsm = p->GetFSM();
    // The person has taken this footballer over in mid-dribble. No Exit stops it, so in play it
    // keeps running to its spot until an order comes.
    if (!p->isAIControlled()) {
        fsm->ChangeState(ControlledPlayerMoving::Instance());
        return;
    }
    SoccerBall* ball = p->Ball();
    if (ball->Dribbler() != p) {
        fsm->ChangeState(AIPlayerWait::Instance());
        return;
    }
    SoccerTeam* team = p->Team();
    SoccerPitch* pitch = p->Pitch();
    const Vector2 goal = team->OpponentsGoal()->Center();
    const float d = Vec2DDistance(p->Pos(), goal);

    RepeatTimer& timer = p->PassCheckTimer();
    // Between two decisions the carrier just runs on to its last spot; shots, passes and new spots
    // are considered only when the timer has run out.
    if (timer.remaining > 0.0f)
        return;
    timer.Reset();

    Vector2 shotTarget = goal;
    // When there is a clear shot this replaces the goal's centre in shotTarget; a shot taken
    // anyway goes for the centre.
    const bool canShoot = team->CanShoot(ball->Pos(), p->ShootForce(), shotTarget);
    // The draws are made only as far as needed. If dribble_decision_chance were 0.1 and there were
    // no clear shot, the carrier would shoot in about 10% of decisions from 600 away, but in 0.1 +
    // 0.9 * 0.5 = 55% from 400 away.
    const bool shoot = canShoot || pitch->RandFloat() < Prm().dribble_decision_chance ||
                       (d < kShootAnywayRange && pitch->RandInt(100) < 50);
    if (shoot) {
        const Vector2 target = AddNoiseToKick(ball->Pos(), shotTarget);
        // The ball takes a direction, not a point: from (300, 200) to a target at (900, 260) it is
        // (600, 60).
        ball->Shoot(p, target - ball->Pos());
        p->StartAction(PlayerBase::action_shoot);
        fsm->ChangeState(AIPlayerWaitActionDone::Instance());
        return;
    }

    // The controlling player may have been cleared under the holder (a kick-off reset); then there
    // is no attacking spot and the old one stands.
    const bool haveSpot = team->InControl();
    const Vector2 spot = haveSpot ? team->GetAttackingSpot() : p->SteerTarget();
    // A pass needs both pressure and a minimum time on the ball, so one just received is not
    // passed straight on.
    if (ball->DribbleTime() > Prm().dribble_min_time && p->isThreatened()) {
        PlayerBase* receiver = nullptr;
        Vector2 passTarget;
        if (team->FindPass(p, receiver, passTarget, p->PassForce(), Prm().min_pass_distance)) {
            // The receiver reads the target during the synchronous delivery below.
            Vector2 target = AddNoiseToKick(ball->Pos(), passTarget);
            // Kicked before the receiver is told, since the receiver claims its roles during the
            // delivery. Its answer is not looked at: if it refuses, the ball is on its way all the
            // same.
            ball->Pass(p, target - ball->Pos());
            if (receiver)
                Send(p, receiver, msg_receive_ball, &target);
            p->StartAction(PlayerBase::action_pass);
            fsm->ChangeState(AIPlayerWaitActionDone::Instance());
            return;
        }
    }
    p->StartAction(PlayerBase::action_run);
    p->arrive(spot);
}

void AIPlayerSupportAttacker::Enter(FieldPlayer* p) {
    if (p->Team()->InControl())
        p->arrive(p->Team()->GetSupportSpot());
}

void AIPlayerSupportAttacker::Execute(FieldPlayer* p) {
    SoccerTeam* team = p->Team();
    p->SetMaxSpeed(1.5 * Prm().support_distance);

    // Without a holder the calculator has no spot; the supporter keeps its last one.
    if (team->InControl()) {
        const Vector2 spot = team->GetSupportSpot();
        // Only a changed spot starts a new run; otherwise a supporter already standing there would
        // be set running on each update.
        if (spot != p->SteerTarget()) {
            p->arrive(spot);
            p->StartAction(PlayerBase::action_run);
        }
    }
    // With a clear shot it asks for the ball even on the way and under threat; at its spot it also
    // asks without one, provided nobody threatens it.
    if (team->CanShoot(p->Pos(), p->ShootForce()))
        team->RequestPass(p);
    if (p->AtTarget()) {
        p->StartAction(PlayerBase::action_stand);
        p->steeringOff();
        p->TrackBall();
        if (!p->isThreatened())
            team->RequestPass(p);
    }
}

void AIPlayerSupportAttacker::Exit(FieldPlayer* p) {
    // A later dispatch may already have chosen another supporter.
    if (p->Team()->SupportingPlayer() == p)
        p->Team()->SetSupportingPlayer(nullptr);
    p->steeringOff();
}

// The spot is worked out anew on each update, so the follower moves off again when it shifts. This
// state never ends itself; a telegram or the global state must do so.
void AIPlayerFollowAttacker::Execute(FieldPlayer* p) {
    const Vector2 spot = p->Team()->GetFollowAttackerSpot(p);
    if (Vec2DDistanceSq(p->Pos(), spot) < kFollowAtSpotSq) {
        p->StartAction(PlayerBase::action_stand);
        p->steeringOff();
        p->TrackBall();
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->arrive(spot);
}

void AIPlayerFollowAttacker::Exit(FieldPlayer* p) {
    p->steeringOff();
}

void AIPlayerFocusOpponent::Execute(FieldPlayer* p) {
    // Read afresh on each update, so clearing the target elsewhere is enough to end the marking.
    PlayerBase* target = p->FocusTarget();
    if (!target) {
        p->steeringOff();
        p->StartAction(PlayerBase::action_stand);
        p->GetFSM()->ChangeState(AIPlayerWait::Instance());
        return;
    }
    p->StartAction(PlayerBase::action_run);
    p->swing(target, kSwingOffset, kSwingSpreadX, kSwingSpreadY);
}

void AIPlayerFocusOpponent::Exit(FieldPlayer* p) {
    p->steeringOff();
}
