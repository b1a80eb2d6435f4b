#pragma once

#include <vector>

#include "base/Vector2.h"

class PlayerBase;
class SoccerTeam;

struct SupportSpot {
    Vector2 pos;
    double score = 0.0;
};

// A grid of candidate spots over the central part of the pitch. Only a window of columns around
// the team's ball holder is scored, and it is rebuilt from scratch on every request.
class SpotCalculator {
  public:
    SpotCalculator(int columns, int rows, SoccerTeam* team);
    virtual ~SpotCalculator() = default;
    SpotCalculator(const SpotCalculator&) = delete;
    SpotCalculator& operator=(const SpotCalculator&) = delete;

    virtual Vector2 DetermineBestPosition() = 0;
    Vector2 GetBestSpot() { return DetermineBestPosition(); }

    // The spots of the last request in scoring order, and the best of them (null when none).
    const std::vector<SupportSpot>& Spots() const { return spots_; }
    const SupportSpot* BestSpot() const { return best_ < 0 ? nullptr : &spots_[static_cast<size_t>(best_)]; }
    PlayerBase* LastControllingPlayer() const { return lastControllingPlayer_; }
    void ForgetPlayer(const PlayerBase* p);

    double CellWidth() const { return cellWidth_; }
    double CellHeight() const { return cellHeight_; }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    Vector2 CellPosition(int column, int row) const;
    // The scored columns for a holder at x: [first, end).
    void WindowColumns(float x, int& first, int& end) const;

  protected:
    // Refills the spot list with the window around c, every score 0, column by column.
    void BuildWindow(const PlayerBase* c);
    // First spot wins; a later one replaces it only with a strictly higher score.
    void PickBest();

    PlayerBase* lastControllingPlayer_ = nullptr;
    SoccerTeam* team_;
    std::vector<SupportSpot> spots_;
    std::vector<Vector2> cells_; // CellPosition of every cell, column by column
    int best_ = -1;
    double cellWidth_ = 0.0;
    double cellHeight_ = 0.0;
    double originX_ = 0.0;
    double originY_ = 0.0;
    int columns_;
    int rows_;
    double left_ = 0.0;
};

// Where the ball holder should run with the ball.
class AttackingSpotCalculator : public SpotCalculator {
  public:
    using SpotCalculator::SpotCalculator;
    Vector2 DetermineBestPosition() override;
};

// Where a team-mate should stand to support the ball holder.
class SupportAttackerSpotCalculator : public SpotCalculator {
  public:
    using SpotCalculator::SpotCalculator;
    Vector2 DetermineBestPosition() override;
};
