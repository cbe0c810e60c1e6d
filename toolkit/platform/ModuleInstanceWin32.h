// The instance handle of the module this code is linked into (Windows only).
// The module's load entry point stores it; resource lookups and the window
// class registration use it, so images come from this DLL and not the host.
#pragma once

#include <windows.h>

namespace platform {

// One per module: an inline variable has a single definition in the DLL.
inline HINSTANCE moduleInstance = nullptr;

// The stored handle, else (a program with no load entry point of ours, such
// as a test) the module that holds this code, found by address.
inline HINSTANCE currentModule() {
    if (moduleInstance) return moduleInstance;
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&currentModule), &self);
    return self;
}

}  // namespace platform
