// The figure icon: a standing figure seen from the front, waving with one arm raised to
// the upper left. It comes in two sizes, drawn below one string per pixel row, and is
// built at compile time into the exact bytes of a Windows icon file, so that the version
// box and the Windows resource build use one and the same icon.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ico.h"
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

inline constexpr std::size_t kIcoSize = tk::ico::kDirectoryBytes + 2 * tk::ico::kEntryBytes +
                                        tk::ico::Image16Bytes(32) + tk::ico::Image16Bytes(16);
static_assert(kIcoSize == 1078);
using Ico = std::array<std::uint8_t, kIcoSize>;

// The palette index of a letter, or the mask; an unknown letter stops the build, since no
// constant expression can evaluate the throw.
constexpr int IndexOf(char letter) {
  if (letter == kTransparent) return tk::ico::kMasked;
  const std::size_t at = kLetters.find(letter);
  if (at == std::string_view::npos) throw "a pixel letter outside the palette";
  return static_cast<int>(at);
}

// The image drawn in `rows`, each pixel shown as a `factor` x `factor` block: enlarged
// nearest-neighbour, so that the art stays crisp when large.
template <std::size_t Size, std::size_t Side>
constexpr void PutImage(std::array<std::uint8_t, Size>& ico, std::size_t entry, std::size_t imageAt,
                        const std::array<std::string_view, Side>& rows, std::size_t factor = 1) {
  for (const std::string_view row : rows) {
    if (row.size() != Side) throw "a pixel row of the wrong width";
  }
  tk::ico::PutImage16(ico, entry, imageAt, Side * factor, kPalette,
                      [&rows, factor](std::size_t x, std::size_t y) {
                        return IndexOf(rows[y / factor][x / factor]);
                      });
}

constexpr Ico BuildIco() {
  Ico ico{};
  constexpr std::size_t kFirstImage = tk::ico::kDirectoryBytes + 2 * tk::ico::kEntryBytes;
  tk::ico::PutDirectory(ico, 2);
  PutImage(ico, 0, kFirstImage, kLarge);
  PutImage(ico, 1, kFirstImage + tk::ico::Image16Bytes(32), kSmall);
  return ico;
}

inline constexpr Ico kIco = BuildIco();

// The icon of the program's file, for Explorer and captions at every scale: the drawn
// sizes, then the small one three times enlarged (48 pixels, for 150 %) and the large one
// eight times (256 pixels, for large icon views and 200 %). Made when it is asked for, by
// the build step that writes the resource's file: 43 KB, more than a compiler will work
// out as a constant.
inline constexpr std::size_t kResourceIcoSize =
    tk::ico::kDirectoryBytes + 4 * tk::ico::kEntryBytes + tk::ico::Image16Bytes(32) +
    tk::ico::Image16Bytes(16) + tk::ico::Image16Bytes(48) + tk::ico::Image16Bytes(256);

inline std::array<std::uint8_t, kResourceIcoSize> BuildResourceIco() {
  std::array<std::uint8_t, kResourceIcoSize> ico{};
  std::size_t at = tk::ico::kDirectoryBytes + 4 * tk::ico::kEntryBytes;
  tk::ico::PutDirectory(ico, 4);
  PutImage(ico, 0, at, kLarge);
  at += tk::ico::Image16Bytes(32);
  PutImage(ico, 1, at, kSmall);
  at += tk::ico::Image16Bytes(16);
  PutImage(ico, 2, at, kSmall, 3);
  at += tk::ico::Image16Bytes(48);
  PutImage(ico, 3, at, kLarge, 8);
  return ico;
}

// The two images decoded from kIco, once: every form that shows one shares it.
tk::Picture Picture32();
tk::Picture Picture16();

}  // namespace figure_icon
