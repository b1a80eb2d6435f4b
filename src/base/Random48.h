#pragma once

#include <cstdint>

// The 48-bit linear congruential generator of the C library's lrand48 family, as an object:
// the same recurrence and seeding, so a seed means the same sequence everywhere, but owned by
// whoever needs a reproducible stream (the match owns one, the menus another).
class Random48 {
  public:
    explicit Random48(long seed = 0) { Seed(seed); }

    // srand48: the seed's low 32 bits become the high bits of the state, 0x330E the low 16.
    void Seed(long seed) { state_ = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330Eu) & kMask; }

    // lrand48: the next non-negative 31-bit integer.
    int32_t Next() {
        state_ = (kMul * state_ + kAdd) & kMask;
        return static_cast<int32_t>(state_ >> 17);
    }

    // Uniform in [0, 1): one draw times 2^-31.
    double RandFloat() { return Next() * (1.0 / 2147483648.0); }

    // A random integer modulo n (n > 0), one draw.
    int RandInt(int n) { return n > 0 ? Next() % n : 0; }

    uint64_t State() const { return state_; }

  private:
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
    static constexpr uint64_t kMul = 0x5DEECE66Dull;
    static constexpr uint64_t kAdd = 0xB;
    uint64_t state_ = 0;
};
