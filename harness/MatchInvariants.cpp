/*
 * Inspects a match world and turns broken rules into text lines, and plays whole matches under
 * that inspection. CheckMatchInvariants collects the lines in a Report; the player and ball checks
 * look only at the present state, while the kick-off, keeper and steering checks need to know how
 * long something has lasted and keep that in the caller's InvariantTracker. Those timers advance
 * by the ticks run since the previous call, so one tracker has to follow one pitch.
 * PlayCheckedMatch drives a session and counts the lines it gets back.
 */
#include "harness/MatchInvariants.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "players/FieldPlayerStates.h"
#include "players/GoalKeeper.h"
#include "simulation/ParamLoader.h"
#include "world/PitchStates.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// Tolerance in pitch units, so rounding that leaves a player a hair past an edge is not reported:
// with a maximum x of 100, 100.0005 passes and 100.002 does not.
constexpr float kBoundsSlack = 1e-3f;

// Limits are compared in whole ticks: 900 ticks of 1/60 s must not count as more than 15 s.
uint64_t LimitTicks(float seconds) {
    return static_cast<uint64_t>(std::lround(seconds / SoccerPitch::kTickSeconds));
}

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

class Report {
  public:
    explicit Report(uint64_t tick) : tick_(tick) {}

    // Formats in two steps so that each line carries the tick. Arguments go through C varargs, so
    // callers pass c_str() and not a std::string. A message is cut at 255 characters; the prefix
    // takes at most 27 more, so the 300-byte line cuts nothing further.
    template <class... Args> void Add(const char* fmt, Args... args) {
        char text[256];
        std::snprintf(text, sizeof text, fmt, args...);
        char line[300];
        std::snprintf(line, sizeof line, "tick %llu: %s", static_cast<unsigned long long>(tick_), text);
        lines_.emplace_back(line);
    }

    std::vector<std::string> Take() { return std::move(lines_); }

  private:
    uint64_t tick_;
    std::vector<std::string> lines_;
};

void CheckPlayer(const SoccerPitch& pitch, const PlayerBase& p, Report& report) {
    const Vector2 pos = p.Pos();
    const char* side = p.IsRed() ? "red" : "blue";
    const Vector2 vel = p.Velocity(), target = p.SteerTarget();
    if (!Finite(vel) || !Finite(target) || !std::isfinite(p.getActionReleaseTime()) || !std::isfinite(p.ForceSpeed())) {
        report.Add("%s player %d has a number that is not finite: velocity (%g, %g) target (%g, %g) action time %g",
                   side, p.ID(), static_cast<double>(vel.x), static_cast<double>(vel.y), static_cast<double>(target.x),
                   static_cast<double>(target.y), static_cast<double>(p.getActionReleaseTime()));
    }
    for (const auto& [buff, left] : p.Buffers())
        if (!std::isfinite(left))
            report.Add("%s player %d buff %d time is not finite", side, p.ID(), static_cast<int>(buff));
    // NaN compares false with everything and would slip through the bounds test, so finiteness is
    // settled first and only a finite position is compared. Goalkeepers get no bounds test.
    if (!Finite(pos)) {
        report.Add("%s player %d position is not finite (%g, %g)", side, p.ID(), static_cast<double>(pos.x),
                   static_cast<double>(pos.y));
    } else if (p.IsFieldPlayer()) {
        const Rect2& b = pitch.PlayerBounds();
        if (pos.x < b.MinX() - kBoundsSlack || pos.x > b.MaxX() + kBoundsSlack || pos.y < b.MinY() - kBoundsSlack ||
            pos.y > b.MaxY() + kBoundsSlack) {
            report.Add("%s player %d at (%.3f, %.3f) is outside the player bounds", p.IsRed() ? "red" : "blue", p.ID(),
                       static_cast<double>(pos.x), static_cast<double>(pos.y));
        }
    }

    bool hasState = false;
    if (p.IsFieldPlayer()) {
        // The state machine is typed per class, so the player is cast to its concrete type first.
        // A failed cast, a null machine and a null state all leave hasState false and give the
        // same report.
        const auto* fp = dynamic_cast<const FieldPlayer*>(&p);
        hasState = fp && fp->GetFSM() && fp->GetFSM()->CurrentState();
    } else {
        const auto* gk = dynamic_cast<const GoalKeeper*>(&p);
        hasState = gk && gk->GetFSM() && gk->GetFSM()->CurrentState();
    }
    if (!hasState)
        report.Add("%s player %d has no current state", p.IsRed() ? "red" : "blue", p.ID());
}

