#include "control/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "base/Geometry.h"
#include "base/Tick.h"
#include "control/GestureCommands.h"
#include "control/GestureTargets.h"
#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "simulation/ParamLoader.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// Mixes the match seed into the autopilot's own seed, so its draws differ from the world's (and
// blue's, in a versus match, from red's).
constexpr long kSeedSalt = 0x5eed;
constexpr long kBlueSeedSalt = 0xb1e5eed;

// An opponent this far behind the footballer (along its attacking direction) is no longer ahead.
constexpr float kBehindSlack = 40.0f;
// The swipe marker sits this far above a footballer's feet (the line targets aim there).
constexpr float kMarkerLift = 30.0f;

// With the ball.
constexpr float kShootingRange = 750.0f;     // x gap to the goal within which it tries a shot
constexpr float kShotSpread = 220.0f;        // aim spread across the goal mouth
constexpr float kThreatRange = 170.0f;       // an opponent ahead this near makes it pass
constexpr float kPassBackLimit = 150.0f;     // a forward pass may go at most this far back
constexpr float kReceiverFreeRange = 150.0f; // no opponent this near a receiver
constexpr float kDribbleStep = 300.0f;       // dribble target this far ahead
constexpr float kDribbleSteer = 0.35f;       // share of the y gap to the goal closed per step
constexpr float kBlockerRange = 320.0f;      // an opponent ahead this near blocks the lane
constexpr float kBlockerLane = 130.0f;       // ... when within this y of the footballer
constexpr float kSideStep = 230.0f;          // how far it steps round a blocker
constexpr float kEdgeMargin = 60.0f;         // targets stay this far inside the pitch

// Without the ball.
constexpr float kBallLead = 0.25f;        // runs to where a loose ball is in this many seconds
constexpr float kSupportAhead = 350.0f;   // runs this far ahead of a team-mate holding the ball
constexpr float kSupportAside = 250.0f;   // ... and this far away from its line
constexpr float kKeeperStandOff = 400.0f; // waits this far out from a keeper holding the ball
constexpr float kHitReachShare = 0.9f;    // swipes to hit within this share of the attack range
constexpr float kDashRange = 260.0f;      // within this it may dash at the holder
constexpr float kRushTapRange = 450.0f;   // beyond this a tap on the holder may be a double tap

// A tap meant for a footballer still lands on it when it is off by no more than this.
constexpr float kTouchReach = 60.0f;

PlayerBase* NearestOpponentAhead(const PlayerBase* c, float range) {
    PlayerBase* best = nullptr;
    float bestD = range * range;
    if (!c->Team()->Opponents())
        return nullptr;
    for (PlayerBase* o : c->Team()->Opponents()->Members()) {
        if (o->IsInHitReaction())
            continue;
        const float ahead = c->IsRed() ? o->Pos().x - c->Pos().x : c->Pos().x - o->Pos().x;
        if (ahead < -kBehindSlack)
            continue;
        const float d = Vec2DDistanceSq(o->Pos(), c->Pos());
        if (d < bestD) {
            best = o;
            bestD = d;
        }
    }
    return best;
}

bool OpponentNear(const SoccerTeam* team, Vector2 p, float range) {
    if (!team->Opponents())
        return false;
    for (const PlayerBase* o : team->Opponents()->Members())
        if (!o->IsInHitReaction() && Vec2DDistanceSq(o->Pos(), p) < range * range)
            return true;
    return false;
}

Vector2 MarkerDirection(Vector2 origin, const PlayerBase* target) {
    return (target->Pos() + Vector2(0.0f, kMarkerLift) - origin).Normalized();
}

} // namespace

std::optional<autopilot_level> AutopilotLevelForName(std::string_view name) {
    for (autopilot_level level : {autopilot_novice, autopilot_casual, autopilot_expert})
        if (name == AutopilotLevelName(level))
            return level;
    return std::nullopt;
}

const char* AutopilotLevelName(autopilot_level level) {
    switch (level) {
    case autopilot_novice:
        return "novice";
    case autopilot_casual:
        return "casual";
    case autopilot_expert:
        return "expert";
    }
    return "expert";
}

AutopilotSkill AutopilotSkill::ForLevel(autopilot_level level) {
    switch (level) {
    case autopilot_novice:
        // New to the game: slow to see what happens, a clumsy finger, shy of the swipes.
        return {0.40f, 0.50f, 0.30f, 0.25f, 0.22f, 90.0f, 0.45, 0.10, 0.15, 0.15, 0.40, 0.60, 0.25};
    case autopilot_casual:
        // Knows the gestures, plays at an easy pace and misses now and then.
        return {0.25f, 0.35f, 0.18f, 0.15f, 0.10f, 40.0f, 0.70, 0.25, 0.30, 0.30, 0.70, 0.80, 0.10};
    case autopilot_expert:
        break;
    }
    // Practised: a gesture every 0.15..0.35 s, on the mark and at once.
    return {0.15f, 0.20f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0, 0.4, 0.5, 0.5, 1.0, 1.0, 0.0};
}

