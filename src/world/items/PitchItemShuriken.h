#pragma once

#include "base/Vector2.h"
#include "simulation/PitchParam.h"

class PlayerBase;
class SoccerPitch;

// The view of the shuriken.
class PitchItemShurikenDelegate {
  public:
    virtual ~PitchItemShurikenDelegate() = default;
    virtual void onSpawn() = 0;
    virtual void onDestroy() = 0;
    virtual void onMove() = 0;
};

// A blade that flies in a straight line, bouncing off the edges of the pitch, and hits everybody
// it passes over.
class PitchItemShuriken {
  public:
    // Direction components are redrawn until they exceed this, so the blade never flies flat
    // along an axis.
    static constexpr double kMinDirection = 0.001;

    PitchItemShuriken(SoccerPitch* pitch, const PitchItemShurikenParam& param);

    void Spawn();
    void update(float dt);
    void ForgetPlayer(const PlayerBase*) {}

    PitchItemShurikenDelegate* Delegate() const { return delegate_; }
    void SetDelegate(PitchItemShurikenDelegate* d) { delegate_ = d; }

    bool IsActive() const { return active_; }
    Vector2 Position() const { return position_; }
    Vector2 PreviousPosition() const { return previousPosition_; }
    Vector2 Direction() const { return direction_; }
    float LifeLeft() const { return lifeLeft_; }
    float RespawnCountdown() const { return respawnCountdown_; }
    float HalfSize() const { return halfSize_; }
    // Where the blade's centre may be: half its size inside every edge of the pitch.
    Rect2 Bounds() const;

  private:
    SoccerPitch* pitch_;
    Rect2 area_;
    float respawnDelay_;
    float lifetime_;
    float speed_;
    float halfSize_;
    PitchItemShurikenDelegate* delegate_ = nullptr;
    bool active_ = false;
    float lifeLeft_ = 0.0f;
    float respawnCountdown_;
    Vector2 position_;
    Vector2 previousPosition_;
    Vector2 direction_;
};
