/*
 * Runs the phases of a match as pitch states and moves both teams' state machines along with them.
 * StartPitchMatch enters play, DetectGoal leaves it when a goal is scored, and
 * PitchMatchPrepareForKickOff returns to it once both teams are home. The phases share the game-on
 * flag, the scoring team and the ball's position.
 */
#include "world/PitchStates.h"

#include <algorithm>

#include "simulation/TutorialSteps.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"
#include "world/TeamStates.h"

namespace {

void BothTeamsTo(SoccerPitch* pitch, State<SoccerTeam>* s) {
    pitch->RedTeam()->GetFSM()->ChangeState(s);
    pitch->BlueTeam()->GetFSM()->ChangeState(s);
}

// Holds the ball inside the net area for the celebration; only the entity position moves, the
// physics body overwrites it at the next ball update.
void ClampBallForCelebration(SoccerPitch* pitch) {
    SoccerBall* ball = pitch->Ball();
    const Vector2 before = ball->Pos();
    const float w = static_cast<float>(pitch->cxClient());
    // With a width of 1000, a ball at (1300, 700) is held at (1200, 630).
    const Vector2 clamped(std::clamp(before.x, -200.0f, w + 200.0f), std::clamp(before.y, 340.0f, 630.0f));
    ball->SetPos(clamped);
    ball->SetPrevPos(before);
}

} // namespace

void PitchStartMatch::Exit(SoccerPitch* pitch) {
    // Exit runs before the next state's Enter. PitchMatching::Enter does nothing, so the teams
    // must be set defending here; in the first tutorial PitchTutorial::Enter gives them their
    // state instead.
    if (pitch->Game().InTutorial(tutorial_first))
        return;
    BothTeamsTo(pitch, TeamDefending::Instance());
}

void PitchMatching::DetectGoal(SoccerPitch* pitch) {
    // While a keeper has the ball, its position behind the line does not count as a goal.
    if (pitch->GoalKeeperHasBall())
        return;
    SoccerBall* ball = pitch->Ball();
    SoccerTeam* scorer = nullptr;
    if (pitch->RightGoal()->Scored(ball->Pos(), ball->OldPos()))
        scorer = pitch->RedTeam();
    else if (pitch->LeftGoal()->Scored(ball->Pos(), ball->OldPos()))
        scorer = pitch->BlueTeam();
    if (!scorer)
        return;
    // Kept for the kick-off, which places the ball according to who scored.
    pitch->SetScoringTeam(scorer);
    pitch->SetGameOff();
    pitch->GetFSM()->ChangeState(PitchMatchScored::Instance());
}

void PitchMatchScored::Enter(SoccerPitch* pitch) {
    pitch->SetGameOff();
    ClampBallForCelebration(pitch);
    pitch->Ball()->SetDribblingPlayer(nullptr);
    BothTeamsTo(pitch, TeamPrepareForKickOff::Instance());
}

void PitchMatchScored::Execute(SoccerPitch* pitch) {
    // Repeated on each update, since one clamp lasts only until the ball's next update.
    ClampBallForCelebration(pitch);
}

void PitchMatchPrepareForKickOff::Enter(SoccerPitch* pitch) {
    Vector2 spot(static_cast<float>(pitch->cxClient()) * 0.5f, static_cast<float>(pitch->cyClient()) * 0.5f);
    // The ball goes 200 towards the side that conceded: on a pitch 1000 wide, x is 300 after a
    // blue goal, 700 after a red one and 500 when nobody has scored.
    if (pitch->ScoringTeam() == pitch->BlueTeam())
        spot.x -= 200.0f;
    else if (pitch->ScoringTeam() == pitch->RedTeam())
        spot.x += 200.0f;
    pitch->Ball()->PlaceAtPosition(spot);
    pitch->Ball()->SetDribblingPlayer(nullptr);
    BothTeamsTo(pitch, TeamPrepareForKickOff::Instance());
}

void PitchMatchPrepareForKickOff::Execute(SoccerPitch* pitch) {
    // One footballer still away from home holds up the restart for both teams.
    if (!pitch->RedTeam()->AllPlayersAtHome() || !pitch->BlueTeam()->AllPlayersAtHome())
        return;
    pitch->SetGameOn();
    BothTeamsTo(pitch, TeamDefending::Instance());
    pitch->GetFSM()->ChangeState(PitchMatching::Instance());
}

void PitchTutorial::Enter(SoccerPitch* pitch) {
    pitch->SetGameOn();
    BothTeamsTo(pitch, TeamTutorial::Instance());
}

void StartPitchMatch(SoccerPitch& pitch) {
    if (pitch.GameOn())
        return;
    // Set before the state change, so a second call returns above and cannot restart play.
    pitch.SetGameOn();
    GameParam& game = pitch.Game();
    if (game.InTutorial(tutorial_first)) {
        pitch.GetFSM()->ChangeState(PitchTutorial::Instance());
        return;
    }
    pitch.GetFSM()->ChangeState(PitchMatching::Instance());
    // Only the waiting step moves on; a tutorial already at a later step keeps its place.
    if (game.InTutorial(tutorial_second) && game.tutorial_step == tutorial_step_second_start)
        game.tutorial_step = tutorial_step_second_started;
}
