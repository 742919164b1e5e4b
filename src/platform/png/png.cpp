/*
 * Writes a raster through libpng as 8-bit RGBA, one converted row at a time. Errors inside libpng
 * jump back to the setjmp point, so they share one cleanup branch with failed creation.
 */
#include "platform/png/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace png {

bool WritePng(const tk::Raster& image, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp gives 0 when first called and nonzero when a later libpng call fails, which then lands
  // in this branch.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.At(x, y);
      png_byte* o = &row[static_cast<std::size_t>(x) * 4];
      // Shifting makes the result independent of byte order: 0xFF112233 is stored as 11 22 33 FF.
      o[0] = static_cast<png_byte>(p >> 16), o[1] = static_cast<png_byte>(p >> 8);
      o[2] = static_cast<png_byte>(p), o[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show only here.
  return std::fclose(f) == 0;
}

}  // namespace png
