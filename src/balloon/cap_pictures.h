// The four balloon cap pictures, as 24-bit Windows bitmaps built at compile time from
// their pixel grids. K is the black outline, W the white inside, R the red outside that
// the cap's outline leaves out and that is never seen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cap_pictures {

inline constexpr int kRows = 18;

// The left end with the speech tail at its bottom left: Picture1(0).
inline constexpr std::array<std::string_view, kRows> kLeftWithTail = {
    "RRRRRRRR",  //
    "RRRRRRRK",  // the top outline
    "RRRRRKKW",  //
    "RRRKKWWW",  //
    "RRRKWWWW",  //
    "RRKWWWWW",  //
    "RKWWWWWW",  //
    "RKWWWWWW",  //
    "RKWWWWWW",  //
    "RKWWWWWW",  //
    "RKWWWWWW",  //
    "RRKWWWWW",  //
    "RRKKWWWW",  //
    "RRKWWWWW",  //
    "RKWWWWWW",  //
    "RKWWWKKK",  // the bottom outline leaves here for the tail
    "KWWKKRRR",  //
    "KKKRRRRR",  // the tail's tip is the bottom-left pixel
};

// The plain right end: Picture1(1).
inline constexpr std::array<std::string_view, kRows> kRightPlain = {
    "RRRRRRR",  //
    "KRRRRRR",  //
    "WKKRRRR",  //
    "WWWKKRR",  //
    "WWWWKRR",  //
    "WWWWWKR",  //
    "WWWWWWK",  //
    "WWWWWWK",  //
    "WWWWWWK",  //
    "WWWWWWK",  //
    "WWWWWWK",  //
    "WWWWWKR",  //
    "WWWWKRR",  //
    "WWWKKRR",  //
    "WKKRRRR",  //
    "KRRRRRR",  //
    "RRRRRRR",  //
    "RRRRRRR",  //
};

inline constexpr std::size_t kBitmapSize = 486;
using Bitmap = std::array<std::uint8_t, kBitmapSize>;

// The colour of pixel (x, y) of cap `index`; caps 2 and 3 mirror caps 1 and 0.
constexpr char PixelOf(int index, int x, int y) {
  const auto& grid = (index == 0 || index == 3) ? kLeftWithTail : kRightPlain;
  const int width = static_cast<int>(grid[0].size());
  const bool mirrored = index >= 2;
  return grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(mirrored ? width - 1 - x : x)];
}

constexpr int WidthOf(int index) { return (index == 0 || index == 3) ? 8 : 7; }

constexpr void PutU32(Bitmap& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k)
    b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A 14-byte file header, a 40-byte information header, then 18 rows of 24 bytes from the
// bottom row up, each pixel blue, green, red; 3780 pixels per metre.
constexpr Bitmap BuildBitmap(int index) {
  Bitmap b{};
  const int width = WidthOf(index);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, kBitmapSize);
  PutU32(b, 10, 54);
  PutU32(b, 14, 40);
  PutU32(b, 18, static_cast<std::uint32_t>(width));
  PutU32(b, 22, kRows);
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  PutU32(b, 34, kRows * 24);
  PutU32(b, 38, 3780);
  PutU32(b, 42, 3780);
  for (int row = 0; row < kRows; ++row) {
    const int y = kRows - 1 - row;
    for (int x = 0; x < width; ++x) {
      const char c = PixelOf(index, x, y);
      const std::uint8_t red = c == 'K' ? 0 : 255;
      const std::uint8_t greenBlue = c == 'W' ? 255 : 0;
      const std::size_t at =
          54 + static_cast<std::size_t>(row) * 24 + static_cast<std::size_t>(x) * 3;
      b[at] = greenBlue;
      b[at + 1] = greenBlue;
      b[at + 2] = red;
    }
  }
  return b;
}

inline constexpr std::array<Bitmap, 4> kBitmaps = {BuildBitmap(0), BuildBitmap(1), BuildBitmap(2),
                                                   BuildBitmap(3)};

}  // namespace cap_pictures
