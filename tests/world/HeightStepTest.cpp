#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "simulation/ParamLoader.h"
#include "world/HeightStep.h"
#include "world/PhysicsStep.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One thing done to the ball's height world, `times` times over.
struct Op {
    enum Kind { place_and_step, place, step, step_directly } kind;
    float height = 0.0f; // above resting, metres
    float speed = 0.0f;
    float dt = kDt;
    int times = 1;
};

struct Script {
    std::string name;
    std::vector<Op> ops;
    bool mustReuse; // a script that should save steps (the others make no claim)
};

// Everything of a world a later step can read that a test can see: the body's motion and sleep,
// each contact's flags and manifold.
std::string Fingerprint(b2World& world, b2Body* body) {
    std::string s;
    auto put = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
    const float a = body->GetAngle(), w = body->GetAngularVelocity();
    const bool awake = body->IsAwake();
    put(&p, sizeof p);
    put(&v, sizeof v);
    put(&a, sizeof a);
    put(&w, sizeof w);
    put(&awake, sizeof awake);
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        const bool flags[2] = {c->IsTouching(), c->IsEnabled()};
        put(flags, sizeof flags);
        const b2Manifold* m = c->GetManifold();
        put(&m->pointCount, sizeof m->pointCount);
        for (int i = 0; i < m->pointCount; ++i)
            put(&m->points[i], sizeof m->points[i]);
    }
    return s;
}

// The stepper against the same world stepped every time, on scripts of what the ball lives
// through: dribbled (put on the floor and stepped, tick after tick), then kicked up, dropped,
// let go to roll and sleep, held in the air, stepped with another time step, or stepped by
// someone else directly.
TEST(HeightStepper, EveryStepAnswersAsTheStepTakenEachTime) {
    const float r = Prm().ball_radius / Prm().physics_scale;
    const float ceiling = 1280.0f / Prm().physics_scale;
    const Op dribble{Op::place_and_step, 0.0f, 0.0f, kDt, 40};
    const std::vector<Script> scripts = {
        {"dribbled", {dribble}, true},
        {"dribbled then let go to roll and sleep", {dribble, {Op::step, 0, 0, kDt, 90}}, true},
        {"dribbled then kicked up", {dribble, {Op::place, 0.0f, 4.0f}, {Op::step, 0, 0, kDt, 150}, dribble}, true},
        {"dropped, then dribbled", {{Op::place, 1.5f, 0.0f}, {Op::step, 0, 0, kDt, 100}, dribble}, true},
        {"held in the air each tick", {{Op::place_and_step, 0.8f, 0.0f, kDt, 30}}, true},
        {"placed twice between steps",
         {dribble, {Op::place, 0.6f, 0.0f}, {Op::place_and_step, 0.0f, 0.0f, kDt, 5}, {Op::step, 0, 0, kDt, 3}},
         true},
        {"another time step",
         {dribble, {Op::place_and_step, 0.0f, 0.0f, 1.0f / 30.0f, 10}, {Op::place_and_step, 0.0f, 0.0f, kDt, 10}},
         true},
        {"a zero time step", {dribble, {Op::place_and_step, 0.0f, 0.0f, 0.0f, 3}, dribble}, true},
        {"stepped directly meanwhile",
         {dribble, {Op::step_directly, 0, 0, kDt, 2}, dribble, {Op::place, 0.0f, 0.0f}, {Op::step_directly}, dribble},
         true},
        {"kicked every tick", {{Op::place_and_step, 0.0f, 2.0f, kDt, 20}}, false},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        b2Body *plainBody = nullptr, *body = nullptr;
        std::unique_ptr<b2World> plain(CreateBallHeightWorld(r, ceiling, &plainBody));
        std::unique_ptr<b2World> world(CreateBallHeightWorld(r, ceiling, &body));
        HeightStepper stepper(world.get(), body);
        int tick = 0;
        for (const Op& op : script.ops)
            for (int n = 0; n < op.times; ++n, ++tick) {
                const b2Vec2 at(2 * r, r + op.height);
                if (op.kind == Op::place || op.kind == Op::place_and_step) {
                    plainBody->SetTransform(at, 0.0f);
                    plainBody->SetLinearVelocity(b2Vec2(0.0f, op.speed));
                    plainBody->SetAngularVelocity(0.0f);
                    plainBody->SetAwake(true);
                    stepper.Place(at, op.speed);
                }
                if (op.kind == Op::step_directly) {
                    StepPhysics(*plain, op.dt);
                    StepPhysics(stepper.World(), op.dt);
                } else if (op.kind != Op::place) {
                    // As the ball does: a sleeping ball is not stepped.
                    ASSERT_EQ(stepper.Awake(), plainBody->IsAwake()) << "tick " << tick;
                    if (plainBody->IsAwake()) {
                        StepPhysics(*plain, op.dt);
                        stepper.Step(op.dt);
                    }
                }
                const float y = stepper.Y(), want = plainBody->GetPosition().y;
                ASSERT_EQ(std::memcmp(&y, &want, sizeof y), 0) << "tick " << tick << ": " << y << " vs " << want;
            }
        // Whatever was left owed, the world itself ends where the plain one did.
        EXPECT_EQ(Fingerprint(stepper.World(), body), Fingerprint(*plain, plainBody));
        if (script.mustReuse) {
            EXPECT_GT(stepper.Reused(), 0u);
        }
    }
}

} // namespace
