// A minimal host for driving the effect through its AEffect, as a host does:
// a callback that answers the version query and records what it is told.
#pragma once

#include <mutex>
#include <vector>

#include "vst2/aeffect.h"

namespace testhost {

struct Call {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

class Recorder {
public:
    static VstIntPtr VSTCALLBACK callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
        if (opcode == audioMasterVersion) return version;
        std::lock_guard<std::mutex> lock(mutex());
        calls().push_back({opcode, index, opt});
        return 0;
    }
    static std::vector<Call> take() {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<Call> out;
        out.swap(calls());
        return out;
    }
    static size_t count(VstInt32 opcode) {
        size_t n = 0;
        for (const Call& c : take())
            if (c.opcode == opcode) ++n;
        return n;
    }
    static inline VstIntPtr version = 2400;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<Call>& calls() {
        static std::vector<Call> c;
        return c;
    }
};

inline VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                          float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

}  // namespace testhost
