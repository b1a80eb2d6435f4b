#pragma once

#include "base/Vector2.h"
#include "simulation/PitchParam.h"

class PlayerBase;
class SoccerPitch;

// The view of the rolling logs; `log` is 0 or 1.
class PitchItemGunmuDelegate {
  public:
    virtual ~PitchItemGunmuDelegate() = default;
    virtual void onSpawn(int log) = 0;
    virtual void onDestroy(int log) = 0;
    virtual void onMove(int log) = 0;
};

// Two logs rolling across the pitch in two different lanes of four, the second one a little
// later, knocking down everybody in their way.
class PitchItemGunmu {
  public:
    struct Log {
        bool active = false;
        float startDelay = 0.0f; // >= 0 while the log waits to enter; -1 once rolling
        Vector2 position;        // x is the log's centre, y its lower edge
        Vector2 target;
    };
    static constexpr int kLogCount = 2;
    static constexpr int kLaneCount = 4;

    PitchItemGunmu(SoccerPitch* pitch, const PitchItemGunmuParam& param);

    void Spawn();
    void update(float dt);
    void ForgetPlayer(const PlayerBase*) {}

    PitchItemGunmuDelegate* Delegate() const { return delegate_; }
    void SetDelegate(PitchItemGunmuDelegate* d) { delegate_ = d; }

    const Log& GetLog(int i) const { return logs_[i]; }
    Vector2 LogPosition(int i) const { return logs_[i].position; }
    bool IsRollingRight() const { return rollingRight_; }
    bool AnyLogActive() const { return logs_[0].active || logs_[1].active; }
    float RespawnCountdown() const { return respawnCountdown_; }
    float Stagger() const { return stagger_; }
    float Speed() const { return speed_; }
    Vector2 LogSize() const { return logSize_; }
    // The lane (0 = lowest) a log's height lies in.
    int LaneOf(int i) const;

  private:
    SoccerPitch* pitch_;
    float laneTop_;
    float laneBottom_;
    float startX_;
    float endX_;
    float respawnDelay_;
    float stagger_;
    float speed_;
    Vector2 logSize_;
    PitchItemGunmuDelegate* delegate_ = nullptr;
    float respawnCountdown_;
    Log logs_[kLogCount];
    bool rollingRight_ = false;
};
