#pragma once

#include "base/Vector2.h"
#include "simulation/PitchParam.h"

class PlayerBase;
class SoccerPitch;

// The view of the lava pit.
class PitchItemYanjiangDelegate {
  public:
    virtual ~PitchItemYanjiangDelegate() = default;
    virtual void onActived() = 0; // an eruption
    virtual void onSpawn() = 0;
    virtual void onDestroy() = 0;
};

// A lava pit that erupts on a fixed interval, and soon after somebody steps into it, blowing
// everybody inside away from its centre.
class PitchItemYanjiang {
  public:
    PitchItemYanjiang(SoccerPitch* pitch, const PitchItemYanjiangParam& param);

    void Spawn();
    void update(float dt);
    void ForgetPlayer(const PlayerBase*) {}

    PitchItemYanjiangDelegate* Delegate() const { return delegate_; }
    void SetDelegate(PitchItemYanjiangDelegate* d) { delegate_ = d; }

    bool IsActive() const { return active_; }
    Vector2 Position() const { return position_; }
    const Rect2& PitBox() const { return pitBox_; }
    float LifeLeft() const { return lifeLeft_; }
    float RespawnCountdown() const { return respawnCountdown_; }
    float EruptionTimer() const { return eruptionTimer_; }
    float EruptionInterval() const { return eruptionInterval_; }
    float EruptionDelay() const { return eruptionDelay_; }

  private:
    PitchItemYanjiangDelegate* delegate_ = nullptr;
    SoccerPitch* pitch_;
    Rect2 area_;
    float respawnDelay_;
    float lifetime_;
    float eruptionInterval_;
    float eruptionDelay_;
    Vector2 pitSize_;
    bool active_ = false;
    float lifeLeft_ = 0.0f;
    float respawnCountdown_;
    float eruptionTimer_;
    Vector2 position_;
    Rect2 pitBox_;
};
