#pragma once

// Deterministic randomness for the art: every picture draws from its own stream, seeded from
// its name, so adding or reordering pictures never changes another one.

#include "base/Random48.h"

#include <cstdint>
#include <string_view>

namespace assetgen {

inline uint32_t hashName(std::string_view s) {
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

class Rng {
  public:
    explicit Rng(std::string_view seed) : gen_(static_cast<long>(hashName(seed))) {}
    double uniform() { return gen_.RandFloat(); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return gen_.RandInt(n); }
    // Roughly normal around 0 with unit spread (sum of uniforms).
    double wobble() { return (uniform() + uniform() + uniform() - 1.5) * 2.0; }

  private:
    Random48 gen_;
};

} // namespace assetgen
