#pragma once

#include <cstdint>
#include <string>

class SoccerPitch;

// A 64-bit fingerprint of the match world: every footballer's position, velocity, facing, state,
// action and its time left, steering and buffs; the ball's position, height and velocity; the
// score, the clock, the tick count, the match flow state and the generator. Two runs of a seed
// with the same inputs give the same hash on the same build; any divergence shows in it. Entity
// ids are left out on purpose: they keep growing over a process.
uint64_t StateHash(const SoccerPitch& pitch);

// As 16 lower-case hex digits (the form the command line and recordings use), and back; false
// for anything that is not exactly 16 hex digits.
std::string StateHashText(uint64_t hash);
bool ParseStateHash(const std::string& text, uint64_t& hash);