void CheckBall(const SoccerPitch& pitch, Report& report) {
    const SoccerBall* ball = pitch.Ball();
    if (!ball) {
        report.Add("the pitch has no ball");
        return;
    }
    const Vector2 pos = ball->Pos();
    const Vector2 vel = ball->Velocity();
    const float height = ball->Height();
    if (!Finite(pos) || !Finite(vel) || !std::isfinite(height) || !Finite(ball->OldPos()) ||
        !std::isfinite(ball->PrevHeight())) {
        report.Add("ball state is not finite: position (%g, %g) height %g velocity (%g, %g)",
                   static_cast<double>(pos.x), static_cast<double>(pos.y), static_cast<double>(height),
                   static_cast<double>(vel.x), static_cast<double>(vel.y));
        return;
    }
    const PitchParam& param = pitch.Param();
    const float r = Prm().ball_radius;
    // The x limits come from the net positions and the y limits from the pitch height, each
    // widened by the radius and 1 unit. With a radius of 10 and a height of 400, y may go from -11
    // to 411.
    const float minX = param.net_left_x - r - 1.0f;
    const float maxX = param.net_right_x + r + 1.0f;
    const float minY = -r - 1.0f;
    const float maxY = param.height + r + 1.0f;
    if (pos.x < minX || pos.x > maxX || pos.y < minY || pos.y > maxY) {
        report.Add("ball at (%.3f, %.3f) is outside the pitch and nets", static_cast<double>(pos.x),
                   static_cast<double>(pos.y));
    }
}

void CheckKickOffPrepare(const SoccerPitch& pitch, InvariantTracker& t, uint64_t ticks, Report& report) {
    // Leaving the state clears both count and flag, so the next preparation is timed afresh and
    // can be reported again.
    if (!pitch.GetFSM() || !pitch.GetFSM()->IsInState(*PitchMatchPrepareForKickOff::Instance())) {
        t.prepareTicks = 0;
        t.prepareReported = false;
        return;
    }
    t.prepareTicks += ticks;
    const float seconds = static_cast<float>(t.prepareTicks) * SoccerPitch::kTickSeconds;
    // Strictly more than the limit: at 1/60 s per tick the limit is 600, so a count of 600 passes
    // and 601 is reported. The flag then keeps later frames quiet.
    if (!t.prepareReported && t.prepareTicks > LimitTicks(InvariantTracker::kMaxKickOffPrepareSeconds)) {
        t.prepareReported = true;
        report.Add("kick-off preparation still running after %.2f s", static_cast<double>(seconds));
    }
}

void CheckKeeperHold(const SoccerPitch& pitch, InvariantTracker& t, uint64_t ticks, Report& report) {
    const PlayerBase* holder = pitch.Ball() ? pitch.Ball()->Dribbler() : nullptr;
    const int keeperId = holder && holder->IsGoalKeeper() ? holder->ID() : 0;
    // A new holder restarts the count, and so does a check that finds no keeper on the ball. When
    // the ball has gone from keeper 3 to keeper 14 since the last check, the count drops to 0 and
    // the new ticks go to keeper 14.
    if (keeperId == 0 || keeperId != t.keeperId) {
        t.keeperId = keeperId;
        t.keeperTicks = 0;
        t.keeperReported = false;
        if (keeperId == 0)
            return;
    }
    t.keeperTicks += ticks;
    const float seconds = static_cast<float>(t.keeperTicks) * SoccerPitch::kTickSeconds;
    if (!t.keeperReported && t.keeperTicks > LimitTicks(InvariantTracker::kMaxKeeperHoldSeconds)) {
        t.keeperReported = true;
        report.Add("keeper %d has held the ball for %.2f s", keeperId, static_cast<double>(seconds));
    }
}

// The states in which a field player is on its way somewhere and never stands by choice: it
// leaves them when it arrives, so its steering may be off for a frame but not for long.
bool IsMovingState(const FieldPlayer& p) {
    const StateMachine<FieldPlayer>* fsm = p.GetFSM();
    return fsm->IsInState(*ControlledPlayerMoving::Instance()) || fsm->IsInState(*ControlledPlayerDodge::Instance()) ||
           fsm->IsInState(*ControlledPlayerAttackPlayer::Instance()) ||
           fsm->IsInState(*ControlledPlayerSupperAttack::Instance()) ||
           fsm->IsInState(*ControlledPlayerChasingBall::Instance()) ||
           fsm->IsInState(*ControlledPlayerReturnToHomeRegion::Instance()) ||
           fsm->IsInState(*AIPlayerMoveTo::Instance()) || fsm->IsInState(*AIPlayerReturnToHomeRegion::Instance());
}

