// Counts what a watched thread does that an audio thread must not: heap
// allocations (malloc and everything built on it, operator new included) and
// mutex locks. The test executable interposes the C library's functions
// (AudioThreadProbe.cpp); under a sanitizer, whose runtime owns malloc, the
// allocations are counted through the sanitizer's allocation hooks instead.
#pragma once

#include <cstddef>

namespace probe {

struct Counts {
    long allocations = 0;
    long locks = 0;
};

// Counting applies to the calling thread between these two calls only.
void startWatching();
Counts stopWatching();

}  // namespace probe
