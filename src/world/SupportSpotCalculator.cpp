#include "world/SupportSpotCalculator.h"

#include <algorithm>
#include <cmath>

#include "base/Geometry.h"
#include "players/PlayerBase.h"
#include "simulation/Goal.h"
#include "simulation/ParamLoader.h"
#include "simulation/Region.h"
#include "world/LaneJudge.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

constexpr double kAttackGoalWeight = 1.5;
constexpr double kSupportGoalWeight = 2.5;
constexpr double kSupporterDistanceWeight = 1.5;
constexpr double kMovingSafeBonus = 2.0;
// Spots this far above or below the holder get the whole height bonus.
constexpr double kIdealHeightOffset = 300.0;
constexpr float kHesitationLimit = 1.0f;

} // namespace

SpotCalculator::SpotCalculator(int columns, int rows, SoccerTeam* team) : team_(team), columns_(columns), rows_(rows) {
    const Region* area = team->Pitch()->PlayingArea();
    const double W = area->Width(), H = area->Height();
    left_ = area->Left();
    // The cells span 90 % of the length and 80 % of the width. The formula's y margin would be
    // (H - 0.8 H) / 2, but its worked example gives origin y 101.5 on the default pitch, which is
    // (H - 0.9 H) / 2 + half a cell: the example's value is kept, so both margins in front of the
    // first cell are a twentieth of the size and the rows leave more room at the far touch line
    // (rows ending at 739.5 of 870).
    cellWidth_ = columns > 0 ? 0.9 * W / columns : 0.0;
    cellHeight_ = rows > 0 ? 0.8 * H / rows : 0.0;
    originX_ = area->Left() + (W - 0.9 * W) / 2.0 + cellWidth_ / 2.0;
    originY_ = area->Top() + (H - 0.9 * H) / 2.0 + cellHeight_ / 2.0;
    // Every request scores a window of these: the same cells, computed once.
    if (columns_ > 0 && rows_ > 0) {
        cells_.reserve(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
        for (int i = 0; i < columns_; ++i)
            for (int j = 0; j < rows_; ++j)
                cells_.push_back(CellPosition(i, j));
    }
}

Vector2 SpotCalculator::CellPosition(int column, int row) const {
    return Vector2(static_cast<float>(originX_ + column * cellWidth_),
                   static_cast<float>(originY_ + row * cellHeight_));
}

void SpotCalculator::WindowColumns(float x, int& first, int& end) const {
    if (!(cellWidth_ > 0.0)) {
        first = end = 0;
        return;
    }
    // The window reaches further toward +x than behind the holder, which is ahead for red. Between
    // two people blue's is red's mirrored, so that both sides look ahead alike.
    const bool mirrored = team_->Color() == SoccerTeam::team_blue && team_->Pitch()->IsVersus();
    const double right = team_->Pitch()->PlayingArea()->Right();
    const double a = ((mirrored ? left_ + right - x : x) - left_) / cellWidth_;
    first = std::max(0, static_cast<int>(a - 2.0));
    end = std::min(columns_, static_cast<int>(a + 2.0));
    if (mirrored) {
        const int mirroredFirst = columns_ - end;
        end = columns_ - first;
        first = mirroredFirst;
    }
}

void SpotCalculator::BuildWindow(const PlayerBase* c) {
    spots_.clear();
    best_ = -1;
    int first = 0, end = 0;
    WindowColumns(c->Pos().x, first, end);
    for (int i = first; i < end; ++i)
        for (int j = 0; j < rows_; ++j)
            spots_.push_back({cells_[static_cast<size_t>(i * rows_ + j)], 0.0});
}

void SpotCalculator::PickBest() {
    best_ = -1;
    for (size_t k = 0; k < spots_.size(); ++k)
        if (best_ < 0 || spots_[k].score > spots_[static_cast<size_t>(best_)].score)
            best_ = static_cast<int>(k);
}

void SpotCalculator::ForgetPlayer(const PlayerBase* p) {
    if (p && lastControllingPlayer_ == p)
        lastControllingPlayer_ = nullptr;
}

Vector2 AttackingSpotCalculator::DetermineBestPosition() {
    PlayerBase* c = team_->ControllingPlayer();
    lastControllingPlayer_ = c;
    // Only the holder's own states ask; without a holder there is nothing to run toward.
    if (!c)
        return Vector2();

    BuildWindow(c);
    const Vector2 from = c->Pos();
    const Vector2 goal = team_->OpponentsGoal()->Center();
    const double viewWidth = team_->Pitch()->Param().view_width;
    const double u = 2.0 * (cellWidth_ * cellWidth_ + cellHeight_ * cellHeight_) / 3.0;
    for (SupportSpot& s : spots_) {
        s.score = 1.0;
        if (team_->isMovingSafeFromAllOpponents(from, s.pos))
            s.score += kMovingSafeBonus;
        s.score -= kAttackGoalWeight * std::fabs(static_cast<double>(goal.x) - s.pos.x) / viewWidth;
        // Breaks ties in favour of spots that are not right next to the holder.
        if (u > 0.0 && DistSqD(from, s.pos) >= u)
            s.score += 1.0 / u;
    }
    PickBest();

    Vector2 result = BestSpot() ? BestSpot()->pos : Vector2();
    // A holder that has stood still too long heads straight for the goal instead.
    if (c->HesitationTime() > kHesitationLimit) {
        Vector2 dir = goal - from;
        dir = dir.IsZero() ? Vector2(1.0f, 0.0f) : dir.Normalized();
        result = from + dir * Prm().attack_spot_range;
    }
    return result;
}

Vector2 SupportAttackerSpotCalculator::DetermineBestPosition() {
    PlayerBase* c = team_->ControllingPlayer();
    lastControllingPlayer_ = c;
    if (!c)
        return Vector2();

    BuildWindow(c);
    const ParamLoader& prm = Prm();
    const Vector2 from = c->Pos();
    const Vector2 goal = team_->OpponentsGoal()->Center();
    const double viewWidth = team_->Pitch()->Param().view_width;
    const PlayerBase* supporter = team_->SupportingPlayer();
    // The opponents and both forces are the same for every spot: taken once.
    const LaneJudge passes(*team_, prm.max_pass_force), shots(*team_, c->ShootForce());
    const LaneJudge::From fromHolder(passes, from);
    Vector2 shotTarget;
    for (SupportSpot& s : spots_) {
        s.score = 1.0;
        if (fromHolder.Safe(s.pos, nullptr))
            s.score += prm.spot_weight_pass_safe;
        // Always asked, so its draws from the match generator are taken for every spot.
        if (team_->CanShoot(shots, s.pos, shotTarget))
            s.score += prm.spot_weight_can_shoot;
        s.score -= kSupportGoalWeight * std::fabs(static_cast<double>(goal.x) - s.pos.x) / viewWidth;
        const double dy = std::fabs(static_cast<double>(from.y) - s.pos.y);
        const double g = std::fabs(kIdealHeightOffset - dy);
        if (g < kIdealHeightOffset)
            s.score += (kIdealHeightOffset - g) * prm.spot_weight_distance / kIdealHeightOffset;
        if (supporter)
            s.score -= kSupporterDistanceWeight * std::sqrt(DistSqD(supporter->Pos(), s.pos)) / viewWidth;
    }
    PickBest();
    return BestSpot() ? BestSpot()->pos : Vector2();
}
