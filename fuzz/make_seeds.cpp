// Writes the fuzzer's seed inputs (fuzz/corpus/seed-*): host sessions as real
// hosts run them, every opcode once, extreme and non-finite values, odd
// editor sequences and every buffer layout. Run after changing FuzzOps.h:
//   xavo_fuzz_seeds fuzz/corpus
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/FuzzOps.h"
#include "vst2/aeffect.h"

namespace {

using fuzzops::Kind;
using fuzzops::Record;

class Script {
public:
    Script& op(int opcode, int32_t index = 0, int64_t value = 0, float opt = 0.0f, int32_t frames = 0) {
        records.push_back({Kind::dispatch, fuzzops::selectorOfOpcode(opcode), index, value, opt, frames});
        return *this;
    }
    Script& set(int32_t index, float value) {
        records.push_back({Kind::setParameter, 0, index, 0, value, 0});
        return *this;
    }
    Script& get(int32_t index) {
        records.push_back({Kind::getParameter, 0, index, 0, 0.0f, 0});
        return *this;
    }
    Script& process(int32_t frames, fuzzops::Signal signal = fuzzops::Signal::noise,
                    fuzzops::Buffers buffers = fuzzops::Buffers::separate, bool accumulating = false, float opt = 0.0f,
                    int64_t seed = 1) {
        const auto selector = static_cast<uint8_t>(static_cast<int>(signal) | static_cast<int>(buffers) << 3 |
                                                   (accumulating ? fuzzops::kAccumulatingBit : 0));
        records.push_back({Kind::process, selector, 5, seed, opt, frames});
        return *this;
    }
    bool write(const std::string& path) const {
        std::vector<uint8_t> bytes(records.size() * fuzzops::kRecordBytes);
        for (size_t k = 0; k < records.size(); ++k)
            fuzzops::encode(records[k], bytes.data() + k * fuzzops::kRecordBytes);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    std::vector<Record> records;
};

Script usualSession() {
    Script s;
    s.op(effOpen).op(effSetSampleRate, 0, 0, 48000.0f).op(effSetBlockSize, 0, 512).op(effMainsChanged, 0, 1);
    for (int i = 0; i < 44; ++i) s.op(effGetParamName, i).op(effGetParamLabel, i).op(effGetParamDisplay, i);
    for (int i = 0; i < 44; ++i) s.set(i, 0.1f * static_cast<float>(i % 11));
    for (int k = 0; k < 4; ++k) s.process(512);
    s.op(effGetProgramName).op(effGetProgramNameIndexed, 0).op(effGetEffectName).op(effGetVendorString);
    s.op(effGetProductString).op(effGetVendorVersion).op(effGetPlugCategory).op(effGetVstVersion);
    s.op(effEditGetRect).op(effEditOpen).op(effEditIdle).set(11, 0.7f).op(effEditIdle).op(effEditClose);
    s.op(effMainsChanged, 0, 0);
    return s;
}

Script everyOpcode() {
    Script s;
    for (int opcode = fuzzops::kFirstOpcode; opcode <= fuzzops::kLastOpcode; ++opcode) {
        s.op(opcode, 0, 0, 0.0f, 0);
        s.op(opcode, 1, 1, 1.0f, 1);  // with a scratch structure where one is given
    }
    return s;
}

Script extremeSettings() {
    Script s;
    for (float rate : {8000.0f, 11025.0f, 384000.0f}) {
        s.op(effSetSampleRate, 0, 0, rate).op(effMainsChanged, 0, 1);
        for (int b = 0; b < 10; ++b) s.set(3 * b, 1.0f).set(3 * b + 1, 1.0f).set(3 * b + 2, 1.0f);
        s.set(32, 1.0f).process(8192, fuzzops::Signal::fullScaleSquare);
        for (int b = 0; b < 10; ++b) s.set(3 * b + 1, 0.0f);
        s.process(8192, fuzzops::Signal::noise);
    }
    return s;
}

Script nonFiniteValues() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Script s;
    s.op(effMainsChanged, 0, 1);
    for (float v : {nan, inf, -inf, 1e30f, -1e30f, 1.5f, -0.5f}) {
        for (int i = -1; i <= 44; ++i) s.set(i, v);
        for (int i : {0, 1, 2, 31, 32}) s.op(effGetParamDisplay, i);
        s.process(1000, fuzzops::Signal::noise).op(effMainsChanged, 0, 0).op(effMainsChanged, 0, 1);
    }
    for (float rate : {0.0f, -44100.0f, nan, inf, 1e-30f, 1e30f}) {
        s.op(effSetSampleRate, 0, 0, rate).op(effMainsChanged, 0, 1).set(0, 0.9f).process(2000);
    }
    return s;
}

Script namesAndProgram() {
    Script s;
    s.op(effSetProgramName, 0x74696e49, 0x0000000000000000).op(effGetProgramName).op(effGetProgramNameIndexed, 0);
    s.op(effSetProgramName, 0x41414141, 0x4141414141414141, 1.0f, 0x4141).op(effGetProgramName);
    s.op(effSetProgram, 0, 0).op(effSetProgram, 0, 1).op(effSetProgram, 0, -1).op(effGetProgram);
    s.op(effGetProgramNameIndexed, 1).op(effGetProgramNameIndexed, -1).op(effCanDo, 0x646e6573, 0x73746e6576655473);
    for (int i : {-2147483647 - 1, -1, 30, 31, 43, 44, 2147483647}) s.op(effGetParamName, i).op(effGetParamDisplay, i);
    return s;
}

Script editorSequences() {
    Script s;
    s.op(effEditClose).op(effEditIdle).op(effEditOpen).op(effEditOpen).op(effEditIdle).op(effEditGetRect);
    for (int i = 0; i < 44; ++i) s.set(i, 0.25f).op(effEditIdle);
    s.op(effMainsChanged, 0, 1).process(3000).op(effEditIdle).op(effEditKeyDown, 'a', 0, 0.0f).op(effEditKeyUp, 'a');
    s.op(effSetEditKnobMode, 0, 2).op(effEditClose).op(effEditClose).set(32, 0.9f).op(effEditOpen).op(effEditIdle);
    return s;  // effClose with the editor open
}

Script layouts() {
    Script s;
    s.op(effMainsChanged, 0, 1);
    for (int signal = 0; signal < fuzzops::kSignals; ++signal)
        for (int buffers = 0; buffers < fuzzops::kBufferLayouts; ++buffers)
            for (bool accumulating : {false, true})
                for (int frames : {0, 1, 17, 1000, 2048})
                    s.process(frames, static_cast<fuzzops::Signal>(signal), static_cast<fuzzops::Buffers>(buffers),
                              accumulating, -2.5f, signal * 131 + buffers);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xavo_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, Script> seeds[] = {
        {"usual-session", usualSession()},
        {"every-opcode", everyOpcode()},
        {"extreme-settings", extremeSettings()},
        {"non-finite-values", nonFiniteValues()},
        {"names-and-program", namesAndProgram()},
        {"editor-sequences", editorSequences()},
        {"buffer-layouts", layouts()},
    };
    for (const auto& seed : seeds) {
        const std::string path = dir + "/seed-" + seed.first;
        if (!seed.second.write(path)) {
            std::fprintf(stderr, "xavo_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
