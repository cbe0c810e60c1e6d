// Which built module the integration tests load: $XAVO_MODULE when set (the
// Windows run points it at xavo.dll), else the module of this build.
#pragma once

#include <cstdlib>
#include <string>

inline std::string modulePath() {
    if (const char* env = std::getenv("XAVO_MODULE")) return env;
    return XAVO_DEFAULT_MODULE;
}
