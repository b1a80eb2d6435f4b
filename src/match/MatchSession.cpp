/*
 * Runs one match frame by frame and turns its final state into a result. Each frame passes through
 * fixed stages: controlled players, delayed messages, the clock, a goal's celebration, the input
 * sources, then one pitch tick and the goal records. The clock or a large enough lead sets the
 * ended flag, after which further frames do nothing. The scores noted here trail the pitch's goal
 * counts until a celebration starts, which is how the scoring side is told.
 */
#include "match/MatchSession.h"

#include <algorithm>
#include <cstdlib>

#include "control/AutoSwitch.h"
#include "control/Autopilot.h"
#include "control/InputSource.h"
#include "match/StateHash.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/TutorialSteps.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

// Needs the goals in `s` filled in beforehand. Versus is tested before the tutorial, and both
// return early, so the star limit at the end applies to ordinary matches only.
void ApplyResultRules(MatchSummary& s, const GameParam& game, int blueKnockDowns) {
    s.koCount = blueKnockDowns;
    const int diff = s.redGoals - s.blueGoals;
    s.score = diff > 0 ? diff : 0;
    s.versus = game.versus;
    if (game.versus) {
        // Two people: nothing is paid out, the result only says who won.
        s.win = diff > 0;
        s.stars = 0;
        s.coins = 0;
        return;
    }
    if (game.InTutorial(tutorial_first)) {
        s.win = true;
        s.stars = 3;
        s.coins = 10;
        return;
    }
    s.win = diff > 0;
    const float level = game.reward_level;
    if (s.win) {
        // A margin of 1 earns one star, 2 or 3 earn two, 4 or more three. For coins, a 3-1 win at
        // reward level 1 with 2 knock-downs pays 40 + 8 + 10 = 58.
        s.stars = diff == 1 ? 1 : (diff <= 3 ? 2 : 3);
        s.coins =
            static_cast<int>(level * 40.0f + static_cast<float>(2 * diff * diff) + static_cast<float>(5 * s.koCount));
    } else {
        // A draw lands here too: no stars, but still some coins.
        s.stars = 0;
        s.coins = static_cast<int>(level * 25.0f + static_cast<float>(s.koCount));
    }
    // The stage caps the stars: a 5-0 win at stage_code 2 keeps two.
    s.stars = std::min(s.stars, game.stage_code);
}

// The members are built in the header's order: the generator before the pitch that draws on it,
// the pitch before the gestures that refer to it. `game` is held by reference and must outlive the
// session.
MatchSession::MatchSession(GameParam& game, long seed, bool autopilot, autopilot_level level)
    : game_(game), rng_(seed), pitch_(std::make_unique<SoccerPitch>(game_.pitch, game_, rng_)), gestures_(*pitch_),
      blueGestures_(*pitch_, SoccerPitch::kBlue), seed_(seed) {
    redScore_ = game_.red_start_score;
    blueScore_ = game_.blue_start_score;
    // A goal's count is of goals conceded into it: red's score lives in the right (blue) goal.
    if (redScore_ > 0)
        pitch_->RightGoal()->SetGoalsScored(redScore_);
    if (blueScore_ > 0)
        pitch_->LeftGoal()->SetGoalsScored(blueScore_);
    if (autopilot) {
        autopilot_ = std::make_unique<Autopilot>(*pitch_, seed, level);
        input_ = autopilot_.get();
    }
}

MatchSession::~MatchSession() = default;

void MatchSession::SetInput(InputSource* source) {
    autopilot_.reset();
    input_ = source;
}

void MatchSession::SetBlueInput(InputSource* source) {
    blueAutopilot_.reset();
    // Outside a versus match the source is dropped, so blue stays without input.
    blueInput_ = game_.versus ? source : nullptr;
}

void MatchSession::SetBlueAutopilot(autopilot_level level) {
    if (!game_.versus)
        return;
    blueAutopilot_ = std::make_unique<Autopilot>(*pitch_, seed_, level, SoccerPitch::kBlue);
    blueInput_ = blueAutopilot_.get();
}

void MatchSession::StartMatch() {
    started_ = true;
    StartPitchMatch(*pitch_);
}

void MatchSession::EndMatch(bool byLead) {
    ended_ = true;
    endedByLead_ = byLead;
    pitch_->SetPaused(true);
}

bool MatchSession::RunCelebration(uint64_t frame) {
    if (!celebrating_ && pitch_->GetFSM()->IsInState(*PitchMatchScored::Instance())) {
        celebrating_ = true;
        // Cleared before the hook runs, so a hook that calls EndCelebration() at once ends the
        // celebration in this same frame.
        celebrationOver_ = false;
        const int red = pitch_->RightGoal()->NumGoalsScored();
        // Compared before redScore_ is updated, since a risen red count is what marks the goal as
        // red's. A red goal seen in frame 1000 ends at frame 1276.
        celebrationEnd_ = frame + static_cast<uint64_t>(CelebrationFrames(red > redScore_, game_.versus));
        redScore_ = red;
        blueScore_ = pitch_->LeftGoal()->NumGoalsScored();
        if (celebrationHook_)
            celebrationHook_();
    }
    if (!celebrating_)
        return false;
    if (!celebrationHook_)
        celebrationOver_ = frame >= celebrationEnd_;
    if (!celebrationOver_)
        return false;
    celebrating_ = false;
    celebrationOver_ = false;
    // Leaving the scored state is what keeps the next frame from starting the same celebration
    // again.
    pitch_->GetFSM()->ChangeState(PitchMatchPrepareForKickOff::Instance());
    // In the second tutorial the lead counts only once the script has handed over to the match.
    const bool counts = !game_.tutorial_mode || game_.tutorial_step == tutorial_step_over;
    // Against the computer only red's lead ends a match; between two people either side's does.
    const int lead = game_.versus ? std::abs(redScore_ - blueScore_) : redScore_ - blueScore_;
    // The lead is judged only once the celebration is over, so the fifth goal is still celebrated.
    if (endOnLead_ && counts && lead > 4) {
        EndMatch(true);
        return true;
    }
    return false;
}