void CheckStillInMovingState(const SoccerPitch& pitch, InvariantTracker& t, uint64_t ticks, Report& report) {
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        for (const PlayerBase* p : team->Members()) {
            const auto* fp = dynamic_cast<const FieldPlayer*>(p);
            // The cast gives null for a goalkeeper or a null entry, and both are skipped. A field
            // player without a current state is skipped too, with its count left as it was;
            // CheckPlayer reports that case.
            if (!fp || !fp->GetFSM()->CurrentState())
                continue;
            const bool still = IsMovingState(*fp) && fp->Steering() == PlayerBase::steer_off;
            uint64_t& n = t.stillTicks[p->ID()];
            bool& reported = t.stillReported[p->ID()];
            if (!still) {
                n = 0;
                reported = false;
                continue;
            }
            n += ticks;
            // With 2 ticks per frame and a limit of 60, the count climbs to 60 without a report,
            // and 62 gives the one line for this stretch.
            if (!reported && n > LimitTicks(InvariantTracker::kMaxStillInMovingStateSeconds)) {
                reported = true;
                report.Add("%s player %d has stood in %s with its steering off for %.2f s", p->IsRed() ? "red" : "blue",
                           p->ID(), fp->GetNameOfCurrentState().c_str(),
                           static_cast<double>(n) * static_cast<double>(SoccerPitch::kTickSeconds));
            }
        }
    }
}

} // namespace

std::vector<std::string> CheckMatchInvariants(const SoccerPitch& pitch, InvariantTracker& tracker) {
    const uint64_t now = pitch.TickCount();
    // Only ticks that really ran count toward the timers: a paused world or an idle frame adds none.
    const uint64_t ticks = now >= tracker.lastTick ? now - tracker.lastTick : 0;
    tracker.lastTick = now;

    Report report(now);
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        if (!team) {
            report.Add("the pitch is missing a side");
            continue;
        }
        for (const PlayerBase* p : team->Members()) {
            if (p)
                CheckPlayer(pitch, *p, report);
        }
    }
    CheckBall(pitch, report);

    if (pitch.RedTeam() && pitch.BlueTeam() && pitch.RedTeam()->InControl() && pitch.BlueTeam()->InControl()) {
        report.Add("both sides have a controlling player (red %d, blue %d)", pitch.RedTeam()->ControllingPlayer()->ID(),
                   pitch.BlueTeam()->ControllingPlayer()->ID());
    }

    CheckKickOffPrepare(pitch, tracker, ticks, report);
    CheckKeeperHold(pitch, tracker, ticks, report);
    // The callee reads both teams without a null test; a missing side was already reported above.
    if (pitch.RedTeam() && pitch.BlueTeam())
        CheckStillInMovingState(pitch, tracker, ticks, report);
    return report.Take();
}

CheckedMatch PlayCheckedMatch(GameParam& game, long seed, bool autopilot, size_t maxLines) {
    CheckedMatch result;
    const std::string prefix = "seed " + std::to_string(seed) + (autopilot ? " autopilot: " : " ai only: ");
    // Counts before it looks at the cap, so 25 violations with maxLines 20 leave 20 lines and a
    // count of 25.
    auto note = [&](const std::string& line) {
        ++result.violations;
        if (result.lines.size() < maxLines)
            result.lines.push_back(prefix + line);
    };
    try {
        MatchSession driver(game, seed, autopilot);
        InvariantTracker tracker;
        driver.StartMatch();
        for (const std::string& line : CheckMatchInvariants(driver.Pitch(), tracker))
            note(line);
        bool more = true;
        while (more) {
            // The result is held until after the check, so the last frame is inspected too.
            more = driver.Frame();
            for (const std::string& line : CheckMatchInvariants(driver.Pitch(), tracker))
                note(line);
        }
        result.summary = driver.Summary();
    } catch (const std::exception& e) {
        // An exception ends the match but counts as one violation; the lines gathered before it
        // stay, and summary keeps its default value.
        note(std::string("exception: ") + e.what());
    }
    return result;
}
