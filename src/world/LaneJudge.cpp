#include "world/LaneJudge.h"

#include <cfloat>
#include <cmath>

#include "base/Geometry.h"
#include "players/PlayerBase.h"
#include "world/SoccerBall.h"
#include "world/SoccerTeam.h"

LaneJudge::LaneJudge(const SoccerTeam& team, double force)
    : ball_(team.Ball()), force_(force), ballRadius_(ball_->BRadius()), kickCovers_(ball_->KickCovers(force)),
      forceFinite_(std::isfinite(force) && std::fabs(force) <= FLT_MAX) {
    if (forceFinite_)
        forceIndex_ = ball_->FastForceIndex(static_cast<float>(force));
    const SoccerTeam* opponents = team.Opponents();
    std::size_t n = 0;
    if (opponents)
        for (const PlayerBase* opp : opponents->Members())
            n += opp->isActionDone() ? 1 : 0;
    Opponent* out = fixed_.data();
    if (n > fixed_.size()) {
        more_.resize(n);
        out = more_.data();
    }
    opponents_ = out;
    count_ = n;
    if (!opponents)
        return;
    // A footballer busy in an action cannot step into a lane.
    for (const PlayerBase* opp : opponents->Members())
        if (opp->isActionDone())
            *out++ = {opp->Pos(), opp->MaxSpeed(), opp->BRadius()};
}

double LaneJudge::TimeToCover(float localX) const {
    // SoccerBall::TimeToCoverDistance from the origin to (localX, 0), its force looked up once.
    if (!forceFinite_)
        return ball_->TimeToCoverDistance(Vector2(0.0f, 0.0f), Vector2(localX, 0.0f), force_);
    if (!std::isfinite(localX))
        return -1.0;
    return ball_->TimeToCoverAt(forceIndex_, Vec2DDistance(Vector2(0.0f, 0.0f), Vector2(localX, 0.0f)));
}

bool LaneJudge::SafeFrom(const Opponent& o, double distSq, Vector2 from, Vector2 target, double laneLengthSq,
                         const PlayerBase* receiver, bool& frameBuilt, Vector2& dir, Vector2& side) const {
    // Beyond the target with nobody to receive: safe wherever the opponent stands sideways, so
    // the frame is not needed (the common case of shots and support spots).
    const bool beyond = distSq > laneLengthSq;
    if (beyond && !receiver)
        return true;
    if (!frameBuilt) {
        dir = (target - from).Normalized();
        side = Vector2(-dir.y, dir.x);
        frameBuilt = true;
    }
    const Vector2 local = PointToLocalSpace(o.pos, dir, side, from);
    // Behind the passer (an opponent exactly level counts as in front).
    if (local.x < 0.0f)
        return true;
    // Beyond the target: safe unless the opponent is nearer to the target than the receiver.
    if (beyond)
        return DistSqD(target, o.pos) > DistSqD(target, receiver->Pos());
    const double sideways = std::fabs(static_cast<double>(local.y));
    const double radii = ballRadius_ + o.radius;
    // With a time that is never negative the reach is at least the two radii.
    if (kickCovers_ && o.maxSpeed >= 0.0 && radii > sideways)
        return false;
    const double t = TimeToCover(local.x);
    const double reach = t * o.maxSpeed + ballRadius_ + o.radius;
    return reach <= sideways;
}

bool LaneJudge::SafeFromOpponent(const PlayerBase& opp, Vector2 from, Vector2 target,
                                 const PlayerBase* receiver) const {
    const Opponent o{opp.Pos(), opp.MaxSpeed(), opp.BRadius()};
    bool frameBuilt = false;
    Vector2 dir, side;
    return SafeFrom(o, DistSqD(o.pos, from), from, target, DistSqD(from, target), receiver, frameBuilt, dir, side);
}

LaneJudge::From::From(const LaneJudge& judge, Vector2 from) : judge_(judge), from_(from) {
    double* out = fixed_.data();
    if (judge.count_ > fixed_.size()) {
        more_.resize(judge.count_);
        out = more_.data();
    }
    distSq_ = out;
    for (std::size_t k = 0; k < judge.count_; ++k)
        out[k] = DistSqD(judge.opponents_[k].pos, from);
}

bool LaneJudge::From::Safe(Vector2 target, const PlayerBase* receiver) const {
    const double laneLengthSq = DistSqD(from_, target);
    bool frameBuilt = false;
    Vector2 dir, side;
    for (std::size_t k = 0; k < judge_.count_; ++k)
        if (!judge_.SafeFrom(judge_.opponents_[k], distSq_[k], from_, target, laneLengthSq, receiver, frameBuilt, dir,
                             side))
            return false;
    return true;
}
