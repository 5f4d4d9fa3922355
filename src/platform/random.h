#pragma once
// The game's one random engine. Seeded once (--seed, or the clock); every draw in the game goes
// through it so that a seed replays the same game. Distributions are our own so that results do
// not depend on the standard library's implementation.
#include <cstdint>
#include <random>

namespace tessera {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t SeedValue() { return seed_; }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1).
    static float Value();
    static uint64_t Next() { return Engine()(); }

private:
    static std::mt19937_64& Engine();
    static inline uint64_t seed_ = 5489u;
};

}  // namespace tessera
