/*
 * Switches a team between defending and attacking according to whether it has a controlling
 * player, and hands out field tasks again while it stays in either state. The state objects hold
 * no data of their own: the roles, the task timer and the controlling player all live in the
 * SoccerTeam passed in.
 */
#include "world/TeamStates.h"

#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

namespace {

constexpr float kTaskPeriod = 0.5f;
// How long a loose ball still counts as the attacking side's.
constexpr float kLooseBallGrace = 1.0f;

} // namespace

void TeamPrepareForKickOff::Enter(SoccerTeam* team) {
    team->ClearControllingPlayer();
    if (team->Opponents())
        team->Opponents()->ClearControllingPlayer();
    team->SetSupportingPlayer(nullptr);
    team->SetReceiver(nullptr);
    team->SetPlayerClosestToBall(nullptr);
    team->SetNextClosestPlayerToBall(nullptr);
    team->SetPlayerClosestToBallController(nullptr);
    team->ReturnAllFieldPlayersToHome();
}

void TeamDefending::Enter(SoccerTeam* team) {
    team->SetChaser(nullptr);
    team->DispatchFieldPlayerDefendingTask();
}

void TeamDefending::Execute(SoccerTeam* team) {
    if (team->TaskTimer() > kTaskPeriod)
        team->DispatchFieldPlayerDefendingTask();
    if (team->InControl())
        team->GetFSM()->ChangeState(TeamAttacking::Instance());
}

void TeamAttacking::Execute(SoccerTeam* team) {
    if (!team->InControl()) {
        team->GetFSM()->ChangeState(TeamDefending::Instance());
        return;
    }
    if (team->TaskTimer() > kTaskPeriod)
        team->DispatchFieldPlayerAttackingTask();
    const SoccerBall* ball = team->Ball();
    // Both conditions are needed: while somebody dribbles, the attack goes on whatever
    // DribbleTime() says.
    if (!ball->Dribbler() && ball->DribbleTime() > kLooseBallGrace) {
        // Cleared before the change of state, because TeamDefending::Execute goes back to
        // attacking as soon as InControl() holds.
        team->ClearControllingPlayer();
        if (team->Opponents())
            team->Opponents()->ClearControllingPlayer();
        team->SetReceiver(nullptr);
        team->SetSupportingPlayer(nullptr);
        team->GetFSM()->ChangeState(TeamDefending::Instance());
    }
}

void TeamAttacking::Exit(SoccerTeam* team) {
    team->SetSupportingPlayer(nullptr);
}
