// What the editor and a parameter change cost away from the audio loop: a
// full design of the ten bands, one response-curve computation, and a program
// change with the editor open (31 parameter changes, each moving its controls
// and recomputing the curve), followed by the idle that redraws the window.
#include <benchmark/benchmark.h>

#include "bench/BenchSignals.h"
#include "editor/ResponseCurve.h"
#include "shell/EqualizerPlugin.h"
#include "shell/ParameterTable.h"

namespace {

void BM_DesignBands(benchmark::State& st) {
    dsp::BandParameters p{};
    for (int b = 1; b <= dsp::kNumBands; ++b) {
        p.gain[b] = bench::benchGain(b);
        p.width[b] = 0.5f;
        p.freq[b] = static_cast<float>(b - 1) * 0.11111111f;
    }
    dsp::CoefficientSet set{};
    for (auto _ : st) {
        dsp::designBands(p, 44100.0f, set);
        benchmark::DoNotOptimize(set);
        p.gain[1] = p.gain[1] == 0.65f ? 0.64f : 0.65f;
    }
}

void BM_ComputeCurve(benchmark::State& st) {
    const bench::TenBandSetup setup;
    const dsp::CoefficientSet& c = setup.set;
    float values[editor::kCurvePoints];
    float outgain = 0.5f;
    for (auto _ : st) {
        const editor::CurveInput in{c.a1, c.a2, c.b0, c.b1, c.b2, outgain, 44100.0f};
        editor::computeCurvePoints(in, values);
        benchmark::DoNotOptimize(values);
        outgain = outgain == 0.5f ? 0.55f : 0.5f;
    }
}

VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

void BM_ProgramChangeWithEditorOpen(benchmark::State& st) {
    AEffect* effect = shell::createEffectInstance(silentHost);
    if (!effect) {
        st.SkipWithError("no effect");
        return;
    }
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f);  // offscreen
    for (int b = 1; b <= dsp::kNumBands; ++b) effect->setParameter(effect, shell::gainIndex(b), bench::benchGain(b));
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    for (auto _ : st) {
        effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

BENCHMARK(BM_DesignBands);
BENCHMARK(BM_ComputeCurve);
BENCHMARK(BM_ProgramChangeWithEditorOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
