#pragma once

#include <string>

#include "engine/core/Node.h"

class GameDataMgr;

// The rank corner's panel: the mission stars collected out of all, a picture of the furthest
// level reached, the best cup stage and the best cup score.
class RankLayer : public engine::Node {
  public:
    static engine::RefPtr<RankLayer> create(GameDataMgr& career);
    // Where the best cup score sits along its row.
    static constexpr float kBestScoreAt = 0.6f;

    int collectedStars() const { return collected_; }
    int totalStars() const { return total_; }
    int furthestLevel() const { return furthest_; }
    int cupStageShown() const { return cupStage_; }
    const std::string& starsText() const { return starsText_; }

  private:
    bool init(GameDataMgr& career);
    int collected_ = 0, total_ = 0, furthest_ = 1, cupStage_ = 1;
    std::string starsText_;
};
