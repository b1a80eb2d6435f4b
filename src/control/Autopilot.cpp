#include "control/Autopilot.h"

#include <algorithm>

#include "base/Geometry.h"
#include "control/GestureTargets.h"
#include "players/PlayerBase.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Telegram.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// A person needs this long between two gestures.
constexpr float kMinThink = 0.15f;
constexpr float kThinkSpread = 0.2f;

PlayerBase* NearestOpponentAhead(const PlayerBase* c, float range) {
    PlayerBase* best = nullptr;
    float bestD = range * range;
    for (PlayerBase* o : c->Team()->Opponents()->Members()) {
        if (o->IsInHitReaction())
            continue;
        const float ahead = c->IsRed() ? o->Pos().x - c->Pos().x : c->Pos().x - o->Pos().x;
        if (ahead < -40.0f)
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
    for (const PlayerBase* o : team->Opponents()->Members())
        if (!o->IsInHitReaction() && Vec2DDistanceSq(o->Pos(), p) < range * range)
            return true;
    return false;
}

Vector2 MarkerDirection(Vector2 origin, const PlayerBase* target) {
    return (target->Pos() + Vector2(0.0f, 30.0f) - origin).Normalized();
}

} // namespace

Autopilot::Autopilot(SoccerPitch& pitch, long seed) : pitch_(pitch), rng_(seed ^ 0x5eed) {}

void Autopilot::Frame(float dt) {
    thinkTimer_ -= dt;
    if (thinkTimer_ > 0.0f)
        return;
    thinkTimer_ = kMinThink + kThinkSpread * static_cast<float>(rng_.RandFloat());
    PlayerBase* c = pitch_.ControlledPlayer();
    // No finger does anything while the match is stopped or the opposing keeper holds the ball.
    if (!c || !pitch_.InputEnabled() || !c->IsRed())
        return;
    if (c->isDribblingPlayer())
        WithBall(c);
    else
        WithoutBall(c);
}

void Autopilot::Send(PlayerBase* c, int msg, void* extra) {
    ++commands_;
    MessageDispatcher::Instance()->DispatchMsg(0.0, c->ID(), c->ID(), msg, extra);
}

void Autopilot::Tap(PlayerBase* c, Vector2 point, bool doubleTap) {
    Vector2 p(Clamp(point.x, 0.0f, static_cast<float>(pitch_.cxClient())),
              Clamp(point.y, 0.0f, static_cast<float>(pitch_.cyClient())));
    int msg = msg_ctrl_move_to;
    if (doubleTap) {
        const GameParam& game = pitch_.Game();
        if (game.InTutorialStep(4)) {
            if (game.tutorial_rush_allowed)
                msg = msg_ctrl_rush_to;
        } else if (pitch_.isSkillEnabled(SoccerPitch::skill_rush)) {
            // The rush is spent by the double tap itself.
            pitch_.setSkillCasted(SoccerPitch::skill_rush);
            msg = msg_ctrl_rush_to;
        }
    }
    Send(c, msg, &p);
}

void Autopilot::TapPlayer(PlayerBase* c, PlayerBase* opponent, bool doubleTap) {
    // Keepers have no touch box: a tap on one is a tap on open ground.
    if (opponent->IsGoalKeeper()) {
        Tap(c, opponent->Pos(), doubleTap);
        return;
    }
    Send(c, doubleTap ? msg_ctrl_rush_attack_player : msg_ctrl_attack_player, opponent);
}

void Autopilot::Swipe(PlayerBase* c, Vector2 dir) {
    if (dir.IsZero())
        dir = Vector2(1.0f, 0.0f);
    dir.Normalize();
    const double range = Prm().swipe_target_range_sq;
    if (c->isDribblingPlayer()) {
        const Vector2 origin = pitch_.Ball()->Pos();
        if (PlayerBase* mate = GetLineToMember(pitch_, origin, dir, c, range)) {
            Send(c, msg_ctrl_pass_to_member, mate);
        } else if (IsLineToGoal(pitch_, origin, dir, c)) {
            Vector2 kick = dir * Vec2DDistance(origin, c->Team()->OpponentsGoal()->Center());
            Send(c, msg_ctrl_shoot, &kick);
        } else {
            Vector2 kick = dir * static_cast<float>(c->PassForce());
            Send(c, msg_ctrl_kick_to_space, &kick);
        }
        return;
    }
    const Vector2 origin = c->Pos();
    PlayerBase* o = GetLineToOpponent(pitch_, origin, dir, c, range);
    if (o && Vec2DDistanceSq(origin, o->Pos()) <= Prm().attack_range_sq) {
        Send(c, msg_ctrl_hit_opponent, o);
    } else {
        Send(c, msg_ctrl_dash_attack, &dir);
    }
}

