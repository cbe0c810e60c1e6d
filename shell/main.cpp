// The module's entry points. Hosts look up VSTPluginMain first and fall back
// to main; both names lead to the same function.
#include "shell/EqualizerPlugin.h"

#define XAVO_EXPORT extern "C" __attribute__((visibility("default")))

XAVO_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);
XAVO_EXPORT AEffect* VSTCALLBACK xavoLegacyMain(audioMasterCallback audioMaster) __asm__("main");

AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
    try {
        return shell::createEffectInstance(audioMaster);
    } catch (...) {
        return nullptr;
    }
}

AEffect* VSTCALLBACK xavoLegacyMain(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
