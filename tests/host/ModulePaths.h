// Where the tests find the modules they load: the plug-in under test (the
// XAVO_MODULE environment variable, else the one this build made) and the
// fixtures beside these tests.
#pragma once

#include <cstdlib>
#include <string>

namespace hosttest {

inline std::string modulePath() {
    const char* fromEnvironment = std::getenv("XAVO_MODULE");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : XAVO_BUILT_MODULE;
}

inline std::string fixturePath(const std::string& name) { return std::string(XAVO_HOST_FIXTURES) + "/" + name; }

}  // namespace hosttest
