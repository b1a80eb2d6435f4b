#pragma once

#include "base/Vector2.h"

struct Telegram;

// Anything on the pitch that has an id and can be addressed by telegrams.
class BaseGameEntity {
  public:
    explicit BaseGameEntity(int id);
    // Leaves the registry, so no telegram can reach a destroyed entity.
    virtual ~BaseGameEntity();
    BaseGameEntity(const BaseGameEntity&) = delete;
    BaseGameEntity& operator=(const BaseGameEntity&) = delete;

    virtual void Update(float) {}
    virtual void Render() {}
    virtual bool HandleMessage(const Telegram&) { return false; }

    // The id the next entity receives. Ids keep growing for the whole process, so a new match
    // never reuses the id of an earlier one.
    static int GetNextValidID() { return m_iNextValidID; }

    int ID() const { return id_; }
    int EntityType() const { return entityType_; }
    void SetEntityType(int t) { entityType_ = t; }
    bool IsTagged() const { return tag_; }
    void Tag() { tag_ = true; }
    void UnTag() { tag_ = false; }

    Vector2 Pos() const { return pos_; }
    // Moves the entity and remembers where it was.
    void SetPos(Vector2 p) {
        prevPos_ = pos_;
        pos_ = p;
    }
    Vector2 PrevPos() const { return prevPos_; }
    void SetPrevPos(Vector2 p) { prevPos_ = p; }
    float Height() const { return height_; }
    void SetHeight(float h) { height_ = h; }
    double BRadius() const { return boundingRadius_; }
    void SetBRadius(double r) { boundingRadius_ = r; }

  protected:
    // Sets the position without touching the previous position.
    void SetPosRaw(Vector2 p) { pos_ = p; }

  private:
    void SetID(int id);

    static int m_iNextValidID;

    int id_ = 0;
    int entityType_ = -1;
    bool tag_ = false;
    Vector2 pos_;
    Vector2 prevPos_;
    float height_ = 0.0f;
    double boundingRadius_ = 0.0;
};

class MovingEntity : public BaseGameEntity {
  public:
    MovingEntity(int id, Vector2 position, Vector2 velocity, double maxSpeed)
        : BaseGameEntity(id), velocity_(velocity), maxSpeed_(maxSpeed) {
        SetPosRaw(position);
        SetPrevPos(position);
    }

    virtual Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    double MaxSpeed() const { return maxSpeed_; }
    void SetMaxSpeed(double s) { maxSpeed_ = s; }

  private:
    Vector2 velocity_;
    double maxSpeed_ = 0.0;
};
