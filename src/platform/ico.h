// Windows icon files: reading the design's icons, and writing 16-colour ones at compile
// time (the figure icon).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"
#include "platform/scene.h"

namespace tk {

// Decodes the `side` × `side` image of an icon file: 4- and 8-bit paletted or 24- and
// 32-bit uncompressed, stored bottom-up with its mask. Masked pixels come out transparent
// (alpha 0); a 32-bit image that carries alpha keeps it. Safe on any input: it never reads
// outside the `size` bytes, and gives no picture for what it cannot read: a directory the
// bytes do not hold, no image of that size, an image outside the file or too short for its
// colours and mask, another header, compression (PNG images too), depth or palette, or a
// pixel that names a colour past the palette.
Picture LoadIcon(const std::uint8_t* data, std::size_t size, int side);

// Writing. An icon file is a 6-byte directory header, one 16-byte entry per image, then the
// images. A 16-colour image is a 40-byte BITMAPINFOHEADER, 16 palette quads, the 4-bit
// colour rows and the 1-bit mask rows, both bottom-up with every row padded to 32 bits.
namespace ico {

inline constexpr std::size_t kDirectoryBytes = 6;
inline constexpr std::size_t kEntryBytes = 16;
inline constexpr int kMasked = -1;  // a transparent pixel: masked out, palette index 0 below

constexpr std::size_t RowBytes(std::size_t pixels, std::size_t bitsPerPixel) {
  return (pixels * bitsPerPixel + 31) / 32 * 4;
}
constexpr std::size_t Image16Bytes(std::size_t side) {
  return 40 + 16 * 4 + (RowBytes(side, 4) + RowBytes(side, 1)) * side;
}

// The directory header of an icon file with `count` images.
template <std::size_t Size>
constexpr void PutDirectory(std::array<std::uint8_t, Size>& file, std::size_t count) {
  le::PutU16(file.data() + 2, 1);  // an icon, not a cursor
  le::PutU16(file.data() + 4, static_cast<std::uint32_t>(count));
}

// Image `entry` of the directory: `side` pixels square at `imageAt`, colours from
// `palette` (0xRRGGBB), `indexAt(x, y)` the palette index of a pixel (row 0 at the top)
// or kMasked. `file` starts zeroed.
template <std::size_t Size, class IndexAt>
constexpr void PutImage16(std::array<std::uint8_t, Size>& file, std::size_t entry,
                          std::size_t imageAt, std::size_t side,
                          const std::array<std::uint32_t, 16>& palette, IndexAt indexAt) {
  std::uint8_t* e = file.data() + kDirectoryBytes + entry * kEntryBytes;
  e[0] = static_cast<std::uint8_t>(side);  // 256 would be 0
  e[1] = static_cast<std::uint8_t>(side);
  e[2] = 16;             // colours
  le::PutU16(e + 4, 1);  // planes
  le::PutU16(e + 6, 4);  // bits per pixel
  le::PutU32(e + 8, static_cast<std::uint32_t>(Image16Bytes(side)));
  le::PutU32(e + 12, static_cast<std::uint32_t>(imageAt));

  std::uint8_t* image = file.data() + imageAt;
  le::PutU32(image, 40);
  le::PutU32(image + 4, static_cast<std::uint32_t>(side));
  le::PutU32(image + 8, static_cast<std::uint32_t>(2 * side));  // the colour and mask rows
  le::PutU16(image + 12, 1);
  le::PutU16(image + 14, 4);
  le::PutU32(image + 20, static_cast<std::uint32_t>(Image16Bytes(side) - 40 - 16 * 4));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::uint8_t* quad = image + 40 + 4 * i;
    quad[0] = static_cast<std::uint8_t>(palette[i]);        // blue
    quad[1] = static_cast<std::uint8_t>(palette[i] >> 8);   // green
    quad[2] = static_cast<std::uint8_t>(palette[i] >> 16);  // red
  }
  std::uint8_t* colours = image + 40 + 16 * 4;
  std::uint8_t* mask = colours + RowBytes(side, 4) * side;
  for (std::size_t y = 0; y < side; ++y) {
    const std::size_t stored = side - 1 - y;  // bottom-up
    for (std::size_t x = 0; x < side; ++x) {
      const int index = indexAt(x, y);
      if (index == kMasked) {
        mask[stored * RowBytes(side, 1) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        continue;
      }
      colours[stored * RowBytes(side, 4) + x / 2] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);  // left pixel high
    }
  }
}

}  // namespace ico

}  // namespace tk
