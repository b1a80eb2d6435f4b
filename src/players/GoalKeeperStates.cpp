/*
 * Runs a goalkeeper as a state machine: it tends the goal, walks home, waits out an action, or
 * holds the ball until it can be played. A save, miss, knockdown, pass or item hurt starts an
 * action and enters AIKeeperWaitActionDone, which picks the next state by whether the keeper is
 * then the dribbler. A catch therefore leads to AIKeeperPutBallBackInPlay, and a miss back to
 * tending. GlobalKeeperState answers telegrams and can force a change of state. The states keep no
 * data of their own here: what they share lives in the ball, the pitch's control and
 * keeper-has-ball flags, and the team's roles.
 */
#include "players/GoalKeeperStates.h"

#include <cmath>

#include "players/GoalKeeper.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "simulation/TutorialSteps.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

constexpr float kLimitFromGoalCentre = 150.0f;
// Compared with the gap along x alone; a gap of exactly this size no longer counts as close.
constexpr float kOpponentsTooCloseX = 1200.0f;
// How long a person may hold the ball before the keeper looks for a pass by itself, as an AI
// keeper does from the start.
constexpr float kControlledHoldSeconds = 10.0f;
// Past this a keeper stops waiting for a free receiver: it passes to the best one even when
// marked, or clears the ball up the pitch. Without it one opponent standing by the only good
// receiver kept the ball in the keeper's hands for the rest of the match.
constexpr float kClearanceSeconds = 12.0f;
constexpr float kReceiverLead = 400.0f;

bool GoalJustScored(const SoccerPitch* pitch) {
    return pitch->GetFSM()->IsInState(*PitchMatchScored::Instance());
}

// The side's controlling (with the opponents'), receiving and supporting roles, where they are
// the keeper.
void ClearSideRoles(GoalKeeper* keeper) {
    SoccerTeam* team = keeper->Team();
    if (team->ControllingPlayer() == keeper) {
        team->ClearControllingPlayer();
        if (team->Opponents())
            team->Opponents()->ClearControllingPlayer();
    }
    if (team->Receiver() == keeper)
        team->SetReceiver(nullptr);
    if (team->SupportingPlayer() == keeper)
        team->SetSupportingPlayer(nullptr);
}

// The keeper lets go of the ball: the user gets the controls back.
void ReleaseBallFlags(SoccerPitch* pitch) {
    pitch->SetControlEnabled(true);
    pitch->SetGoalKeeperHasBall(false);
}

// The flags are released only if this keeper holds the ball, since the keeper-has-ball flag is one
// for the whole pitch and may have been set for the other keeper. The roles and steering are
// cleared either way.
void DropBallAndRoles(GoalKeeper* keeper) {
    SoccerPitch* pitch = keeper->Pitch();
    if (keeper->isDribblingPlayer()) {
        keeper->Ball()->SetLostDribbling();
        ReleaseBallFlags(pitch);
    }
    ClearSideRoles(keeper);
    keeper->steeringOff();
}

// Making the keeper the dribbler is what later steers AIKeeperWaitActionDone to
// AIKeeperPutBallBackInPlay; without it the keeper would go back to tending once the save ends.
void Catch(GoalKeeper* keeper) {
    SoccerBall* ball = keeper->Ball();
    ball->Trap();
    ball->SetDribblingPlayer(keeper);
    keeper->Pitch()->SetGoalKeeperHasBall(true);
    keeper->steeringOff();
    keeper->StartAction(PlayerBase::action_save);
    keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
}

// The ball is neither trapped nor given to the keeper, so after the fall the keeper resumes
// without it.
void KnockDownByBall(GoalKeeper* keeper) {
    keeper->StartAction(PlayerBase::action_knocked_down);
    keeper->steeringOff();
    keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
}