void Autopilot::WithBall(PlayerBase* c) {
    SoccerTeam* team = c->Team();
    const Vector2 ball = pitch_.Ball()->Pos();
    const Vector2 goal = team->OpponentsGoal()->Center();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());
    const double range = Prm().swipe_target_range_sq;

    // Passes the finger can draw: the swipe toward the mate must select that mate.
    auto bestPass = [&](bool forwardOnly) -> PlayerBase* {
        PlayerBase* best = nullptr;
        for (PlayerBase* m : team->Members()) {
            if (m == c || !m->IsFieldPlayer() || m->IsInHitReaction())
                continue;
            if (forwardOnly && m->Pos().x < c->Pos().x - 150.0f)
                continue;
            if (OpponentNear(team, m->Pos(), 150.0f))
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
            Swipe(c, MarkerDirection(ball, m));
        else
            Swipe(c, Vector2(1.0f, static_cast<float>(rng_.RandFloat()) - 0.5f));
        return;
    }

    if (std::fabs(goal.x - ball.x) < 750.0f) {
        const float aim = goal.y + (static_cast<float>(rng_.RandFloat()) - 0.5f) * 220.0f;
        const Vector2 dir = (Vector2(goal.x, aim) - ball).Normalized();
        if (!GetLineToMember(pitch_, ball, dir, c, range) && IsLineToGoal(pitch_, ball, dir, c)) {
            Swipe(c, dir);
            return;
        }
    }

    PlayerBase* threat = NearestOpponentAhead(c, 170.0f);
    if (threat) {
        if (PlayerBase* m = bestPass(true)) {
            Swipe(c, MarkerDirection(ball, m));
            return;
        }
    }

    // Dribble toward goal, stepping round whoever blocks the lane.
    const float sign = c->IsRed() ? 1.0f : -1.0f;
    Vector2 target(c->Pos().x + sign * 300.0f, c->Pos().y + (goal.y - c->Pos().y) * 0.35f);
    if (PlayerBase* blocker = NearestOpponentAhead(c, 320.0f)) {
        if (std::fabs(blocker->Pos().y - c->Pos().y) < 130.0f)
            target.y = c->Pos().y + (blocker->Pos().y > c->Pos().y ? -230.0f : 230.0f);
    }
    target.x = Clamp(target.x, 60.0f, w - 60.0f);
    target.y = Clamp(target.y, 60.0f, h - 60.0f);
    Tap(c, target, pitch_.isSkillEnabled(SoccerPitch::skill_rush) && rng_.RandFloat() < 0.5);
}

void Autopilot::WithoutBall(PlayerBase* c) {
    const SoccerBall* ball = pitch_.Ball();
    PlayerBase* owner = ball->Dribbler();
    const float w = static_cast<float>(pitch_.cxClient()), h = static_cast<float>(pitch_.cyClient());

    if (!owner) {
        const Vector2 v = ball->Velocity() * (Prm().physics_scale * 0.25f);
        Tap(c, ball->Pos() + v, false);
        return;
    }
    if (owner->Team() == c->Team()) {
        // Run into space ahead of the mate, away from its line.
        const float sign = c->IsRed() ? 1.0f : -1.0f;
        Vector2 target(owner->Pos().x + sign * 350.0f,
                       owner->Pos().y > h * 0.5f ? owner->Pos().y - 250.0f : owner->Pos().y + 250.0f);
        target.x = Clamp(target.x, 60.0f, w - 60.0f);
        Tap(c, target, false);
        return;
    }
    if (owner->IsGoalKeeper()) {
        const float sign = owner->IsRed() ? 1.0f : -1.0f;
        Tap(c, Vector2(owner->Pos().x + sign * 400.0f, h * 0.5f), false);
        return;
    }
    const float d2 = Vec2DDistanceSq(c->Pos(), owner->Pos());
    if (d2 <= 0.9f * static_cast<float>(Prm().attack_range_sq)) {
        Swipe(c, MarkerDirection(c->Pos(), owner));
    } else if (d2 < 260.0f * 260.0f && rng_.RandFloat() < 0.4) {
        Swipe(c, (owner->Pos() - c->Pos()).Normalized());
    } else {
        TapPlayer(c, owner, d2 > 450.0f * 450.0f && rng_.RandFloat() < 0.5);
    }
}
