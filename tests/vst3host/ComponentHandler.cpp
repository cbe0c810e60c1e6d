#include "tests/vst3host/ComponentHandler.h"

namespace vst3host {

std::vector<Edit> ComponentHandler::edits() const {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

void ComponentHandler::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
}

void ComponentHandler::onEdit(std::function<void(const Edit&)> action) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = std::move(action);
}

vst3::tresult ComponentHandler::record(const Edit& edit) {
    std::function<void(const Edit&)> action;
    {
        std::lock_guard<std::mutex> lock(mutex);
        recorded.push_back(edit);
        action = answer;
    }
    if (action) {
        addRef();
        action(edit);
        release();  // may be the last reference
    }
    return vst3::kResultOk;
}

}  // namespace vst3host
