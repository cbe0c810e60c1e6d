// Seeded pseudo-random numbers for tests, over engines whose sequences the
// standard fixes to the bit: a seed gives the same numbers everywhere.
//
// unit, signedUnit, below and noise take the engine's integers through exact
// steps only (a shift, a conversion of at most 24 bits, a power-of-two
// scale), so their values too are the same on every platform and compiler:
// what the Linux and the Windows builds are compared on comes from them.
// uniform, uniformInt and chance are the standard library's distributions,
// whose arithmetic each library chooses; the tests written on them keep the
// very numbers they were written with.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace testsupport {

template <typename Engine>
class BasicRandom {
    static_assert(Engine::min() == 0 && Engine::max() == 0xffffffffu, "an engine of 32-bit numbers");

public:
    explicit BasicRandom(uint32_t seed) : engine(seed) {}

    // [0, 1) in steps of 2^-24.
    float unit() { return static_cast<float>(engine() >> 8) * 0x1p-24f; }
    // [-1, 1) in steps of 2^-23.
    float signedUnit() { return static_cast<float>(static_cast<int32_t>(engine() >> 8) - 0x800000) * 0x1p-23f; }
    // `frames` samples of signedUnit() x amplitude.
    std::vector<float> noise(size_t frames, float amplitude) {
        std::vector<float> samples(frames);
        for (float& sample : samples) sample = amplitude * signedUnit();
        return samples;
    }
    // 0 to n - 1, from the engine's low bits.
    uint32_t below(uint32_t n) {
        static_assert(std::is_same<Engine, std::mt19937>::value, "a congruential engine's low bits have short periods");
        return static_cast<uint32_t>(engine() % n);
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    int uniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine); }

    // Now and then (three draws in a thousand) a sample that overflows or
    // poisons a filter's histories: NaN, an infinity, the largest finite
    // values, the smallest subnormal or -0, written to `sample`.
    bool hostileSample(float& sample) {
        static const float kHostile[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         FLT_MAX,
                                         -FLT_MAX,
                                         1e-45f,
                                         -0.0f};
        if (!chance(0.003)) return false;
        sample = kHostile[uniformInt(0, 6)];
        return true;
    }

private:
    Engine engine;
};

// What tests draw from.
using Random = BasicRandom<std::mt19937>;

// x -> 1664525 x + 1013904223 (mod 2^32): for the tests whose bounds, and the
// fixtures whose choices, were worked out on its numbers.
using CongruentialRandom = BasicRandom<std::linear_congruential_engine<uint32_t, 1664525u, 1013904223u, 0u>>;

}  // namespace testsupport
