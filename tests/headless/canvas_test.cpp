/*
 * Draws fills, a picture, lines and a frame through a canvas onto a tiny block of pixels and
 * compares the whole block with rows of text. A new Padded buffer is made for each drawing, the
 * canvas writes straight into its pixels, and Rows turns the result into strings. Since the rows
 * are longer than the block is wide, a write past the right edge shows up in the padding instead
 * of passing unseen.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPaper = 0xFF000000u;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kPad = 0x12345678u;  // the row padding past the width

// A 6 × 4 block in rows of 8 pixels, as a shared-memory buffer may have them.
struct Padded {
  static constexpr std::int32_t kWidth = 6, kHeight = 4;
  static constexpr std::size_t kStride = 8;
  std::vector<std::uint32_t> pixels;
  // The whole store starts as padding and only the 6 by 4 block is then painted as paper. The
  // stride counts pixels, not bytes.
  Padded() : pixels(kStride * kHeight, kPad) {
    for (std::size_t y = 0; y < kHeight; ++y)
      for (std::size_t x = 0; x < kWidth; ++x) pixels[y * kStride + x] = kPaper;
  }
  // One string per row: '#' ink, '.' paper, 'p' padding left alone, '?' anything else.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::size_t y = 0; y < kHeight; ++y) {
      std::string row;
      for (std::size_t x = 0; x < kStride; ++x) {
        const std::uint32_t p = pixels[y * kStride + x];
        // No expected row holds a '?', so a colour blended from ink and paper fails the comparison
        // just as a misplaced pixel does.
        row += p == kInk ? '#' : p == kPaper ? '.' : p == kPad ? 'p' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(CanvasTest, DrawsInsideItsBlockAndClipOnlyAndNeverIntoTheRowPadding) {
  struct Case {
    const char* what;
    // Rectangles are left, top, right, bottom, with right and bottom left out: the fill {1, 1, 3,
    // 2} covers columns 1 and 2 of row 1 alone.
    tk::PixelRect clip;
    tk::PixelRect fill;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a fill past every edge",
       {0, 0, 6, 4},
       {-3, -3, 20, 20},
       {"######pp", "######pp", "######pp", "######pp"}},
      {"a fill inside",
       {0, 0, 6, 4},
       {1, 1, 3, 2},
       {"......pp", ".##...pp", "......pp", "......pp"}},
      {"a clip", {2, 1, 4, 3}, {0, 0, 6, 4}, {"......pp", "..##..pp", "..##..pp", "......pp"}},
      {"a clip larger than the block",
       {-5, -5, 50, 50},
       {4, 2, 9, 9},
       {"......pp", "......pp", "....##pp", "....##pp"}},
  };
  for (const Case& c : cases) {
    Padded buffer;
    tk::Canvas canvas(buffer.pixels.data(), Padded::kWidth, Padded::kHeight, Padded::kStride,
                      c.clip);
    canvas.Fill(c.fill, kInk);
    EXPECT_EQ(buffer.Rows(), c.want) << c.what;
  }
}

TEST(CanvasTest, APictureLeavesItsTransparentPixelsAndWhatLiesOutsideItsRect) {
  tk::Raster picture;
  picture.width = 3;
  picture.height = 2;
  // Opaque, transparent, half alpha (drawn opaque); then three opaque.
  picture.pixels = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  Padded buffer;
  tk::Canvas canvas(buffer.pixels.data(), Padded::kWidth, Padded::kHeight, Padded::kStride);
  // The picture's first column lands at x = 4, the last one before the rect's right edge at 5, so
  // one pixel is inked in each of rows 1 and 2.
  canvas.Picture(picture, 4, 1, {0, 0, 5, 4});  // its right column lies outside the rect
  EXPECT_EQ(buffer.Rows(),
            (std::vector<std::string>{"......pp", "....#.pp", "....#.pp", "......pp"}));
}

TEST(CanvasTest, LinesDrawBothEndsAndGrowDownwardsOrRightwardsWhenWide) {
  struct Case {
    const char* what;
    // Two end points come first and the width in pixels last. Unlike a rectangle's right edge, the
    // second end is drawn: from 0 to 4 makes five pixels. In the clipped case a width of 3 would
    // reach rows 3 to 5, and only row 3 exists.
    tk::SceneLine line;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"flat, 1 pixel", {0, 1, 4, 1, 0, 1}, {"......pp", "#####.pp", "......pp", "......pp"}},
      {"flat, 2 pixels: the second row below",
       {1, 0, 3, 0, 0, 2},
       {".###..pp", ".###..pp", "......pp", "......pp"}},
      {"drawn backwards", {3, 2, 0, 2, 0, 1}, {"......pp", "......pp", "####..pp", "......pp"}},
      {"steep, 2 pixels: the second column to the right",
       {2, 0, 2, 3, 0, 2},
       {"..##..pp", "..##..pp", "..##..pp", "..##..pp"}},
      {"diagonal", {0, 0, 3, 3, 0, 1}, {"#.....pp", ".#....pp", "..#...pp", "...#..pp"}},
      {"one point", {5, 3, 5, 3, 0, 1}, {"......pp", "......pp", "......pp", ".....#pp"}},
      {"clipped at the edge", {4, 3, 9, 3, 0, 3}, {"......pp", "......pp", "......pp", "....##pp"}},
  };
  for (const Case& c : cases) {
    Padded buffer;
    tk::Canvas canvas(buffer.pixels.data(), Padded::kWidth, Padded::kHeight, Padded::kStride);
    canvas.Line(c.line, kInk);
    EXPECT_EQ(buffer.Rows(), c.want) << c.what;
  }
}

TEST(CanvasTest, AFrameIsTheBorderJustInsideItsRect) {
  Padded buffer;
  tk::Canvas canvas(buffer.pixels.data(), Padded::kWidth, Padded::kHeight, Padded::kStride);
  // The right and bottom edges are left out here too, so the border runs along columns 1 and 4 and
  // rows 0 and 3.
  canvas.Frame({1, 0, 5, 4}, kInk);
  EXPECT_EQ(buffer.Rows(),
            (std::vector<std::string>{".####.pp", ".#..#.pp", ".#..#.pp", ".####.pp"}));
}

}  // namespace
