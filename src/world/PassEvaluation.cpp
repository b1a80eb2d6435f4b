// The geometric judgement of passes, shots and runs (members of SoccerTeam).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "base/Geometry.h"
#include "players/FieldPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "simulation/Telegram.h"
#include "world/LaneJudge.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// Beyond this distance from the goal line a shot is not even tried.
constexpr float kMaxShootingDistance = 800.0f;
// Fraction of the receiver's run during the ball's flight that the pass may lead it by.
constexpr double kReceiverLeadFactor = 0.3;
constexpr double kPassRequestChance = 0.1;

// The frame of a runner at `from` heading for `to`; built once per lane and shared by every
// opponent tested against it.
struct Lane {
    Vector2 from, dir, side;
    // The side axis is the heading turned a quarter: a heading of (1, 0) gives (0, 1).
    Lane(Vector2 f, Vector2 to) : from(f), dir((to - f).Normalized()), side(-dir.y, dir.x) {}
    Vector2 Local(Vector2 point) const { return PointToLocalSpace(point, dir, side, from); }
};

} // namespace

// Unlike the test against all opponents, this one also counts an opponent who is busy in an
// action.
bool SoccerTeam::isPassSafeFromOpponent(Vector2 from, Vector2 target, const PlayerBase* receiver, const PlayerBase* opp,
                                        double force) const {
    if (!opp)
        return true;
    return LaneJudge(*this, force).SafeFromOpponent(*opp, from, target, receiver);
}

// Each call gathers the opponents afresh, so a caller with several lanes at one force does better
// to hold one judge, as GetBestPassToReceiver does.
bool SoccerTeam::isPassSafeFromAllOpponents(Vector2 from, Vector2 target, const PlayerBase* receiver,
                                            double force) const {
    if (!opponents_)
        return true;
    return LaneJudge(*this, force).Safe(from, target, receiver);
}

// Weighs three targets, the receiver's own position and the two tangent points, and keeps the safe
// one inside the playing area whose x is nearest the opponents' goal line. On false passTarget is
// left as it was.
bool SoccerTeam::GetBestPassToReceiver(const PlayerBase* /*passer*/, const PlayerBase* receiver, Vector2& passTarget,
                                       double force) const {
    if (!receiver || receiver->IsInHitReaction())
        return false;
    const SoccerBall* ball = Ball();
    const Vector2 P = ball->Pos(), C = receiver->Pos();
    const double t = ball->TimeToCoverDistance(P, C, force);
    // A negative time means that a ball kicked with this force never covers the distance.
    if (t < 0.0)
        return false;
    // A flight time of 2 and a top speed of 100 give a range of 60.
    const double range = t * receiver->MaxSpeed() * kReceiverLeadFactor;

    // The tangent points from the ball to the circle the receiver can reach in the ball's flight.
    Vector2 t1, t2;
    const double dx = static_cast<double>(P.x) - C.x, dy = static_cast<double>(P.y) - C.y;
    const double s = dx * dx + dy * dy;
    // With the ball on or inside the circle there is no pair of tangents. The test also keeps the
    // root real and rules out s = 0, which is divided by below.
    if (range * range < s) {
        const double q = std::sqrt(s - range * range);
        // With C at (0, 0), the ball at (5, 0) and a range of 3, s is 25 and q is 4, so the points
        // are (1.8, 2.4) and (1.8, -2.4), both 3 from C.
        t1 = Vector2(static_cast<float>(C.x + range * (range * dx - dy * q) / s),
                     static_cast<float>(C.y + range * (range * dy + dx * q) / s));
        t2 = Vector2(static_cast<float>(C.x + range * (range * dx + dy * q) / s),
                     static_cast<float>(C.y + range * (range * dy - dx * q) / s));
    }

    const Region* area = pitch_->PlayingArea();
    const float goalX = opponentsGoal_->Center().x;
    double best = FLT_MAX;
    bool found = false;
    // The judge is declared first because the lanes keep a reference to it and must be destroyed
    // before it. Both are built only once a target passes the cheap tests.
    std::optional<LaneJudge> judge;
    std::optional<LaneJudge::From> lanes;
    for (const Vector2& c : {t1, C, t2}) {
        const double d = std::fabs(static_cast<double>(c.x) - goalX);
        // A target no nearer the goal line than the best so far cannot win, so its lane is never
        // judged; on a tie the earlier one stays.
        if (!(d < best) || !area->Inside(c))
            continue;
        if (!lanes) {
            judge.emplace(*this, force);
            lanes.emplace(*judge, P);
        }
        if (!lanes->Safe(c, receiver))
            continue;
        passTarget = c;
        best = d;
        found = true;
    }
    return found;
}

// Among teammates beyond the minimum distance, picks the one whose pass target lies nearest the
// goal line in x. The receiver and passTarget are written only when a pass is found.
bool SoccerTeam::FindPass(const PlayerBase* passer, PlayerBase*& receiver, Vector2& passTarget, double force,
                          double minPassingDistance) const {
    if (!passer)
        return false;
    const float goalX = opponentsGoal_->Center().x;
    const double minSq = minPassingDistance * minPassingDistance;
    double closest = FLT_MAX;
    bool found = false;
    for (PlayerBase* q : players_) {
        // The limit itself is excluded: with a minimum of 50, a teammate exactly 50 away is passed
        // over.
        if (q == passer || !(DistSqD(passer->Pos(), q->Pos()) > minSq))
            continue;
        // Kept apart from passTarget, since a playable pass that loses to an earlier one would
        // otherwise overwrite it.
        Vector2 target;
        if (!GetBestPassToReceiver(passer, q, target, force))
            continue;
        const double d = std::fabs(static_cast<double>(target.x) - goalX);
        if (d < closest) {
            closest = d;
            receiver = q;
            passTarget = target;
            found = true;
        }
    }
    return found;
}