// A ball within the keeper's reach: a dribbled ball is simply taken, a free one is saved or
// missed.
void ContestBallInReach(GoalKeeper* keeper) {
    SoccerBall* ball = keeper->Ball();
    const GameParam& game = keeper->Pitch()->Game();
    // Starts true only for a ball nobody dribbles. Once false, the skill, fire and save-roll
    // checks below are all skipped and the keeper catches.
    bool contest = ball->Dribbler() == nullptr;
    if (game.tutorial_mode) {
        // The scripted lessons let one keeper or the other take every ball: the blue one until the
        // last stretch of play before the skill lesson, the red one from then on.
        if (!keeper->IsRed() && game.tutorial_step < tutorial_step_play_27s)
            contest = false;
        if (keeper->IsRed() && game.tutorial_step >= tutorial_step_play_27s)
            contest = false;
    }
    if (!contest) {
        Catch(keeper);
        return;
    }
    // A skill or fire kick beats the keeper without a roll. Its mark is removed after the
    // knockdown, so the same kick cannot fell the keeper twice; a ball with both marks loses only
    // the skill one here.
    if (ball->IsSkillKick()) {
        KnockDownByBall(keeper);
        ball->RemoveSkillKick();
        return;
    }
    if (ball->IsFireKick()) {
        KnockDownByBall(keeper);
        ball->RemoveFireKick();
        return;
    }
    if (ball->RollSuccessShootBall(keeper)) {
        Catch(keeper);
        return;
    }
    keeper->steeringOff();
    keeper->StartAction(PlayerBase::action_save_missed);
    keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
}

// Asks the nearest AI team-mate to come forward for the throw.
void CallForReceiver(GoalKeeper* keeper) {
    PlayerBase* mate = keeper->ClosestAIMemberPlayer();
    if (!mate)
        return;
    // The spot lies ahead of the keeper on x and midway between the two on y. A red keeper at
    // (100, 400) with a mate at y 200 calls him to (500, 300); a blue one subtracts the lead
    // instead.
    const float lead = keeper->IsRed() ? kReceiverLead : -kReceiverLead;
    Vector2 spot(keeper->Pos().x + lead, (keeper->Pos().y + mate->Pos().y) / 2.0f);
    MessageDispatcher::Instance()->DispatchMsg(0.0, keeper->ID(), mate->ID(), msg_move_to, &spot);
}

// Sends the opponents' field players home, when there is a side of opponents.
void SendOpponentsHome(SoccerTeam* team) {
    if (team->Opponents())
        team->Opponents()->ReturnAllFieldPlayersToHome();
}

// Height on the pitch is ignored: an opponent 1100 away on x counts even if far off on y. With no
// opposing side the answer is false.
bool OpponentTooClose(const GoalKeeper* keeper) {
    if (!keeper->Team()->Opponents())
        return false;
    for (const PlayerBase* o : keeper->Team()->Opponents()->Members())
        if (std::fabs(o->Pos().x - keeper->Pos().x) < kOpponentsTooCloseX)
            return true;
    return false;
}

// Returns true when the effect is dealt with. Helpful items are tried first, then anything that is
// not a hurt is refused. The shield is tested before the ball is dropped, so a shielded keeper
// keeps both ball and state.
bool HandleItemEffect(GoalKeeper* keeper, int kind) {
    if (keeper->TakeItemBuff(kind))
        return true;
    if (!PlayerBase::IsItemHurt(kind))
        return false;
    if (keeper->HasBuffer(PlayerBase::buff_shield))
        return true;
    DropBallAndRoles(keeper);
    keeper->StartItemHurt(kind);
    keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
    return true;
}

} // namespace

// ---- GlobalKeeperState ----

