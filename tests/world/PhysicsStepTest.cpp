#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <chrono>
#include <thread>

#include "world/PhysicsStep.h"

namespace {

// The game's b2Timer stands in for the library's: off, it reads no clock and every profile figure
// of a step is 0; on, it measures wall time as Box2D's own would.
TEST(PhysicsStep, BoxTwoDsStepProfilerReadsTheClockOnlyWhenAskedTo) {
    ASSERT_FALSE(PhysicsProfiling());
    b2Timer quiet;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(quiet.GetMilliseconds(), 0.0f);

    b2World world(b2Vec2(0.0f, -9.8f));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    body->CreateFixture(&circle, 1.0f);
    StepPhysics(world, 1.0f / 60.0f);
    EXPECT_EQ(world.GetProfile().step, 0.0f);
    EXPECT_EQ(world.GetProfile().solve, 0.0f);
    EXPECT_LT(body->GetPosition().y, 0.0f); // the step itself happened

    SetPhysicsProfiling(true);
    b2Timer timed;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const float ms = timed.GetMilliseconds();
    SetPhysicsProfiling(false);
    EXPECT_GE(ms, 2.5f);
    EXPECT_LT(ms, 1000.0f);
}

} // namespace
