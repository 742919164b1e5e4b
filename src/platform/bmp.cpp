/*
 * Turns an uncompressed 24-bit Windows bitmap into a raster of opaque pixels with the top row
 * first, checking header and sizes before it allocates or reads any pixel.
 */
#include "platform/bmp.h"

#include <memory>

#include "platform/little_endian.h"

namespace tk {
namespace {

using le::U16;
using le::U32;

constexpr std::int64_t kLargest = 1 << 14;  // no picture of this program comes near it

}  // namespace

Picture DecodeBitmap(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 54 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const std::uint32_t offset = U32(data + 10);
  const std::uint32_t infoSize = U32(data + 14);
  if (infoSize < 40) return nullptr;
  const auto width = static_cast<std::int32_t>(U32(data + 18));
  const auto rawHeight = static_cast<std::int32_t>(U32(data + 22));
  if (U16(data + 26) != 1 || U16(data + 28) != 24 || U32(data + 30) != 0) return nullptr;
  const bool topDown = rawHeight < 0;
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const std::int64_t height = topDown ? -std::int64_t{rawHeight} : rawHeight;
  if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return nullptr;
  // Rows are padded to a multiple of 4 bytes: 7 pixels take 21 bytes and are stored as 24.
  const std::int64_t stride = (std::int64_t{width} * 3 + 3) / 4 * 4;
  // The offset is tested first so that the unsigned size - offset cannot wrap around.
  if (offset > size || stride * height > static_cast<std::int64_t>(size - offset)) return nullptr;

  auto image = std::make_shared<Raster>();
  image->width = width;
  image->height = static_cast<std::int32_t>(height);
  image->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    // A bottom-up file stores the top row last: with 18 rows, y 0 reads row 17.
    const std::int64_t row = topDown ? y : height - 1 - y;
    const std::uint8_t* p = data + offset + row * stride;
    for (std::int32_t x = 0; x < width; ++x, p += 3) {
      // The file's order is blue, green, red, so the bytes 00 00 FF become 0xFFFF0000, opaque red.
      image->pixels[static_cast<std::size_t>(y * width + x)] =
          0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
  }
  return image;
}

}  // namespace tk
