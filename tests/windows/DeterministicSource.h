// Integer-only pseudo-random numbers: the same sequence, to the bit, on every
// platform and compiler, with no library maths involved.
#pragma once

#include <cstdint>

namespace wintest {

class DeterministicSource {
public:
    explicit DeterministicSource(uint32_t seed) : state(seed) {}

    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }

    // A float in [0, 1], exact (24 bits over 2^24 - 1 rounds the same everywhere).
    float unit() { return static_cast<float>(next() >> 8) / 16777215.0f; }

    // A float in [-1, 1).
    float signedUnit() { return static_cast<float>(static_cast<int32_t>(next())) / 2147483648.0f; }

    uint32_t below(uint32_t n) { return (next() >> 8) % n; }

private:
    uint32_t state;
};

}  // namespace wintest
