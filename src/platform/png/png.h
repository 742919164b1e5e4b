// Pictures of the desktop: enlarged, cut out, and written as PNG (the writer is the one
// library that needs libpng, or a stored-block writer where there is none).
#pragma once

#include <string>

#include "platform/scene.h"

namespace png {

// False (and nothing written) when the file cannot be made.
bool WritePng(const tk::Raster& image, const std::string& path);
// The same picture enlarged `factor` times, each pixel a square.
tk::Raster ScaleUp(const tk::Raster& image, int factor);
// The part of a picture at (left, top), `width` by `height`; black beyond its edges.
tk::Raster Crop(const tk::Raster& image, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height);

}  // namespace png
