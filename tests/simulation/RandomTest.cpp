#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/Random48.h"

namespace {

// The C library's own generator is the reference the match streams must reproduce.
std::vector<long> LibraryStream(long seed, int count) {
    srand48(seed);
    std::vector<long> out;
    for (int i = 0; i < count; ++i)
        out.push_back(lrand48());
    return out;
}

TEST(Random48, ReproducesTheLibrarySequenceForEverySeed) {
    constexpr int kDraws = 2000;
    for (long seed : {0L, 1L, 42L, -1L, 0x7fffffffL, 0x123456789L, -987654321L}) {
        const std::vector<long> expected = LibraryStream(seed, kDraws);
        Random48 rng(seed);
        int mismatches = 0;
        for (int i = 0; i < kDraws; ++i)
            mismatches += rng.Next() != expected[i];
        EXPECT_EQ(mismatches, 0) << "seed " << seed;

        // Reseeding an object that has been drawn from starts the sequence over.
        rng.Seed(seed);
        EXPECT_EQ(rng.Next(), expected[0]) << "seed " << seed;
    }
}

TEST(Random48, GeneratorsAreIndependentObjects) {
    const std::vector<long> a = LibraryStream(7, 50);
    const std::vector<long> b = LibraryStream(8, 50);
    Random48 first(7);
    Random48 second(8);
    // Interleaved draws: neither stream may disturb the other.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(first.Next(), a[i]);
        EXPECT_EQ(second.Next(), b[i]);
    }
}

TEST(Random48, FloatsAndIntegersAreOneDrawEachAndInRange) {
    const std::vector<long> expected = LibraryStream(2024, 3000);
    Random48 rng(2024);
    for (int i = 0; i < 3000; i += 3) {
        const double f = rng.RandFloat();
        EXPECT_EQ(f, expected[i] / 2147483648.0);
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);

        const int n = 1 + i % 17;
        const int k = rng.RandInt(n);
        EXPECT_EQ(k, expected[i + 1] % n);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, n);

        EXPECT_EQ(rng.RandInt(1), 0); // still consumes its draw
    }
    EXPECT_EQ(rng.Next(), lrand48()) << "the draws stayed in step with the library";
}

} // namespace
