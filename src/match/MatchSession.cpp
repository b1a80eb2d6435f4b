#include "match/MatchSession.h"

#include <algorithm>

#include "control/AutoSwitch.h"
#include "control/Autopilot.h"
#include "simulation/MessageDispatcher.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

void ApplyResultRules(MatchSummary& s, const GameParam& game, int blueKnockDowns) {
    s.koCount = blueKnockDowns;
    if (game.InTutorial(100)) {
        s.win = true;
        s.stars = 3;
        s.coins = 10;
        return;
    }
    const int diff = s.redGoals - s.blueGoals;
    s.win = diff > 0;
    const float level = game.reward_level;
    if (s.win) {
        s.stars = diff == 1 ? 1 : (diff <= 3 ? 2 : 3);
        s.coins =
            static_cast<int>(level * 40.0f + static_cast<float>(2 * diff * diff) + static_cast<float>(5 * s.koCount));
    } else {
        s.stars = 0;
        s.coins = static_cast<int>(level * 25.0f + static_cast<float>(s.koCount));
    }
    s.stars = std::min(s.stars, game.stage_code);
}

MatchSession::MatchSession(GameParam& game, long seed, bool autopilot) : game_(game), rng_(seed) {
    pitch_ = std::make_unique<SoccerPitch>(game_.pitch, game_, rng_);
    redScore_ = game_.red_start_score;
    blueScore_ = game_.blue_start_score;
    // A goal's count is of goals conceded into it: red's score lives in the right (blue) goal.
    if (redScore_ > 0)
        pitch_->RightGoal()->SetGoalsScored(redScore_);
    if (blueScore_ > 0)
        pitch_->LeftGoal()->SetGoalsScored(blueScore_);
    if (autopilot)
        autopilot_ = std::make_unique<Autopilot>(*pitch_, seed);
}

MatchSession::~MatchSession() = default;

void MatchSession::StartMatch() {
    started_ = true;
    StartPitchMatch(*pitch_);
}

void MatchSession::EndMatch(bool byLead) {
    ended_ = true;
    endedByLead_ = byLead;
    pitch_->SetPaused(true);
}

bool MatchSession::Frame() {
    if (ended_)
        return false;
    if (!started_)
        StartMatch();
    const float dt = kFrameSeconds;

    if (game_.auto_switch)
        AdjustControlledPlayer(*pitch_);
    MessageDispatcher::Instance()->update(dt);

    const bool firstTutorial = game_.InTutorial(100);
    const int remaining = std::max(0, static_cast<int>(static_cast<float>(game_.match_time) - pitch_->MatchTime()));
    if (!firstTutorial && remaining == 0) {
        EndMatch(false);
        return false;
    }

    if (!celebrating_ && pitch_->GetFSM()->IsInState(*PitchMatchScored::Instance())) {
        celebrating_ = true;
        celebrationLeft_ = kGoalCelebrationSeconds;
        redScore_ = pitch_->RightGoal()->NumGoalsScored();
        blueScore_ = pitch_->LeftGoal()->NumGoalsScored();
    }
    if (celebrating_) {
        celebrationLeft_ -= dt;
        if (celebrationLeft_ <= 0.0f) {
            celebrating_ = false;
            pitch_->GetFSM()->ChangeState(PitchMatchPrepareForKickOff::Instance());
            const bool counts = !game_.tutorial_mode || game_.tutorial_step == 58;
            if (endOnLead_ && counts && redScore_ - blueScore_ > 4) {
                EndMatch(true);
                return false;
            }
        }
    }

    // Gestures arrive from touch callbacks between frames, before the world advances.
    if (autopilot_)
        autopilot_->Frame(dt);
    pitch_->Update(dt);
    return true;
}

MatchSummary MatchSession::Run() {
    if (!started_)
        StartMatch();
    while (Frame()) {
    }
    return Summary();
}

MatchSummary MatchSession::Summary() const {
    MatchSummary s;
    s.redGoals = pitch_->RightGoal()->NumGoalsScored();
    s.blueGoals = pitch_->LeftGoal()->NumGoalsScored();
    const float red = pitch_->RedTeam()->PossessionTime();
    const float blue = pitch_->BlueTeam()->PossessionTime();
    s.possession = red > 0.0f ? red / (red + blue) : 0.0f;
    s.redKnockDowns = pitch_->RedTeam()->KnockDownCount();
    for (int c = 0; c < 2; ++c) {
        s.itemsTaken[c] = pitch_->Stats().itemsTaken[c];
        s.hazardHits[c] = pitch_->Stats().hazardHits[c];
    }
    s.matchSeconds = pitch_->MatchTime();
    s.ticks = pitch_->TickCount();
    s.endedByLead = endedByLead_;
    ApplyResultRules(s, game_, pitch_->BlueTeam()->KnockDownCount());
    return s;
}