bool GlobalKeeperState::OnMessage(GoalKeeper* keeper, const Telegram& t) {
    SoccerPitch* pitch = keeper->Pitch();
    switch (t.msg) {
    case msg_go_home:
        keeper->ResetHomeRegion();
        keeper->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
        return true;

    case msg_ctrl_pass_to_member: {
        // A pass to nobody is an impossible request: ignored, the keeper keeps the ball.
        auto* mate = static_cast<PlayerBase*>(t.extra_info);
        // Also refused while an action is still running or when the keeper has no ball, so the
        // flags below are released only by a keeper that really holds it.
        if (!mate || !keeper->isActionDone() || !keeper->isDribblingPlayer())
            return false;
        ReleaseBallFlags(pitch);
        Vector2 target = mate->Pos();
        // Measured from the ball, not the keeper, while the receiver is told the mate's position
        // at this moment.
        const Vector2 vector = target - keeper->Ball()->Pos();
        keeper->Ball()->Pass(keeper, vector);
        MessageDispatcher::Instance()->DispatchMsg(0.0, keeper->ID(), mate->ID(), msg_receive_ball, &target);
        keeper->StartAction(PlayerBase::action_pass);
        keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
        return true;
    }

    case msg_ctrl_kick_to_space:
    case msg_ctrl_shoot: {
        if (!keeper->isActionDone() || !keeper->isDribblingPlayer())
            return false;
        ReleaseBallFlags(pitch);
        const Vector2 given = t.extra_info ? *static_cast<const Vector2*>(t.extra_info) : Vector2();
        // Only the direction of the request matters: (3, 4) becomes (0.6, 0.8), which the next
        // line scales by the pitch's cyClient. A missing or zero vector falls back to +x, for
        // either side.
        const Vector2 d = given.IsZero() ? Vector2(1.0f, 0.0f) : given.Normalized();
        keeper->Ball()->Pass(keeper, d * static_cast<float>(pitch->cyClient()));
        // No receiver is named for this kick, so the keeper gives up its roles; the pass to a
        // member above leaves them as they are.
        ClearSideRoles(keeper);
        keeper->StartAction(PlayerBase::action_pass);
        keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
        return true;
    }

    case msg_item_effect:
        if (!pitch->GameOn())
            return false;
        return HandleItemEffect(keeper, ExtraInfoToInt(t.extra_info));

    default:
        return false;
    }
}

// ---- AIKeeperTendGoal ----

void AIKeeperTendGoal::Enter(GoalKeeper* keeper) {
    SoccerBall* ball = keeper->Ball();
    keeper->interpose(ball, keeper->Team()->HomeGoal()->Center(), 0.5f, kLimitFromGoalCentre, false, ball);
}

void AIKeeperTendGoal::Execute(GoalKeeper* keeper) {
    SoccerPitch* pitch = keeper->Pitch();
    // Tested first, so a ball lying in reach after a goal is not contested.
    if (GoalJustScored(pitch)) {
        keeper->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
        return;
    }
    if (keeper->BallWithinKeeperRange()) {
        const GameParam& game = pitch->Game();
        // In these two lessons the keeper leaves a ball within reach alone and stays in this
        // state.
        if (game.InTutorial(tutorial_first) || game.InTutorial(tutorial_unused))
            return;
        ContestBallInReach(keeper);
        return;
    }
    // Going home needs both conditions: while the side is not in control the keeper stays out,
    // however far it is. AIKeeperReturnHome turns back on the same loss of control, so the two
    // states do not bounce between each other.
    if (keeper->TooFarFromGoalMouth() && keeper->Team()->InControl())
        keeper->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
}

void AIKeeperTendGoal::Exit(GoalKeeper* keeper) {
    keeper->steeringOff();
}

// ---- AIKeeperReturnHome ----

void AIKeeperReturnHome::Enter(GoalKeeper* keeper) {
    keeper->arrive(keeper->HomeRegion()->Center());
}

void AIKeeperReturnHome::Execute(GoalKeeper* keeper) {
    if (keeper->AtTarget()) {
        keeper->steeringOff();
        keeper->StartAction(PlayerBase::action_stand);
    }
    // After a goal the keeper stays in this state, since AIKeeperTendGoal would send it straight
    // back here.
    if (GoalJustScored(keeper->Pitch()))
        return;
    if (keeper->InHomeRegion() || !keeper->Team()->InControl())
        keeper->GetFSM()->ChangeState(AIKeeperTendGoal::Instance());
}

void AIKeeperReturnHome::Exit(GoalKeeper* keeper) {
    keeper->steeringOff();
}

// ---- AIKeeperWaitActionDone ----

