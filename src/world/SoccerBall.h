#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "simulation/BaseGameEntity.h"
#include "simulation/Wall2D.h"

class b2Body;
class HeightStepper;
class b2World;
class Goal;
class PlayerBase;
class SoccerPitch;

// The ball's view hears only whether the current kick is a fire kick.
class SoccerBallDelegate {
  public:
    virtual ~SoccerBallDelegate() = default;
    virtual void showFire(bool on) = 0;
};

// The one ball of a match: a circle in the pitch's physics world for its ground motion and a
// private one-dimensional world for its height. Either dribbled (glued in front of its dribbler)
// or free.
class SoccerBall : public MovingEntity {
  public:
    struct ForceSample {
        float speed;    // m/s
        float distance; // metres travelled
        float time;     // seconds
    };

    // One force's row of the table: the times a ball kicked with it takes, looked up as
    // TimeToCoverAt does with everything that depends only on the force taken once.
    class KickClock {
      public:
        // FastDistanceIndex(distance, the force's index); distance in metres.
        int IndexAt(float distance) const {
            if (start_ >= last_)
                return 0;
            // Not a distance at all: no bucket to start from (the index below would be out of range).
            if (!std::isfinite(distance))
                return distance > 0.0f ? last_ : start_;
            const float target = distance + startDistance_;
            if (startDistance_ >= target)
                return start_;
            if (table_[last_].distance <= target)
                return last_;
            // The distances rise strictly, so the search ends on the last sample not beyond the
            // target. The bucket only seeds the scan below, which corrects any rounding of the
            // multiplication.
            const int b = std::min(static_cast<int>(target * bucketsPerMetre_), buckets_ - 1);
            int k = std::max(bucket_[b] - 1, start_);
            while (k > start_ && table_[k].distance > target)
                --k;
            while (k + 1 < last_ && table_[k + 1].distance <= target)
                ++k;
            return k;
        }
        // TimeToCoverAt(the force's index, distance); distance in pitch units.
        double TimeAt(float distance) const {
            const float d = distance / scale_;
            return static_cast<double>(table_[IndexAt(d)].time) - static_cast<double>(startTime_);
        }

      private:
        friend class SoccerBall;
        const ForceSample* table_ = nullptr;
        const int* bucket_ = nullptr;
        int start_ = 0, last_ = 0, buckets_ = 1;
        float startDistance_ = 0.0f, startTime_ = 0.0f, bucketsPerMetre_ = 1.0f, scale_ = 1.0f;
    };

    SoccerBall(SoccerPitch* pitch, Vector2 position, double size, double mass, const std::vector<Wall2D>& walls);
    ~SoccerBall() override;

    void Update(float dt) override;
    bool HandleMessage(const Telegram&) override { return false; }

    void Kick(PlayerBase* kicker, Vector2 direction, float force);
    void Pass(PlayerBase* kicker, Vector2 direction);
    void Shoot(PlayerBase* kicker, Vector2 direction);
    void SkillKick(PlayerBase* kicker, Vector2 direction, float height, double speed);
    void Trap();
    void PlaceAtPosition(Vector2 p);
    void SetDribblingPlayer(PlayerBase* p);
    void SetLostDribbling();
    void RemoveSkillKick();
    void RemoveFireKick();

    // Ground velocity in metres per second (not scaled to pitch units).
    Vector2 Velocity() const override;
    bool CanShootIn(Vector2 from, const Goal* goal, Vector2 direction) const;
    bool RollSuccessShootBall(PlayerBase* keeper);
    bool RollSuccessPassBall(PlayerBase* interceptor);

