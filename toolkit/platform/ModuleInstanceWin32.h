// The instance handle of the module this code is linked into (Windows only).
// The module's load entry point stores it; resource lookups and the window
// class registration use it, so images come from this DLL and not the host.
#pragma once

#include <windows.h>

namespace platform {

// One per module: an inline variable has a single definition in the DLL.
inline HINSTANCE moduleInstance = nullptr;

}  // namespace platform