Autopilot::Autopilot(SoccerPitch& pitch, long seed, autopilot_level level, SoccerPitch::side who)
    : pitch_(pitch), side_(who), level_(level), skill_(AutopilotSkill::ForLevel(level)),
      rng_(seed ^ (who == SoccerPitch::kRed ? kSeedSalt : kBlueSeedSalt)) {}

PlayerBase* Autopilot::Steered() const {
    PlayerBase* c = pitch_.ControlledPlayer(side_);
    // No finger does anything while the match is stopped or the opposing keeper holds the ball.
    if (!c || !pitch_.InputEnabled(side_) || c->Team()->Color() != side_)
        return nullptr;
    return c;
}

// A certain outcome draws nothing, so the expert's stream is the one it always had.
bool Autopilot::Chance(double p) {
    if (p >= 1.0)
        return true;
    if (p <= 0.0)
        return false;
    return rng_.RandFloat() < p;
}

void Autopilot::Frame(uint64_t frame, GestureCommands& commands) {
    frame_ = frame;
    commands_ = &commands;
    // Gestures decided earlier land now, unless the match stopped meanwhile.
    while (!pending_.empty() && pending_.front().frame <= frame) {
        const Gesture g = pending_.front().gesture;
        pending_.pop_front();
        if (Steered()) {
            ++gestures_;
            commands.Give(g);
        }
    }

    thinkTimer_ -= kTickSeconds;
    if (thinkTimer_ > 0.0f)
        return;
    thinkTimer_ = skill_.minThink + skill_.thinkSpread * static_cast<float>(rng_.RandFloat());
    PlayerBase* c = Steered();
    if (!c)
        return;
    if (skill_.lapseChance > 0.0 && Chance(skill_.lapseChance))
        return;
    if (c->isDribblingPlayer())
        WithBall(c);
    else
        WithoutBall(c);
}

void Autopilot::Make(const Gesture& g) {
    if (skill_.reactionMin <= 0.0f && skill_.reactionSpread <= 0.0f) {
        ++gestures_;
        commands_->Give(g);
        return;
    }
    const float reaction = skill_.reactionMin + skill_.reactionSpread * static_cast<float>(rng_.RandFloat());
    const uint64_t frames = static_cast<uint64_t>(reaction / kTickSeconds);
    // The next decision waits for this gesture's finger.
    thinkTimer_ += reaction;
    pending_.push_back({frame_ + frames, g});
}

void Autopilot::Tap(Vector2 point, bool doubleTap) {
    if (skill_.tapError > 0.0f) {
        point.x += skill_.tapError * (2.0f * static_cast<float>(rng_.RandFloat()) - 1.0f);
        point.y += skill_.tapError * (2.0f * static_cast<float>(rng_.RandFloat()) - 1.0f);
    }
    Make(Gesture::Tap(point, -1, doubleTap));
}

void Autopilot::TapPlayer(PlayerBase* footballer, bool doubleTap) {
    Vector2 point = footballer->Pos();
    if (skill_.tapError > 0.0f) {
        const Vector2 off(skill_.tapError * (2.0f * static_cast<float>(rng_.RandFloat()) - 1.0f),
                          skill_.tapError * (2.0f * static_cast<float>(rng_.RandFloat()) - 1.0f));
        point += off;
        // A finger that misses the footballer taps the ground beside it.
        if (off.LengthSq() > kTouchReach * kTouchReach) {
            Make(Gesture::Tap(point, -1, doubleTap));
            return;
        }
    }
    Make(Gesture::Tap(point, FootballerIndex(pitch_, footballer), doubleTap));
}

void Autopilot::Line(Vector2 dir) {
    if (skill_.aimError > 0.0f) {
        const float a = skill_.aimError * (2.0f * static_cast<float>(rng_.RandFloat()) - 1.0f);
        const float cs = std::cos(a), sn = std::sin(a);
        dir = Vector2(dir.x * cs - dir.y * sn, dir.x * sn + dir.y * cs);
    }
    Make(Gesture::Line(dir));
}

