// The cascade kernel on its own: ns per stereo frame for 512-frame blocks at
// 44.1 kHz with all ten bands active and non-zero gains, noise and silence,
// the fast loop beside the straightforward one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchSignals.h"
#include "dsp/BandDesign.h"
#include "dsp/Cascade.h"
#include "dsp/CascadeFast.h"

namespace {

using Process = void (*)(dsp::CascadeState&, const dsp::CascadeInput&, const float* const*, float* const*,
                         dsp::FrameRange, bool);

void portable(dsp::CascadeState& s, const dsp::CascadeInput& in, const float* const* i, float* const* o,
              dsp::FrameRange r, bool replacing) {
    dsp::fast::processCascadeWith(dsp::fast::Kernel::portable, s, in, i, o, r, replacing);
}

void sse2(dsp::CascadeState& s, const dsp::CascadeInput& in, const float* const* i, float* const* o, dsp::FrameRange r,
          bool replacing) {
    dsp::fast::processCascadeWith(dsp::fast::Kernel::sse2, s, in, i, o, r, replacing);
}

void avx(dsp::CascadeState& s, const dsp::CascadeInput& in, const float* const* i, float* const* o, dsp::FrameRange r,
         bool replacing) {
    dsp::fast::processCascadeWith(dsp::fast::Kernel::avx, s, in, i, o, r, replacing);
}

void fma(dsp::CascadeState& s, const dsp::CascadeInput& in, const float* const* i, float* const* o, dsp::FrameRange r,
         bool replacing) {
    dsp::fast::processCascadeWith(dsp::fast::Kernel::fma, s, in, i, o, r, replacing);
}

void runKernel(benchmark::State& st, Process process, bool silence, int activeBands = dsp::kNumBands) {
    constexpr int kBlock = 512;
    constexpr int kBlocks = 64;  // a varied stretch of input, reused
    bench::TenBandSetup setup;
    for (int b = activeBands + 1; b <= dsp::kNumBands; ++b) setup.input.active[b] = false;
    std::vector<float> left, right;
    bench::fillInput(left, right, kBlock * kBlocks, silence);
    std::vector<float> outL(kBlock), outR(kBlock);
    dsp::CascadeState state{};
    state.reset();
    float* out[2] = {outL.data(), outR.data()};
    int block = 0;
    for (auto _ : st) {
        const float* in[2] = {left.data() + block * kBlock, right.data() + block * kBlock};
        process(state, setup.input, in, out, dsp::FrameRange{0, kBlock, kBlock}, true);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
        block = (block + 1) % kBlocks;
    }
    st.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(st.iterations()) * kBlock,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CascadeFast_Noise(benchmark::State& st) { runKernel(st, dsp::processCascade, false); }
void BM_CascadeFast_Silence(benchmark::State& st) { runKernel(st, dsp::processCascade, true); }
void BM_CascadeFma_Noise(benchmark::State& st) { runKernel(st, fma, false); }
void BM_CascadeAvx_Noise(benchmark::State& st) { runKernel(st, avx, false); }
void BM_CascadeSse2_Noise(benchmark::State& st) { runKernel(st, sse2, false); }
void BM_CascadePortable_Noise(benchmark::State& st) { runKernel(st, portable, false); }
// The first N bands switched on, the others bypassed.
void BM_CascadeFast_ActiveBands(benchmark::State& st) {
    runKernel(st, dsp::processCascade, false, static_cast<int>(st.range(0)));
}
void BM_CascadeReference_Noise(benchmark::State& st) { runKernel(st, dsp::processCascadeReference, false); }
void BM_CascadeReference_Silence(benchmark::State& st) { runKernel(st, dsp::processCascadeReference, true); }

BENCHMARK(BM_CascadeFast_Noise);
BENCHMARK(BM_CascadeFast_Silence);
BENCHMARK(BM_CascadeFma_Noise);
BENCHMARK(BM_CascadeAvx_Noise);
BENCHMARK(BM_CascadeSse2_Noise);
BENCHMARK(BM_CascadePortable_Noise);
BENCHMARK(BM_CascadeFast_ActiveBands)->DenseRange(1, 9, 1);
BENCHMARK(BM_CascadeReference_Noise);
BENCHMARK(BM_CascadeReference_Silence);

}  // namespace
