// Writes a canvas as an 8-bit RGBA PNG with fixed settings, so that the same
// pixels always give the same bytes (no time stamp, fixed filter and level).
#pragma once

#include <string>

#include "Canvas.h"

namespace artwork {

// Returns false and fills error when the file cannot be written.
bool writePng(const std::string& path, const Canvas& canvas, std::string& error);

}  // namespace artwork
