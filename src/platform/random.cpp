/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister. Each draw advances its state,
 * so replaying a run takes the same order of calls as well as the same seed.
 */
#include "platform/random.h"

namespace tessera {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(5489u);
    return engine;
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as the span from INT_MIN to INT_MAX overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    do {
        r = Engine()();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(Engine()() >> 40) / static_cast<float>(1u << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Dividing by 2^24 - 1 lets t reach exactly 1.
    float t = static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace tessera
