#include "control/Autopilot.h"

#include <algorithm>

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

// A person needs this long between two gestures: at least kMinThink, up to kThinkSpread more.
constexpr float kMinThink = 0.15f;
constexpr float kThinkSpread = 0.2f;
// Mixes the match seed into the autopilot's own seed, so its draws differ from the world's.
constexpr long kSeedSalt = 0x5eed;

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
constexpr double kRushChance = 0.5;          // a dribble tap is a double tap while the rush is up

// Without the ball.
constexpr float kBallLead = 0.25f;        // runs to where a loose ball is in this many seconds
constexpr float kSupportAhead = 350.0f;   // runs this far ahead of a team-mate holding the ball
constexpr float kSupportAside = 250.0f;   // ... and this far away from its line
constexpr float kKeeperStandOff = 400.0f; // waits this far out from a keeper holding the ball
constexpr float kHitReachShare = 0.9f;    // swipes to hit within this share of the attack range
constexpr float kDashRange = 260.0f;      // within this it may dash at the holder
constexpr double kDashChance = 0.4;
constexpr float kRushTapRange = 450.0f; // beyond this a tap on the holder may be a double tap
constexpr double kRushTapChance = 0.5;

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

Autopilot::Autopilot(SoccerPitch& pitch, long seed) : pitch_(pitch), rng_(seed ^ kSeedSalt) {}

void Autopilot::Frame(uint64_t, GestureCommands& commands) {
    thinkTimer_ -= kTickSeconds;
    if (thinkTimer_ > 0.0f)
        return;
    thinkTimer_ = kMinThink + kThinkSpread * static_cast<float>(rng_.RandFloat());
    PlayerBase* c = pitch_.ControlledPlayer();
    // No finger does anything while the match is stopped or the opposing keeper holds the ball.
    if (!c || !pitch_.InputEnabled() || !c->IsRed())
        return;
    if (c->isDribblingPlayer())
        WithBall(c, commands);
    else
        WithoutBall(c, commands);
}

void Autopilot::Tap(GestureCommands& g, Vector2 point, bool doubleTap) {
    ++gestures_;
    g.Tap(point, nullptr, doubleTap);
}

void Autopilot::TapPlayer(GestureCommands& g, PlayerBase* footballer, bool doubleTap) {
    ++gestures_;
    g.Tap(footballer->Pos(), footballer, doubleTap);
}

void Autopilot::Line(GestureCommands& g, Vector2 dir) {
    ++gestures_;
    g.Line(dir);
}

void Autopilot::WithBall(PlayerBase* c, GestureCommands& g) {
    SoccerTeam* team = c->Team();
    const Vector2 ball = pitch_.Ball()->Pos();
    const Vector2 goal = team->OpponentsGoal()->Center();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());
    const double range = Prm().swipe_target_range_sq;

    // Passes the finger can draw: the line toward the mate must select that mate.
    auto bestPass = [&](bool forwardOnly) -> PlayerBase* {
        PlayerBase* best = nullptr;
        for (PlayerBase* m : team->Members()) {
            if (m == c || !m->IsFieldPlayer() || m->IsInHitReaction())
                continue;
            if (forwardOnly && m->Pos().x < c->Pos().x - kPassBackLimit)
                continue;
            if (OpponentNear(team, m->Pos(), kReceiverFreeRange))
                continue;
            if (!team->isPassSafeFromAllOpponents(ball, m->Pos(), m, Prm().max_pass_force))
                continue;
            if (GetLineToMember(pitch_, ball, MarkerDirection(ball, m), c, range) != m)
                continue;
            if (!best || m->Pos().x > best->Pos().x)
                best = m;
        }
        return best;
    };

    if (c->IsGoalKeeper()) {
        if (PlayerBase* m = bestPass(false))
            Line(g, MarkerDirection(ball, m));
        else
            Line(g, Vector2(1.0f, static_cast<float>(rng_.RandFloat()) - 0.5f));
        return;
    }

    if (std::fabs(goal.x - ball.x) < kShootingRange) {
        const float aim = goal.y + (static_cast<float>(rng_.RandFloat()) - 0.5f) * kShotSpread;
        const Vector2 dir = (Vector2(goal.x, aim) - ball).Normalized();
        if (!GetLineToMember(pitch_, ball, dir, c, range) && IsLineToGoal(pitch_, ball, dir, c)) {
            Line(g, dir);
            return;
        }
    }

    PlayerBase* threat = NearestOpponentAhead(c, kThreatRange);
    if (threat) {
        if (PlayerBase* m = bestPass(true)) {
            Line(g, MarkerDirection(ball, m));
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
    Tap(g, target, pitch_.isSkillEnabled(SoccerPitch::skill_rush) && rng_.RandFloat() < kRushChance);
}

void Autopilot::WithoutBall(PlayerBase* c, GestureCommands& g) {
    const SoccerBall* ball = pitch_.Ball();
    PlayerBase* owner = ball->Dribbler();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());

    if (!owner) {
        const Vector2 v = ball->Velocity() * (Prm().physics_scale * kBallLead);
        Tap(g, ball->Pos() + v, false);
        return;
    }
    if (owner->Team() == c->Team()) {
        // Run into space ahead of the mate, away from its line.
        const float sign = c->IsRed() ? 1.0f : -1.0f;
        Vector2 target(owner->Pos().x + sign * kSupportAhead,
                       owner->Pos().y > h * 0.5f ? owner->Pos().y - kSupportAside : owner->Pos().y + kSupportAside);
        target.x = Clamp(target.x, kEdgeMargin, w - kEdgeMargin);
        Tap(g, target, false);
        return;
    }
    if (owner->IsGoalKeeper()) {
        const float sign = owner->IsRed() ? 1.0f : -1.0f;
        Tap(g, Vector2(owner->Pos().x + sign * kKeeperStandOff, h * 0.5f), false);
        return;
    }
    const float d2 = Vec2DDistanceSq(c->Pos(), owner->Pos());
    if (d2 <= kHitReachShare * static_cast<float>(Prm().attack_range_sq)) {
        Line(g, MarkerDirection(c->Pos(), owner));
    } else if (d2 < kDashRange * kDashRange && rng_.RandFloat() < kDashChance) {
        Line(g, (owner->Pos() - c->Pos()).Normalized());
    } else {
        TapPlayer(g, owner, d2 > kRushTapRange * kRushTapRange && rng_.RandFloat() < kRushTapChance);
    }
}