    double TimeToCoverDistance(Vector2 from, Vector2 to, double force) const;
    // The same for a force already looked up (FastForceIndex) and a finite distance in pitch units.
    double TimeToCoverAt(int forceIndex, float distance) const;
    // The table searches as the AI has always done them (binary searches with their own quirks).
    int ForceIndex(float speed) const;
    int DistanceIndex(float distance, int start) const;
    // The same answers from lookups built once with the table: the pass judgement asks thousands
    // of times per second. Tests pin them to the searches above.
    int FastForceIndex(float speed) const;
    int FastDistanceIndex(float distance, int start) const;
    // The row of a force's index (FastForceIndex); valid while the ball lives.
    KickClock ClockAt(int forceIndex) const;
    // Whether a kick of this force has a non-negative time for every distance (any force > 0).
    bool KickCovers(double force) const {
        return force > 0.0 && force <= std::numeric_limits<float>::max() &&
               FastForceIndex(static_cast<float>(force)) < static_cast<int>(forceTable_.size()) - 1;
    }
    const std::vector<ForceSample>& ForceTable() const { return forceTable_; }

    // Called by the pitch once it has created the ground body in its world.
    void BindGroundBody(b2Body* body) { groundBody_ = body; }
    b2Body* GroundBody() const { return groundBody_; }
    // The height world with every step taken (see HeightStepper).
    b2World* HeightWorld();

    // Every pointer to `p` is dropped (a tutorial player is being removed).
    void ForgetPlayer(const PlayerBase* p);

    SoccerBallDelegate* Delegate() const { return delegate_; }
    void SetDelegate(SoccerBallDelegate* d) { delegate_ = d; }
    Vector2 OldPos() const { return oldPos_; }
    float PrevHeight() const { return prevHeight_; }
    PlayerBase* Dribbler() const { return dribbler_; }
    PlayerBase* LastDribbler() const { return lastDribbler_; }
    PlayerBase* LastKicker() const { return lastKicker_; }
    PlayerBase* SkillKicker() const { return skillKicker_; }
    bool IsSkillKick() const { return skillKick_; }
    bool IsFireKick() const { return fireKick_; }
    float DribbleTime() const { return dribbleTime_; }
    SoccerPitch* Pitch() const { return pitch_; }

  private:
    void PrepareForceArray();
    void SampleForceTable(float radius, float width);
    void BucketForceTable();
    void CreateHeightWorld();
    void PlaceInFrontOfDribbler(float ahead);
    Vector2 DribbledSpot() const;
    void SetHeightBody(float height, float verticalSpeed);

    SoccerBallDelegate* delegate_ = nullptr;
    Vector2 oldPos_;
    float prevHeight_ = 0.0f;
    const std::vector<Wall2D>& walls_;
    PlayerBase* lastDribbler_ = nullptr;
    PlayerBase* dribbler_ = nullptr;
    bool skillKick_ = false;
    PlayerBase* skillKicker_ = nullptr;
    bool fireKick_ = false;
    float dribbleTime_ = 0.0f;
    SoccerPitch* pitch_;
    PlayerBase* lastKicker_ = nullptr;
    std::vector<ForceSample> forceTable_;
    // distanceBucket_[b] = first table index whose distance reaches b * bucketWidth_.
    std::vector<int> distanceBucket_;
    float bucketWidth_ = 1.0f;
    float bucketsPerMetre_ = 1.0f;
    // The last few forces asked for: the AI uses only a handful. Empty slots hold NaN, which
    // equals no force.
    static constexpr float kNoForce = std::numeric_limits<float>::quiet_NaN();
    mutable float forceKey_[4] = {kNoForce, kNoForce, kNoForce, kNoForce};
    mutable int forceValue_[4] = {0, 0, 0, 0};
    mutable int forceNext_ = 0;
    b2World* heightWorld_ = nullptr;
    b2Body* heightBody_ = nullptr;
    std::unique_ptr<HeightStepper> heightStep_;
    b2Body* groundBody_ = nullptr;
    bool shotRolled_ = false;
    bool shotRollResult_ = true;
};

// The ball's circle body in a ground world (the pitch's); the force table samples the same body.
b2Body* CreateBallGroundBody(b2World* world, Vector2 position, SoccerBall* ball);

// Aim error of a kick: none in this game, the target is returned unchanged.
Vector2 AddNoiseToKick(Vector2 ballPosition, Vector2 target);
