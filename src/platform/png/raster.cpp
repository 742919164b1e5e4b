/*
 * Enlarging is passed on to the display-scale code, while cropping copies pixel by pixel into a
 * new raster.
 */
#include <cstddef>

#include "platform/display_scale.h"
#include "platform/png/png.h"

namespace png {

tk::Raster ScaleUp(const tk::Raster& image, int factor) { return tk::Enlarge(image, factor); }

tk::Raster Crop(const tk::Raster& full, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height) {
  tk::Raster out;
  out.width = width;
  out.height = height;
  // Opaque black first, since the loop skips points outside the source: with left at -2, the first
  // two columns stay black.
  out.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (left + x >= 0 && top + y >= 0 && left + x < full.width && top + y < full.height)
        out.pixels[static_cast<std::size_t>(y * width + x)] = full.At(left + x, top + y);
  return out;
}

}  // namespace png
