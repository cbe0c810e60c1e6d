// The byte format the effect fuzzer reads: a sequence of fixed-size records,
// one host call each. The harness decodes it; the seed generator encodes the
// committed corpus with the same layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzops {

enum class Kind : uint8_t { dispatch = 0, setParameter = 1, getParameter = 2, process = 3 };
constexpr int kKinds = 4;

// The dispatcher opcodes the fuzzer sends: -1 to 80.
constexpr int kFirstOpcode = -1;
constexpr int kLastOpcode = 80;

// How a process record fills its input (the low bits of `selector`).
enum class Signal : uint8_t { silence, noise, fullScaleSquare, constantOpt, subnormal, huge, nonFinite, impulse };
constexpr int kSignals = 8;
// How a process record lays out its buffers (bits 3-4 of `selector`).
enum class Buffers : uint8_t { separate, inPlace, crossed, sharedInput };
constexpr int kBufferLayouts = 4;
constexpr uint8_t kAccumulatingBit = 0x20;  // bit 5: process instead of processReplacing

constexpr int kMaxFrames = 8192;

struct Record {
    Kind kind;
    uint8_t selector;  // dispatch: the opcode; process: signal, buffers, entry
    int32_t index;
    int64_t value;
    float opt;       // any bit pattern, non-finite included
    int32_t frames;  // process: block size, 0..kMaxFrames
};

constexpr size_t kRecordBytes = 20;

inline int opcodeOf(uint8_t selector) { return selector % (kLastOpcode - kFirstOpcode + 1) + kFirstOpcode; }
inline uint8_t selectorOfOpcode(int opcode) { return static_cast<uint8_t>(opcode - kFirstOpcode); }

inline Record decode(const uint8_t* bytes) {
    Record r;
    r.kind = static_cast<Kind>(bytes[0] % kKinds);
    r.selector = bytes[1];
    std::memcpy(&r.index, bytes + 2, 4);
    std::memcpy(&r.value, bytes + 6, 8);
    std::memcpy(&r.opt, bytes + 14, 4);
    uint16_t frames;
    std::memcpy(&frames, bytes + 18, 2);
    r.frames = frames % (kMaxFrames + 1);
    return r;
}

inline void encode(const Record& r, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(r.kind);
    bytes[1] = r.selector;
    std::memcpy(bytes + 2, &r.index, 4);
    std::memcpy(bytes + 6, &r.value, 8);
    std::memcpy(bytes + 14, &r.opt, 4);
    const auto frames = static_cast<uint16_t>(r.frames);
    std::memcpy(bytes + 18, &frames, 2);
}

}  // namespace fuzzops
