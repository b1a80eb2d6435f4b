#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <array>
#include <cstddef>
#include <cstdint>

class b2Body;
class b2Fixture;
class b2World;

// A two-sided edge with Box2D's usual skin, as the ball's worlds build their walls.
void AddThinEdge(b2Body* body, b2Vec2 a, b2Vec2 b);

// The ball's height world: a floor, a ceiling and the ball's one circle (see SoccerBall). Built by
// one function so that tests can make twins of the game's.
b2World* CreateBallHeightWorld(float radius, float ceiling, b2Body** ball);

// Steps a one-body Box2D world whose body is often put back in the same place and stepped once
// (a dribbled ball: set on the floor every tick and stepped from rest). Such a step soon repeats
// itself exactly: the contact's impulses it warm-starts from come out of the step unchanged.
// When everything a step reads (the body's placing, the contacts' manifolds and flags, the body's
// box in the broad phase, the time step and the one before it) is the same bytes as before a
// step that changed none of that, the step's outcome is the same too, so it is not taken:
// the body stays as placed and the step is owed. A new placing makes the owed step moot (it
// overwrites all the step changed, and the rest came out unchanged); anything else settles the
// debt first by taking the step for real. Every answer is the one of stepping each time.
class HeightStepper {
  public:
    HeightStepper(b2World* world, b2Body* body);
    HeightStepper(const HeightStepper&) = delete;
    HeightStepper& operator=(const HeightStepper&) = delete;

    // Puts the body at `position`, turned 0, moving (0, verticalSpeed), awake.
    void Place(b2Vec2 position, float verticalSpeed);
    void Step(float dt);
    // The body's height and whether it is awake, as after every step taken for real.
    float Y() const;
    bool Awake() const;
    // The world with every step taken; whoever steps or changes it directly makes the stepper
    // forget what it knew.
    b2World& World();
    // Steps not taken (for tests and figures).
    std::uint64_t Reused() const { return reused_; }

  private:
    // The bytes a step reads beyond the body's placing, which a repeated step leaves unchanged.
    struct Snapshot {
        std::array<unsigned char, 2 * (2 * sizeof(void*) + sizeof(b2Manifold) + 2) + sizeof(b2AABB) + 4> bytes{};
        std::size_t size = 0;
        bool complete = false; // false when the world holds more than it can say
        bool operator==(const Snapshot& o) const;
    };
    Snapshot Take() const;
    bool FatBox(b2AABB& box) const;
    void StepForReal(float dt);
    void Settle();
    bool Repeatable(float dt) const;

    b2World* world_;
    b2Body* body_;
    b2Fixture* fixture_;
    mutable int proxy_ = -1;

    // Since the last step taken: placed and where, and whether placing moved the body's box.
    bool placed_ = false;
    bool boxMoved_ = true;
    b2Vec2 placedAt_{0.0f, 0.0f};
    float placedSpeed_ = 0.0f;
    // The time step of the last step taken (Box2D scales warm starts by it); none yet.
    bool steppedBefore_ = false;
    float lastDt_ = 0.0f;

    // A step that left its snapshot unchanged, from a placing, and what it gave.
    struct Repeat {
        bool known = false;
        b2Vec2 at{0.0f, 0.0f};
        float speed = 0.0f;
        float dt = 0.0f;
        Snapshot before;
        float y = 0.0f;
        bool awake = true;
    } repeat_;

    bool owed_ = false;
    float owedDt_ = 0.0f;
    std::uint64_t reused_ = 0;
};
