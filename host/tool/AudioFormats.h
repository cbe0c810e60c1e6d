// The output formats `process --format` offers, as libsndfile format codes.
#pragma once

#include <string>

namespace tool {

// The libsndfile format for a --format name, or 0 for a name not offered.
int audioFormatByName(const std::string& name);
// The --format name of a libsndfile format, or a description of it when
// it is not one of ours ("input's own format 0x...").
std::string audioFormatName(int format);
// The names, for help and messages: "wav16, wav24, float, ...".
const char* audioFormatList();

}  // namespace tool
