#include "host/CallRecord.h"

#include <algorithm>

namespace host {

CallRecord::CallRecord() { calls_.reserve(kCapacity); }

void CallRecord::record(const HostCall& call) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (calls_.size() < kCapacity) {
            calls_.push_back(call);
        } else {
            ++dropped_;
        }
    }
    changed_.notify_all();
}

std::vector<HostCall> CallRecord::calls() const { return callsFrom(0); }

std::vector<HostCall> CallRecord::callsFrom(size_t first) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (first >= calls_.size()) return {};
    return std::vector<HostCall>(calls_.begin() + static_cast<std::ptrdiff_t>(first), calls_.end());
}

size_t CallRecord::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.size();
}

size_t CallRecord::count(VstInt32 opcode) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [opcode](const HostCall& call) { return call.opcode == opcode; }));
}

size_t CallRecord::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void CallRecord::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    dropped_ = 0;
}

bool CallRecord::waitFor(VstInt32 opcode, size_t atLeast, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [opcode](const HostCall& call) {
                   return call.opcode == opcode;
               })) >= atLeast;
    });
}

}  // namespace host
