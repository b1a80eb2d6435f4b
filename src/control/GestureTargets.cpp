/*
 * Finds the footballer a drawn line points at, or tests whether it crosses the goal. IsLineTo does
 * the geometry for one footballer, NearestOnLine applies it to a team and keeps the closest hit,
 * and the two GetLineTo functions choose the team and who is left out. The footballer tests need
 * dir at unit length, because they use its dot product as a distance.
 */
#include "control/GestureTargets.h"

#include <cmath>

#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

PlayerBase* NearestOnLine(const SoccerTeam* team, Vector2 origin, Vector2 dir, const PlayerBase* exclude,
                          double rangeSq, bool skipKeepers) {
    PlayerBase* best = nullptr;
    double bestD = 0.0;
    if (!team)
        return nullptr;
    for (PlayerBase* p : team->Members()) {
        if (p == exclude || (skipKeepers && p->IsGoalKeeper()))
            continue;
        // Range is measured to the footballer's position, while IsLineTo aims at the point 30
        // units above it.
        const double d = Vec2DDistanceSq(origin, p->Pos());
        if (d > rangeSq || !IsLineTo(origin, dir, p))
            continue;
        // On equal distances the earlier member in the list stays chosen.
        if (!best || d < bestD) {
            best = p;
            bestD = d;
        }
    }
    return best;
}

} // namespace

bool IsLineTo(Vector2 origin, Vector2 dir, const PlayerBase* footballer) {
    if (!footballer)
        return false;
    const Vector2 t = footballer->Pos() + Vector2(0.0f, 30.0f);
    const Vector2 v = t - origin;
    const float d = v.Dot(dir);
    if (d <= 0.0f)
        return false;
    // By Pythagoras, the squared length minus the squared part along the line is the squared
    // distance off it, and 3600 is 60 squared. With dir (1, 0) and v (100, 50) this is 12500 -
    // 10000 = 2500, a hit.
    const double vv = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
    return vv - static_cast<double>(d) * d <= 3600.0;
}

PlayerBase* GetLineToMember(const SoccerPitch&, Vector2 origin, Vector2 dir, const PlayerBase* footballer,
                            double rangeSq) {
    if (!footballer)
        return nullptr;
    return NearestOnLine(footballer->Team(), origin, dir, footballer, rangeSq, false);
}

PlayerBase* GetLineToOpponent(const SoccerPitch&, Vector2 origin, Vector2 dir, const PlayerBase* footballer,
                              double rangeSq) {
    if (!footballer)
        return nullptr;
    return NearestOnLine(footballer->Team()->Opponents(), origin, dir, nullptr, rangeSq, true);
}

bool IsLineToGoal(const SoccerPitch& pitch, Vector2 origin, Vector2 dir, const PlayerBase* footballer) {
    // A nearly vertical line would make the division by dir.x below blow up.
    if (!footballer || std::fabs(static_cast<double>(dir.x)) < 0.001)
        return false;
    const Vector2 g = footballer->Team()->OpponentsGoal()->Center();
    const float b = g.x - origin.x;
    if (std::fabs(static_cast<double>(b)) < 0.001)
        return false;
    // From (100, 50) along (0.8, 0.6) to a goal at x 500, y is 400 / 0.8 * 0.6 + 50 = 350. Only
    // the ratio counts, so dir may have any length here.
    const float y = b / dir.x * dir.y + origin.y;
    return pitch.Param().goal_band_bottom < y && y < pitch.Param().goal_band_top;
}
