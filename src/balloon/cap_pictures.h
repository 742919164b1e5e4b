// The four balloon cap pictures, as 24-bit Windows bitmaps built at compile time from
// their pixel grids. K is the black outline, W the white inside, R the red outside that
// the cap's outline leaves out and that is never seen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bmp.h"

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

inline constexpr std::size_t kBitmapSize = tk::bmp::Bytes24(8, kRows);
static_assert(kBitmapSize == tk::bmp::Bytes24(7, kRows) && kBitmapSize == 486);
using Bitmap = std::array<std::uint8_t, kBitmapSize>;

// The colour of pixel (x, y) of cap `index`; caps 2 and 3 mirror caps 1 and 0.
constexpr char PixelOf(int index, int x, int y) {
  const auto& grid = (index == 0 || index == 3) ? kLeftWithTail : kRightPlain;
  const int width = static_cast<int>(grid[0].size());
  const bool mirrored = index >= 2;
  return grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(mirrored ? width - 1 - x : x)];
}

constexpr int WidthOf(int index) { return (index == 0 || index == 3) ? 8 : 7; }

// A cap's colour at (x, y): the outline black, the inside white, the outside red.
constexpr std::uint32_t RgbOf(int index, int x, int y) {
  const char c = PixelOf(index, x, y);
  return c == 'K' ? 0x000000 : c == 'W' ? 0xFFFFFF : 0xFF0000;
}

constexpr Bitmap BuildBitmap(int index) {
  return tk::bmp::Encode24<kBitmapSize>(
      static_cast<std::size_t>(WidthOf(index)), kRows, [index](std::size_t x, std::size_t y) {
        return RgbOf(index, static_cast<int>(x), static_cast<int>(y));
      });
}

inline constexpr std::array<Bitmap, 4> kBitmaps = {BuildBitmap(0), BuildBitmap(1), BuildBitmap(2),
                                                   BuildBitmap(3)};

}  // namespace cap_pictures
