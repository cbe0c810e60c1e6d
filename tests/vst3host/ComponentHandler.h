// The host's handler for an edit controller: it records every begin,
// perform and end edit and every restart request, in order, from any thread;
// and, like a host that acts on what it hears, may answer each with an action.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "tests/vst3host/HostObject.h"
#include "vst3/controller.h"

namespace vst3host {

struct Edit {
    enum Kind { begin, perform, end, restart };
    Kind kind;
    vst3::ParamID id;        // restart: 0
    vst3::ParamValue value;  // perform only
    vst3::int32 flags;       // restart only

    bool operator==(const Edit& other) const {
        return kind == other.kind && id == other.id && value == other.value && flags == other.flags;
    }
};

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    vst3::tresult VST3_CALL beginEdit(vst3::ParamID id) override { return record({Edit::begin, id, 0, 0}); }
    vst3::tresult VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override {
        return record({Edit::perform, id, valueNormalized, 0});
    }
    vst3::tresult VST3_CALL endEdit(vst3::ParamID id) override { return record({Edit::end, id, 0, 0}); }
    vst3::tresult VST3_CALL restartComponent(vst3::int32 flags) override {
        return record({Edit::restart, 0, 0, flags});
    }

    std::vector<Edit> edits() const;
    void clear();
    // Runs `action` after each edit is recorded, outside the lock and with
    // the handler held, so that it may let the plug-in go, and the plug-in
    // its reference to this handler; none when empty.
    void onEdit(std::function<void(const Edit&)> action);

private:
    vst3::tresult record(const Edit& edit);

    mutable std::mutex mutex;
    std::vector<Edit> recorded;
    std::function<void(const Edit&)> answer;
};

}  // namespace vst3host
