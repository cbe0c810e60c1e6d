// The project's VST 2 host library, for tests and the xavo-host tool.
//
//   std::string error;
//   auto plugin = host::Plugin::load("build/xavo.so", error);  // null + one-line error on failure
//   plugin->open(); plugin->setSampleRate(48000); plugin->setBlockSize(512); plugin->resume();
//   plugin->setParameter(0, 0.8f);
//   plugin->processStereo(inL, inR, outL, outR, frames, 512);
//   plugin->calls().count(audioMasterAutomate);   // what the effect asked of the host
//   plugin->suspend(); plugin->close();
//
// Plugin.h: loading, the dispatcher wrappers, parameters and processing.
// CallRecord.h: the record of host-callback calls (per instance, thread-safe).
// OpcodeNames.h: names of opcodes, flags and categories for printing.
// platform/DynamicLibrary.h: the platform's module loader.
#pragma once

#include "host/CallRecord.h"
#include "host/OpcodeNames.h"
#include "host/Plugin.h"
#include "host/platform/DynamicLibrary.h"
