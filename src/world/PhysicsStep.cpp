/*
 * Steps worlds with fixed iteration counts and supplies b2Timer's members, which read the wall
 * clock only while the profiling flag is set.
 */
#include "world/PhysicsStep.h"

#include <box2d/b2_timer.h>
#include <box2d/b2_world.h>
#include <sys/time.h>

namespace {
bool g_profiling = false;
} // namespace

void StepPhysics(b2World& world, float dt) {
    // Eight velocity iterations and one position iteration.
    world.Step(dt, 8, 1);
}

void SetPhysicsProfiling(bool on) {
    g_profiling = on;
}

bool PhysicsProfiling() {
    return g_profiling;
}

// ---- Box2D's step profiler timer (see the header) ----

b2Timer::b2Timer() {
    Reset();
}

void b2Timer::Reset() {
    if (!g_profiling) {
        m_start_sec = 0;
        m_start_usec = 0;
        return;
    }
    timeval t;
    gettimeofday(&t, nullptr);
    m_start_sec = static_cast<unsigned long long>(t.tv_sec);
    m_start_usec = static_cast<unsigned long long>(t.tv_usec);
}

float b2Timer::GetMilliseconds() const {
    if (!g_profiling)
        return 0.0f;
    timeval t;
    gettimeofday(&t, nullptr);
    // Signed differences let the microseconds go backwards: from 10 s 900000 to 11 s 100000 is
    // 1000 - 800 = 200 ms.
    const double sec = double(t.tv_sec) - double(m_start_sec), usec = double(t.tv_usec) - double(m_start_usec);
    return static_cast<float>(1000.0 * sec + 0.001 * usec);
}
