// Writes an RGB image as a PNG file.
#pragma once

#include <string>

#include "host/platform/EditorWindow.h"

namespace tool {

// On failure fills `error` with a line naming the file and removes what was written.
bool writePng(const std::string& path, const host::RgbImage& image, std::string& error);

}  // namespace tool