bool MatchSession::Frame() {
    if (ended_)
        return false;
    if (!started_)
        StartMatch();
    // Counted before the clock check, so the frame that ends the match is included although it
    // runs no tick.
    const uint64_t frame = frames_++;
    const float dt = kTickSeconds;

    if (game_.auto_switch) {
        AdjustControlledPlayer(*pitch_);
        if (game_.versus)
            AdjustControlledPlayer(*pitch_, SoccerPitch::kBlue);
    }
    MessageDispatcher::Instance()->update(dt);

    // The first tutorial has no clock: it ends by its own script, when there is one. Otherwise the
    // match ends when no whole second is left, counted in whole ticks.
    const bool firstTutorial = tutorialScript_ && game_.InTutorial(tutorial_first);
    const uint64_t perSecond = SoccerPitch::kTicksPerSecond;
    const uint64_t limit = static_cast<uint64_t>(std::max(0, game_.match_time)) * perSecond;
    const uint64_t played = pitch_->MatchTicks();
    // Whole seconds, rounded down: with a match_time of 60, 59 seconds played leave 1, and one
    // tick more leaves 0 and ends the match. The comparison keeps the unsigned subtraction from
    // wrapping.
    const uint64_t remaining = played < limit ? (limit - played) / perSecond : 0;
    if (!firstTutorial && remaining == 0) {
        EndMatch(false);
        return false;
    }

    if (RunCelebration(frame))
        return false;

    // Two people's gestures of one frame land in turns too (as the sides' updates do).
    const bool blueFirst = game_.versus && (frame & 1) == 1;
    // Even frames ask red first, odd ones blue. Both come before the tick, so gestures act on the
    // tick of their own frame.
    if (blueFirst && blueInput_)
        blueInput_->Frame(frame, blueGestures_);
    if (input_)
        input_->Frame(frame, gestures_);
    if (!blueFirst && blueInput_)
        blueInput_->Frame(frame, blueGestures_);
    pitch_->Tick();
    RecordGoals();
    return true;
}

void MatchSession::RecordGoals() {
    const double now = static_cast<double>(frames_) * static_cast<double>(kTickSeconds);
    const bool scored = pitch_->GetFSM()->IsInState(*PitchMatchScored::Instance());
    // The scored state lasts many frames; only entering it adds a record.
    if (scored && !inScored_) {
        GoalRecord g;
        g.red = pitch_->ScoringTeam() == pitch_->RedTeam();
        g.clock = static_cast<double>(pitch_->MatchTicks()) / SoccerPitch::kTicksPerSecond;
        g.at = now;
        goals_.push_back(g);
        awaitingKickOff_ = true;
    }
    inScored_ = scored;
    // Waiting is set only after a record is added, so goals_ is not empty here. If the match ends
    // first, kickOff keeps its negative value.
    if (awaitingKickOff_ && pitch_->GameOn() && pitch_->GetFSM()->IsInState(*PitchMatching::Instance())) {
        goals_.back().kickOff = now;
        awaitingKickOff_ = false;
    }
}

int MatchSession::Advance(float seconds) {
    const int due = pacer_.Add(seconds);
    int ran = 0;
    // Once the match ends, the frames still due are dropped, and the ending frame is not counted
    // in the result.
    while (ran < due && Frame())
        ++ran;
    return ran;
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
    // The test also avoids dividing zero by zero before anyone has had the ball; 30 s against 10 s
    // gives 0.75.
    s.possession = red > 0.0f ? red / (red + blue) : 0.0f;
    s.redKnockDowns = pitch_->RedTeam()->KnockDownCount();
    for (int c = 0; c < 2; ++c) {
        s.itemsTaken[c] = pitch_->Stats().itemsTaken[c];
        s.hazardHits[c] = pitch_->Stats().hazardHits[c];
        s.strikesLanded[c] = pitch_->Stats().strikesLanded[c];
    }
    s.goals = goals_;
    s.matchSeconds = static_cast<double>(pitch_->MatchTicks()) / SoccerPitch::kTicksPerSecond;
    s.ticks = pitch_->TickCount();
    s.frames = frames_;
    s.endedByLead = endedByLead_;
    s.stateHash = StateHash(*pitch_);
    // Runs last because it reads the goals set above.
    ApplyResultRules(s, game_, pitch_->BlueTeam()->KnockDownCount());
    return s;
}
