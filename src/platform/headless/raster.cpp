/*
 * Makes enlarged and cropped copies of a raster, looking up one source pixel for each pixel of the
 * copy.
 */
#include <cstddef>

#include "platform/headless/png.h"

namespace headless {

tk::Raster ScaleUp(const tk::Raster& image, int factor) {
  tk::Raster out;
  out.width = image.width * factor;
  out.height = image.height * factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // Integer division repeats each source pixel: with factor 3, columns 0 to 2 read source column
  // 0.
  for (std::int32_t y = 0; y < out.height; ++y)
    for (std::int32_t x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] = image.At(x / factor, y / factor);
  return out;
}

tk::Raster Crop(const tk::Raster& full, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height) {
  tk::Raster out;
  out.width = width;
  out.height = height;
  // Opaque black remains wherever the rectangle reaches outside the source, as it does with a
  // negative left or top.
  out.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (left + x >= 0 && top + y >= 0 && left + x < full.width && top + y < full.height)
        out.pixels[static_cast<std::size_t>(y * width + x)] = full.At(left + x, top + y);
  return out;
}

}  // namespace headless
