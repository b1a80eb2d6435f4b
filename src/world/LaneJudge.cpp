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
    if (forceFinite_) {
        forceIndex_ = ball_->FastForceIndex(static_cast<float>(force));
        clock_ = ball_->ClockAt(forceIndex_);
    }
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

inline double LaneJudge::TimeToCover(float localX) const {
    // SoccerBall::TimeToCoverDistance from the origin to (localX, 0), its force looked up once.
    if (!forceFinite_)
        return ball_->TimeToCoverDistance(Vector2(0.0f, 0.0f), Vector2(localX, 0.0f), force_);
    if (!std::isfinite(localX))
        return -1.0;
    return clock_.TimeAt(Vec2DDistance(Vector2(0.0f, 0.0f), Vector2(localX, 0.0f)));
}

LaneJudge::Lane::Lane(Vector2 f, Vector2 t) : from(f), target(t), lengthSq(DistSqD(f, t)) {}

void LaneJudge::Lane::Build() {
    // PointToLocalSpace's terms for the frame of the lane, the same operations once for all.
    const Vector2 dir = (target - from).Normalized();
    const Vector2 side(-dir.y, dir.x);
    hx = dir.x;
    hy = dir.y;
    sx = side.x;
    sy = side.y;
    tx = -(hx * from.x + hy * from.y);
    ty = -(sx * from.x + sy * from.y);
    built = true;
}

// Inlined into the loops below: it runs for every opponent of every lane.
[[gnu::always_inline]] inline bool LaneJudge::SafeFrom(const Opponent& o, double distSq, Lane& lane,
                                                       const PlayerBase* receiver) const {
    // Beyond the target with nobody to receive: safe wherever the opponent stands sideways, so
    // the frame is not needed (the common case of shots and support spots).
    const bool beyond = distSq > lane.lengthSq;
    if (beyond && !receiver)
        return true;
    if (!lane.built)
        lane.Build();
    const float localX = static_cast<float>(lane.hx * o.pos.x + lane.hy * o.pos.y + lane.tx);
    // Behind the passer (an opponent exactly level counts as in front).
    if (localX < 0.0f)
        return true;
    // Beyond the target: safe unless the opponent is nearer to the target than the receiver.
    if (beyond)
        return DistSqD(lane.target, o.pos) > DistSqD(lane.target, receiver->Pos());
    const float localY = static_cast<float>(lane.sx * o.pos.x + lane.sy * o.pos.y + lane.ty);
    const double sideways = std::fabs(static_cast<double>(localY));
    const double radii = ballRadius_ + o.radius;
    // With a time that is never negative the reach is at least the two radii.
    if (kickCovers_ && o.maxSpeed >= 0.0 && radii > sideways)
        return false;
    const double t = TimeToCover(localX);
    const double reach = t * o.maxSpeed + ballRadius_ + o.radius;
    return reach <= sideways;
}

bool LaneJudge::SafeFromOpponent(const PlayerBase& opp, Vector2 from, Vector2 target,
                                 const PlayerBase* receiver) const {
    const Opponent o{opp.Pos(), opp.MaxSpeed(), opp.BRadius()};
    Lane lane(from, target);
    return SafeFrom(o, DistSqD(o.pos, from), lane, receiver);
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
    Lane lane(from_, target);
    for (std::size_t k = 0; k < judge_.count_; ++k)
        if (!judge_.SafeFrom(judge_.opponents_[k], distSq_[k], lane, receiver))
            return false;
    return true;
}
