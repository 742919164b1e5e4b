// Writing a picture of the desktop as PNG.
#pragma once

#include <string>

#include "platform/scene.h"

namespace headless {

// False (and nothing written) when the file cannot be made.
bool WritePng(const tk::Raster& image, const std::string& path);
// The same picture enlarged `factor` times, each pixel a square.
tk::Raster ScaleUp(const tk::Raster& image, int factor);

}  // namespace headless
