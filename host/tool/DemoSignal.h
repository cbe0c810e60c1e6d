// The demo's input signal, made here rather than downloaded: pink noise,
// a short pause, then an exponential sine sweep over the audible range.
#pragma once

#include <vector>

namespace tool {

struct DemoSignal {
    double sampleRate = 44100.0;
    std::vector<float> left;
    std::vector<float> right;
};

// `noiseSeconds` of stereo pink noise (different on each channel), half a
// second of silence, then a `sweepSeconds` sweep from 20 Hz to 20 kHz on both
// channels. The same samples on every run.
DemoSignal makeDemoSignal(double noiseSeconds, double sweepSeconds);

}  // namespace tool
