#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "base/Vector2.h"
#include "world/SoccerBall.h"

class PlayerBase;
class SoccerTeam;

// Whether a ball kicked with one force along a lane gets past the opponents of one side, asked
// for many lanes of one moment of the match: what the answers share is taken once (the opponents
// who can step into a lane, where they stand, how fast they run; the force's place in the ball's
// table). The support-spot search asks about a hundred lanes a call, a shot five from each point.
// The answers are SoccerTeam::isPassSafeFromAllOpponents's, bit for bit; nothing may move while a
// judge is in use.
class LaneJudge {
  public:
    LaneJudge(const SoccerTeam& team, double force);

    // A lane from one point, with the opponents' distances to it taken once for all its targets.
    class From {
      public:
        From(const LaneJudge& judge, Vector2 from);
        From(const From&) = delete;
        From& operator=(const From&) = delete;
        bool Safe(Vector2 target, const PlayerBase* receiver) const;

      private:
        const LaneJudge& judge_;
        Vector2 from_;
        std::array<double, 8> fixed_; // only the first `count_` are written and read
        std::vector<double> more_;
        const double* distSq_ = nullptr;
    };

    bool Safe(Vector2 from, Vector2 target, const PlayerBase* receiver) const {
        return From(*this, from).Safe(target, receiver);
    }
    // The same test against one opponent, busy or not.
    bool SafeFromOpponent(const PlayerBase& opp, Vector2 from, Vector2 target, const PlayerBase* receiver) const;
    // Every time the ball has for every distance (see SoccerBall::KickCovers).
    bool KickCovers() const { return kickCovers_; }
    double Force() const { return force_; }

  private:
    struct Opponent {
        Vector2 pos;
        double maxSpeed = 0, radius = 0;
    };
    // A lane's frame (PointToLocalSpace's terms), built on the first opponent that needs it.
    struct Lane {
        Vector2 from, target;
        double lengthSq = 0;
        bool built = false;
        double hx = 0, hy = 0, sx = 0, sy = 0, tx = 0, ty = 0;
        Lane(Vector2 f, Vector2 t);
        void Build();
    };
    // True when the pass is safe from `o`, whose squared distance to the lane's start is `distSq`.
    bool SafeFrom(const Opponent& o, double distSq, Lane& lane, const PlayerBase* receiver) const;
    double TimeToCover(float localX) const;

    const SoccerBall* ball_;
    SoccerBall::KickClock clock_;
    double force_;
    double ballRadius_;
    bool kickCovers_;
    bool forceFinite_;
    int forceIndex_ = 0;
    std::array<Opponent, 8> fixed_{};
    std::vector<Opponent> more_;
    const Opponent* opponents_ = nullptr;
    std::size_t count_ = 0;
};
