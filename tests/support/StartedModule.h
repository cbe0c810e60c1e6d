// The VST 2 module as a host starts it before the first block, for the
// tests that hold the other builds' sound to it.
#pragma once

#include <memory>
#include <string>

#include "host/HostLibrary.h"

namespace testsupport {

// The module at `path` loaded, opened, told `rate` and blocks of up to
// `maxBlock` frames, and resumed; null, with `error` saying why, when it
// does not load.
inline std::unique_ptr<host::Plugin> startModule(const std::string& path, double rate, VstInt32 maxBlock,
                                                 std::string& error) {
    auto plugin = host::Plugin::load(path, error);
    if (!plugin) return nullptr;
    plugin->open();
    plugin->setSampleRate(static_cast<float>(rate));
    plugin->setBlockSize(maxBlock);
    plugin->resume();
    return plugin;
}

}  // namespace testsupport
