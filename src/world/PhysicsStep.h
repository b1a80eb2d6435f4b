#pragma once

class b2World;

// Every Box2D step of the game goes through here: the step itself, and the switch for Box2D's own
// step profiler.
//
// Box2D 2.4 times every Step, Solve, island and time-of-impact pass with b2Timer (a clock read at
// each start and end) into a b2Profile the game never reads; on a virtual machine those clock
// reads were a fifth of a match. This file defines b2Timer's three members itself: the game's
// definitions take the place of the library's (the shared library calls them through its PLT, and
// the executable's own definitions come first), so Box2D is neither patched nor vendored. With
// profiling off (the default) a timer reads no clock and reports 0 ms; with it on it reads the
// same wall clock as Box2D's own. Nothing a step computes depends on either.
void StepPhysics(b2World& world, float dt);

void SetPhysicsProfiling(bool on);
bool PhysicsProfiling();
