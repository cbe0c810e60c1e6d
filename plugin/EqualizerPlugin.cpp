#include "plugin/EqualizerPlugin.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "shell/EffectIdentity.h"

namespace plugin {

namespace {
std::atomic<bool> outOfMemoryFlag{false};
}  // namespace

bool outOfMemory() { return outOfMemoryFlag.load(std::memory_order_relaxed); }
void setOutOfMemory() { outOfMemoryFlag.store(true, std::memory_order_relaxed); }

EqualizerPlugin::EqualizerPlugin(audioMasterCallback master, EditorMaker makeEditor) : EqualizerEffect(master) {
    if (makeEditor && !makeEditor(*this)) setOutOfMemory();
}

EqualizerPlugin::~EqualizerPlugin() = default;

void EqualizerPlugin::setParameter(VstInt32 index, float value) {
    EqualizerEffect::setParameter(index, value);
    if (AEffEditor* e = getEditor()) e->setParameter(index, value);
}

bool EqualizerPlugin::getEffectName(char* name) {
    std::snprintf(name, kVstMaxEffectNameLen, "%s", shell::kEffectName);
    return true;
}

EqualizerPlugin* buildEffect(audioMasterCallback audioMaster, EditorMaker makeEditor) {
    if (!audioMaster) return nullptr;
    try {
        auto* effect = new (std::nothrow) EqualizerPlugin(audioMaster, makeEditor);
        if (!effect) return nullptr;
        if (outOfMemory() || !effect->hasProgram()) {
            delete effect;
            return nullptr;
        }
        return effect;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace plugin
