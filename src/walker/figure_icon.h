// The figure icon: a standing figure seen from the front, waving with one arm raised to
// the upper left. It comes in two sizes, drawn below one string per pixel row, and is
// built at compile time into the exact bytes of a Windows icon file, so that the version
// box and the Windows resource build use one and the same icon.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/scene.h"

namespace figure_icon {

// One letter per pixel for the 16 standard colours, in palette order: K black, r dark red,
// g dark green, y dark yellow, b dark blue, m dark magenta, c dark cyan, s light grey,
// d dark grey, R red, G green, Y yellow, B blue, M magenta, C cyan, W white. A '.' is
// transparent: masked out, with palette index 0 underneath.
inline constexpr std::string_view kLetters = "KrgybmcsdRGYBMCW";
inline constexpr char kTransparent = '.';

// The classic VGA order, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Filled black with a one-pixel cyan outline, so that it stands out on any title bar.
inline constexpr std::array<std::string_view, 32> kLarge = {
    "................................",  //
    ".....CCCC.......................",  //
    "....CCKKCC......CCCCC...........",  //
    "....CKKKKC.....CCKKKCC..........",  //
    "....CKKKKCC...CCKKKKKCC.........",  //
    "....CCKKKKCC..CKKKKKKKC.........",  //
    ".....CCKKKKCC.CKKKKKKKC.........",  //
    "......CCKKKKCCCKKKKKKKC.........",  //
    ".......CCKKKKCCCKKKKKCC.........",  //
    "........CCKKKKCCCKKKCC..........",  //
    ".........CCKKKKCCKKKCCCCCC......",  //
    "..........CCKKKKKKKKKKKKKCC.....",  //
    "...........CCKKKKKKKKKKCKKC.....",  //
    "............CCKKKKKKKKKCKKC.....",  //
    ".............CKKKKKKKKKCKKC.....",  //
    ".............CKKKKKKKKKCKKC.....",  //
    ".............CCKKKKKKKCCKKC.....",  //
    "..............CKKKKKKKCCKKC.....",  //
    "..............CKKKKKKKCCKKC.....",  //
    "..............CKKKKKKKCCKKC.....",  //
    "..............CKKKKKKKCCKKC.....",  //
    "..............CKKKCKKKCCCCC.....",  //
    "..............CKKKCKKKC.........",  //
    "..............CKKKCKKKC.........",  //
    "..............CKKKCKKKC.........",  //
    "..............CKKKCKKKC.........",  //
    "..............CKKKCKKKC.........",  //
    "..............CKKKCKKKC.........",  //
    "............CCCKKKCKKKCCC.......",  //
    "............CKKKKKCKKKKKC.......",  //
    "............CCCCCCCCCCCCC.......",  //
    "................................",  //
};

// Too small for an outline: black only.
inline constexpr std::array<std::string_view, 16> kSmall = {
    "................",  //
    "..KK.....KK.....",  //
    "..KK....KKKK....",  //
    "...KK...KKKK....",  //
    "....KK..KKKK....",  //
    ".....KK..KK.....",  //
    "......KKKKKKKK..",  //
    ".......KKKKK.K..",  //
    ".......KKKKK.K..",  //
    ".......KKKKK.K..",  //
    ".......KKKKK.K..",  //
    ".......KK.KK....",  //
    ".......KK.KK....",  //
    ".......KK.KK....",  //
    "......KKK.KKK...",  //
    "................",  //
};

// Each image: a 40-byte BITMAPINFOHEADER, 16 palette quads, the 4-bit colour rows and the
// 1-bit mask rows, both bottom-up with every row padded to 32 bits.
constexpr std::size_t RowBytes(std::size_t side, std::size_t bitsPerPixel) {
  return (side * bitsPerPixel + 31) / 32 * 4;
}
constexpr std::size_t ImageBytes(std::size_t side) {
  return 40 + 16 * 4 + (RowBytes(side, 4) + RowBytes(side, 1)) * side;
}

inline constexpr std::size_t kDirectoryBytes = 6 + 2 * 16;
inline constexpr std::size_t kIcoSize = kDirectoryBytes + ImageBytes(32) + ImageBytes(16);
static_assert(kIcoSize == 1078);
using Ico = std::array<std::uint8_t, kIcoSize>;

// The palette index of a letter; an unknown letter stops the build, since no constant
// expression can evaluate the throw.
constexpr std::uint8_t IndexOf(char letter) {
  if (letter == kTransparent) return 0;
  const std::size_t at = kLetters.find(letter);
  if (at == std::string_view::npos) throw "a pixel letter outside the palette";
  return static_cast<std::uint8_t>(at);
}

constexpr void PutU16(Ico& ico, std::size_t at, std::uint32_t v) {
  ico[at] = static_cast<std::uint8_t>(v);
  ico[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void PutU32(Ico& ico, std::size_t at, std::uint32_t v) {
  PutU16(ico, at, v & 0xFFFF);
  PutU16(ico, at + 2, v >> 16);
}

// The directory entry at `entryAt` and the image at `imageAt`.
template <std::size_t Side>
constexpr void PutImage(Ico& ico, std::size_t entryAt, std::size_t imageAt,
                        const std::array<std::string_view, Side>& rows) {
  ico[entryAt] = static_cast<std::uint8_t>(Side);
  ico[entryAt + 1] = static_cast<std::uint8_t>(Side);
  ico[entryAt + 2] = 16;        // colours
  PutU16(ico, entryAt + 4, 1);  // planes
  PutU16(ico, entryAt + 6, 4);  // bits per pixel
  PutU32(ico, entryAt + 8, static_cast<std::uint32_t>(ImageBytes(Side)));
  PutU32(ico, entryAt + 12, static_cast<std::uint32_t>(imageAt));

  PutU32(ico, imageAt, 40);
  PutU32(ico, imageAt + 4, static_cast<std::uint32_t>(Side));
  PutU32(ico, imageAt + 8,
         static_cast<std::uint32_t>(2 * Side));  // the colour rows and the mask rows
  PutU16(ico, imageAt + 12, 1);
  PutU16(ico, imageAt + 14, 4);
  PutU32(ico, imageAt + 20, static_cast<std::uint32_t>(ImageBytes(Side) - 40 - 16 * 4));
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const std::size_t at = imageAt + 40 + 4 * i;
    ico[at] = static_cast<std::uint8_t>(kPalette[i]);            // blue
    ico[at + 1] = static_cast<std::uint8_t>(kPalette[i] >> 8);   // green
    ico[at + 2] = static_cast<std::uint8_t>(kPalette[i] >> 16);  // red
  }
  const std::size_t colourAt = imageAt + 40 + 16 * 4;
  const std::size_t maskAt = colourAt + RowBytes(Side, 4) * Side;
  for (std::size_t y = 0; y < Side; ++y) {
    if (rows[y].size() != Side) throw "a pixel row of the wrong width";
    const std::size_t stored = Side - 1 - y;  // bottom-up
    for (std::size_t x = 0; x < Side; ++x) {
      const char letter = rows[y][x];
      const std::uint8_t index = IndexOf(letter);
      ico[colourAt + stored * RowBytes(Side, 4) + x / 2] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);  // left pixel high
      if (letter == kTransparent) {
        ico[maskAt + stored * RowBytes(Side, 1) + x / 8] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
}

constexpr Ico BuildIco() {
  Ico ico{};
  PutU16(ico, 2, 1);  // an icon, not a cursor
  PutU16(ico, 4, 2);  // two images
  PutImage(ico, 6, kDirectoryBytes, kLarge);
  PutImage(ico, 6 + 16, kDirectoryBytes + ImageBytes(32), kSmall);
  return ico;
}

inline constexpr Ico kIco = BuildIco();

// The two images decoded from kIco, once: every form that shows one shares it.
tk::Picture Picture32();
tk::Picture Picture16();

}  // namespace figure_icon