void Autopilot::WithBall(PlayerBase* c) {
    SoccerTeam* team = c->Team();
    const Vector2 ball = pitch_.Ball()->Pos();
    const Vector2 goal = team->OpponentsGoal()->Center();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());
    const double range = Prm().swipe_target_range_sq;

    // Passes the finger can draw: the line toward the mate must select that mate. Blue's
    // comparisons are red's mirrored (red's are kept exactly as they were written).
    const bool red = side_ == SoccerPitch::kRed;
    auto bestPass = [&](bool forwardOnly) -> PlayerBase* {
        PlayerBase* best = nullptr;
        for (PlayerBase* m : team->Members()) {
            if (m == c || !m->IsFieldPlayer() || m->IsInHitReaction())
                continue;
            if (forwardOnly &&
                (red ? m->Pos().x < c->Pos().x - kPassBackLimit : m->Pos().x > c->Pos().x + kPassBackLimit))
                continue;
            if (OpponentNear(team, m->Pos(), kReceiverFreeRange))
                continue;
            if (!team->isPassSafeFromAllOpponents(ball, m->Pos(), m, Prm().max_pass_force))
                continue;
            if (GetLineToMember(pitch_, ball, MarkerDirection(ball, m), c, range) != m)
                continue;
            if (!best || (red ? m->Pos().x > best->Pos().x : m->Pos().x < best->Pos().x))
                best = m;
        }
        return best;
    };

    if (c->IsGoalKeeper()) {
        if (PlayerBase* m = bestPass(false))
            Line(MarkerDirection(ball, m));
        else
            Line(Vector2(red ? 1.0f : -1.0f, static_cast<float>(rng_.RandFloat()) - 0.5f));
        return;
    }

    if (std::fabs(goal.x - ball.x) < kShootingRange) {
        const float aim = goal.y + (static_cast<float>(rng_.RandFloat()) - 0.5f) * kShotSpread;
        const Vector2 dir = (Vector2(goal.x, aim) - ball).Normalized();
        if (!GetLineToMember(pitch_, ball, dir, c, range) && IsLineToGoal(pitch_, ball, dir, c) &&
            Chance(skill_.shotSense)) {
            Line(dir);
            return;
        }
    }

    PlayerBase* threat = NearestOpponentAhead(c, kThreatRange);
    if (threat && Chance(skill_.passSense)) {
        if (PlayerBase* m = bestPass(true)) {
            Line(MarkerDirection(ball, m));
            return;
        }
    }

    // Dribble toward goal, stepping round whoever blocks the lane.
    const float sign = c->IsRed() ? 1.0f : -1.0f;
    Vector2 target(c->Pos().x + sign * kDribbleStep, c->Pos().y + (goal.y - c->Pos().y) * kDribbleSteer);
    if (PlayerBase* blocker = NearestOpponentAhead(c, kBlockerRange)) {
        if (std::fabs(blocker->Pos().y - c->Pos().y) < kBlockerLane)
            target.y = c->Pos().y + (blocker->Pos().y > c->Pos().y ? -kSideStep : kSideStep);
    }
    target.x = Clamp(target.x, kEdgeMargin, w - kEdgeMargin);
    target.y = Clamp(target.y, kEdgeMargin, h - kEdgeMargin);
    Tap(target, pitch_.isSkillEnabled(SoccerPitch::skill_rush, side_) && rng_.RandFloat() < skill_.rushChance);
}

void Autopilot::WithoutBall(PlayerBase* c) {
    const SoccerBall* ball = pitch_.Ball();
    PlayerBase* owner = ball->Dribbler();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());

    if (!owner) {
        const Vector2 v = ball->Velocity() * (Prm().physics_scale * kBallLead);
        Tap(ball->Pos() + v, false);
        return;
    }
    if (owner->Team() == c->Team()) {
        // Run into space ahead of the mate, away from its line.
        const float sign = c->IsRed() ? 1.0f : -1.0f;
        Vector2 target(owner->Pos().x + sign * kSupportAhead,
                       owner->Pos().y > h * 0.5f ? owner->Pos().y - kSupportAside : owner->Pos().y + kSupportAside);
        target.x = Clamp(target.x, kEdgeMargin, w - kEdgeMargin);
        Tap(target, false);
        return;
    }
    if (owner->IsGoalKeeper()) {
        const float sign = owner->IsRed() ? 1.0f : -1.0f;
        Tap(Vector2(owner->Pos().x + sign * kKeeperStandOff, h * 0.5f), false);
        return;
    }
    const float d2 = Vec2DDistanceSq(c->Pos(), owner->Pos());
    if (d2 <= kHitReachShare * static_cast<float>(Prm().attack_range_sq) && Chance(skill_.strikeChance)) {
        Line(MarkerDirection(c->Pos(), owner));
    } else if (d2 < kDashRange * kDashRange && rng_.RandFloat() < skill_.dashChance) {
        Line((owner->Pos() - c->Pos()).Normalized());
    } else {
        TapPlayer(owner, d2 > kRushTapRange * kRushTapRange && rng_.RandFloat() < skill_.rushTapChance);
    }
}