bool SoccerTeam::FindPassTo(const PlayerBase* passer, const PlayerBase* receiver, Vector2& passTarget, double force,
                            double minPassingDistance) const {
    if (!passer || !receiver || passer == receiver)
        return false;
    if (!(DistSqD(passer->Pos(), receiver->Pos()) > minPassingDistance * minPassingDistance))
        return false;
    Vector2 target;
    if (!GetBestPassToReceiver(passer, receiver, target, force))
        return false;
    passTarget = target;
    return true;
}

bool SoccerTeam::CanShoot(Vector2 from, double force, Vector2& shotTarget) const {
    return CanShoot(LaneJudge(*this, force), from, shotTarget);
}

// Tries random heights in the goal mouth and stops at the first safe one. shotTarget is written
// even on false, so it may only be relied on as a safe shot when the result is true.
bool SoccerTeam::CanShoot(const LaneJudge& judge, Vector2 from, Vector2& shotTarget) const {
    const SoccerBall* ball = Ball();
    const Goal* goal = opponentsGoal_;
    const float lowPost = std::min(goal->LeftPost().y, goal->RightPost().y);
    const float highPost = std::max(goal->LeftPost().y, goal->RightPost().y);
    // Aim inside the posts by the ball's radius.
    const int low = static_cast<int>(lowPost + ball->BRadius());
    const int high = static_cast<int>(highPost - ball->BRadius());
    // Counts both ends: posts at 100 and 200 with a ball radius of 5 give 105 to 195, a span of
    // 91. A mouth narrower than the ball still gets a span of 1.
    const int span = std::max(1, high - low + 1);
    shotTarget = goal->Center();

    if (std::fabs(from.x - goal->Center().x) > kMaxShootingDistance) {
        shotTarget.y = static_cast<float>(pitch_->RandInt(span) + low);
        return false;
    }
    // A kick's time to a target is negative for every distance or for none.
    const bool reaches = judge.KickCovers();
    std::optional<LaneJudge::From> lanes;
    const int attempts = Prm().shot_attempts;
    for (int i = 0; i < attempts; ++i) {
        // Drawn before the reach test, so a force that cannot cover the distance still uses up
        // every attempt's draw and leaves a random aim.
        shotTarget.y = static_cast<float>(pitch_->RandInt(span) + low);
        if (!reaches)
            continue;
        if (!lanes)
            lanes.emplace(judge, from);
        // With no receiver, an opponent farther from the shooter than the target is never counts
        // as a blocker.
        if (lanes->Safe(shotTarget, nullptr))
            return true;
    }
    return false;
}

// Sideways distance plays no part: an idle opponent level with or ahead of the start blocks when
// no farther from it than the run is long. For a run of 100, one at 80 blocks and one at 120 does
// not.
bool SoccerTeam::isMovingSafeFromOpponent(Vector2 from, Vector2 to, const PlayerBase* opp) const {
    if (!opp || !opp->isActionDone())
        return true;
    const Vector2 local = Lane(from, to).Local(opp->Pos());
    if (local.x < 0.0f)
        return true;
    return DistSqD(from, to) < DistSqD(opp->Pos(), from);
}

bool SoccerTeam::isMovingSafeFromAllOpponents(Vector2 from, Vector2 to) const {
    if (!opponents_)
        return true;
    for (const PlayerBase* opp : opponents_->Members())
        if (!isMovingSafeFromOpponent(from, to, opp))
            return false;
    return true;
}

// Busy opponents count here too, and one exactly at the radius is outside.
bool SoccerTeam::isOpponentWithinRadius(Vector2 pos, double radius) const {
    if (!opponents_)
        return false;
    const double r2 = radius * radius;
    for (const PlayerBase* opp : opponents_->Members())
        if (DistSqD(opp->Pos(), pos) < r2)
            return true;
    return false;
}

void SoccerTeam::RequestPass(FieldPlayer* requester) const {
    // Only one call in ten asks at all.
    if (pitch_->RandFloat() > kPassRequestChance)
        return;
    if (!controllingPlayer_ || !requester)
        return;
    // The lane is judged to where the requester stands now, at full passing force. The pointer is
    // made a PlayerBase before it becomes void, so the receiver of the telegram must cast it back
    // to that same type.
    if (isPassSafeFromAllOpponents(controllingPlayer_->Pos(), requester->Pos(), requester, Prm().max_pass_force))
        MessageDispatcher::Instance()->DispatchMsg(0, requester->ID(), controllingPlayer_->ID(), msg_pass_to_me,
                                                   static_cast<void*>(static_cast<PlayerBase*>(requester)));
}

// Returns the field player nearest the support spot, leaving out the one in control, or null when
// there is no other.
PlayerBase* SoccerTeam::DetermineBestSupportingAttacker() const {
    std::vector<PlayerBase*> candidates;
    for (PlayerBase* p : players_)
        if (p->Role() == PlayerBase::role_field_player && p != controllingPlayer_)
            candidates.push_back(p);
    if (candidates.empty())
        return nullptr;
    const Vector2 spot = GetSupportSpot();
    PlayerBase* best = nullptr;
    double bestSq = 0.0;
    for (PlayerBase* p : candidates) {
        const double d = DistSqD(p->Pos(), spot);
        if (!best || d < bestSq) {
            best = p;
            bestSq = d;
        }
    }
    return best;
}
