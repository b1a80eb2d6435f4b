#pragma once

#include "base/Vector2.h"
#include "simulation/PitchParam.h"

class PlayerBase;
class SoccerPitch;

// The view of the lightning storm.
class PitchItemSandianDelegate {
  public:
    virtual ~PitchItemSandianDelegate() = default;
    virtual void onSpawn(float warmUpTime) = 0;
    virtual void onDestroy() = 0;
    virtual void onMove() = 0;
    virtual void onStartHitting() = 0;
    virtual void onStopHitting() = 0;
};

// A storm cloud that warms up, then follows the nearest footballer striking everybody under it,
// pausing between strikes. With nobody to follow it wanders to random points of its area.
class PitchItemSandian {
  public:
    enum phase { phase_none = 0, phase_warming_up = 1, phase_moving = 2, phase_hitting = 3 };

    PitchItemSandian(SoccerPitch* pitch, const PitchItemShandianParam& param);

    void Spawn();
    void update(float dt);
    // Nearest red, then blue, field player not in a hit reaction; else a random point of the area.
    void selectTarget();
    // The footballer is leaving the pitch: stop following it.
    void ForgetPlayer(const PlayerBase* p);

    PitchItemSandianDelegate* Delegate() const { return delegate_; }
    void SetDelegate(PitchItemSandianDelegate* d) { delegate_ = d; }

    bool IsActive() const { return active_; }
    Vector2 Position() const { return position_; }
    Vector2 TargetPoint() const { return targetPoint_; }
    PlayerBase* TargetPlayer() const { return targetPlayer_; }
    phase Phase() const { return phase_; }
    float PhaseTimer() const { return phaseTimer_; }
    float LifeLeft() const { return lifeLeft_; }
    float RespawnCountdown() const { return respawnCountdown_; }
    float RetargetCountdown() const { return retargetCountdown_; }
    const Rect2& Area() const { return area_; }
    // The strike box, centred on the storm.
    Rect2 StrikeBox() const;

  private:
    SoccerPitch* pitch_;
    Rect2 area_;
    float respawnDelay_;
    float warmUpTime_;
    float hittingTime_;
    float pauseTime_;
    float lifetime_;
    float retargetTime_;
    Vector2 strikeBox_;
    float speed_;
    PitchItemSandianDelegate* delegate_ = nullptr;
    bool active_ = false;
    float lifeLeft_ = 0.0f;
    float respawnCountdown_;
    float retargetCountdown_ = 0.0f;
    Vector2 position_;
    Vector2 targetPoint_;
    PlayerBase* targetPlayer_ = nullptr;
    phase phase_ = phase_none;
    float phaseTimer_ = 0.0f;
};
