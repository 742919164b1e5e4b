// Uncompressed Windows bitmaps: reading the design's pictures, and writing 24-bit ones at
// compile time (the balloon caps).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"
#include "platform/scene.h"

namespace tk {

// Decodes a 24-bit uncompressed bitmap file (bottom-up or top-down). Anything it cannot
// read (too short, another format, sizes that do not fit the bytes) gives no picture.
Picture DecodeBitmap(const std::uint8_t* data, std::size_t size);

// Writing. A 14-byte file header, a 40-byte information header, then the rows from the
// bottom one up, each pixel blue, green, red, every row padded to 32 bits; 3780 pixels per
// metre.
namespace bmp {

constexpr std::size_t RowBytes24(std::size_t width) { return (width * 3 + 3) / 4 * 4; }
constexpr std::size_t Bytes24(std::size_t width, std::size_t height) {
  return 54 + RowBytes24(width) * height;
}

// A `width` × `height` bitmap, `rgbAt(x, y)` the 0xRRGGBB of a pixel (row 0 at the top),
// in a buffer of Size bytes, of which the bitmap takes the first Bytes24(width, height).
template <std::size_t Size, class RgbAt>
constexpr std::array<std::uint8_t, Size> Encode24(std::size_t width, std::size_t height,
                                                  RgbAt rgbAt) {
  if (Bytes24(width, height) > Size) throw "a bitmap larger than its buffer";
  std::array<std::uint8_t, Size> b{};
  const std::size_t rowBytes = RowBytes24(width);
  b[0] = 'B';
  b[1] = 'M';
  le::PutU32(b.data() + 2, static_cast<std::uint32_t>(Bytes24(width, height)));
  le::PutU32(b.data() + 10, 54);
  le::PutU32(b.data() + 14, 40);
  le::PutU32(b.data() + 18, static_cast<std::uint32_t>(width));
  le::PutU32(b.data() + 22, static_cast<std::uint32_t>(height));
  le::PutU16(b.data() + 26, 1);   // planes
  le::PutU16(b.data() + 28, 24);  // bits per pixel
  le::PutU32(b.data() + 34, static_cast<std::uint32_t>(rowBytes * height));
  le::PutU32(b.data() + 38, 3780);
  le::PutU32(b.data() + 42, 3780);
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t y = height - 1 - row;  // bottom-up
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t rgb = rgbAt(x, y);
      std::uint8_t* p = b.data() + 54 + row * rowBytes + x * 3;
      p[0] = static_cast<std::uint8_t>(rgb);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
  return b;
}

}  // namespace bmp

}  // namespace tk