void AIKeeperWaitActionDone::Execute(GoalKeeper* keeper) {
    if (!keeper->isActionDone())
        return;
    keeper->StartAction(PlayerBase::action_stand);
    // Holding the ball is checked before the goal, so a keeper with the ball goes on to play it
    // even just after a goal.
    if (keeper->isDribblingPlayer())
        keeper->GetFSM()->ChangeState(AIKeeperPutBallBackInPlay::Instance());
    else if (GoalJustScored(keeper->Pitch()))
        keeper->GetFSM()->ChangeState(AIKeeperReturnHome::Instance());
    else
        keeper->GetFSM()->ChangeState(AIKeeperTendGoal::Instance());
}

// ---- AIKeeperPutBallBackInPlay ----

void AIKeeperPutBallBackInPlay::Enter(GoalKeeper* keeper) {
    SoccerPitch* pitch = keeper->Pitch();
    SoccerTeam* team = keeper->Team();
    team->SetControllingPlayer(keeper);
    keeper->Ball()->SetDribblingPlayer(keeper);
    // Holding the ball, whichever way it came, is what the flag reports.
    pitch->SetGoalKeeperHasBall(true);
    // A person cannot act while the opposing keeper holds the ball.
    for (SoccerPitch::side who : {SoccerPitch::kRed, SoccerPitch::kBlue}) {
        const PlayerBase* controlled = pitch->ControlledPlayer(who);
        if (controlled && controlled->Team() != team)
            pitch->SetControlEnabled(who, false);
    }
    SendOpponentsHome(team);
    team->ReturnAllFieldPlayersToHome();
    CallForReceiver(keeper);
}

void AIKeeperPutBallBackInPlay::Execute(GoalKeeper* keeper) {
    SoccerTeam* team = keeper->Team();
    // Comes before any pass or clearance: while an opponent is near, the keeper only repeats the
    // order to go home, whatever the hold time.
    if (OpponentTooClose(keeper)) {
        SendOpponentsHome(team);
        return;
    }
    SoccerBall* ball = keeper->Ball();
    // For a controlled keeper, at 8 seconds nothing is tried and the person decides; at 11 only an
    // unthreatened receiver is accepted; at 13 a threatened one will do, and with none found the
    // ball is cleared. An AI keeper tries from the first update.
    if (keeper->isAIControlled() || ball->DribbleTime() > kControlledHoldSeconds) {
        PlayerBase* receiver = nullptr;
        Vector2 target;
        const bool longHold = ball->DribbleTime() > kClearanceSeconds;
        const bool found =
            team->FindPass(keeper, receiver, target, Prm().max_pass_force, Prm().keeper_min_pass_distance);
        if (found && receiver && (!receiver->isThreatened() || longHold)) {
            SoccerPitch* pitch = keeper->Pitch();
            pitch->SetControlEnabled(true);
            ball->Pass(keeper, target - ball->Pos());
            pitch->SetGoalKeeperHasBall(false);
            MessageDispatcher::Instance()->DispatchMsg(0.0, keeper->ID(), receiver->ID(), msg_receive_ball, &target);
            keeper->StartAction(PlayerBase::action_pass);
            keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
            return;
        }
        if (longHold) {
            SoccerPitch* pitch = keeper->Pitch();
            ReleaseBallFlags(pitch);
            // The clearance aims from the ball at the centre of the opponents' goal, with the same
            // cyClient length as a commanded kick.
            const Vector2 dir = (team->OpponentsGoal()->Center() - ball->Pos()).Normalized();
            ball->Pass(keeper, dir * static_cast<float>(pitch->cyClient()));
            ClearSideRoles(keeper);
            keeper->StartAction(PlayerBase::action_pass);
            keeper->GetFSM()->ChangeState(AIKeeperWaitActionDone::Instance());
            return;
        }
    }
    // Reached while no pass was made, so both calls are repeated on each such update and the
    // receiver's spot follows the positions of keeper and mate.
    SendOpponentsHome(team);
    CallForReceiver(keeper);
}
