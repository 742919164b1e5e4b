#include <gtest/gtest.h>

#include <limits>

#include "platform/numbers.h"
#include "platform/region.h"

namespace {

TEST(NumbersTest, StoringIntoAWholeNumberRoundsHalvesToEven) {
  struct Case {
    double in;
    std::int32_t out;
  };
  const Case cases[] = {{0.5, 0},         {1.5, 2},         {2.5, 2},    {-0.5, 0},
                        {-1.5, -2},       {-2.5, -2},       {2.4999, 2}, {2.5001, 3},
                        {10799.5, 10800}, {10800.5, 10800}, {-7, -7}};
  for (const Case& c : cases) EXPECT_EQ(tk::CLng(c.in), c.out) << c.in;
}

TEST(NumbersTest, EachEdgeIsTheFloorOfItsTwips) {
  struct Case {
    double twips, perPixel;
    std::int32_t pixel;
  };
  const Case cases[] = {
      {0, 15, 0},      {14.9, 15, 0},    {15, 15, 1},       {-0.5, 15, -1},      {-15, 15, -1},
      {-15.5, 15, -2}, {229.9, 15, 15},  {0, 10, 0},        {9.99, 10, 0},       {-0.01, 10, -1},
      {-10, 10, -1},   {-10.01, 10, -2}, {30000, 15, 2000}, {-30000, 15, -2000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::TwipsToPixel(c.twips, c.perPixel), c.pixel) << c.twips << " at " << c.perPixel;
  }
}

TEST(NumbersTest, ASizeIsTheDifferenceOfItsEdges) {
  // 7 twips wide at 15 per pixel: one pixel where it straddles an edge, none where it does not.
  EXPECT_EQ(tk::ToPixels({10, 0, 7, 15}, 15, 15), (tk::PixelRect{0, 0, 1, 1}));
  EXPECT_EQ(tk::ToPixels({1, 0, 7, 15}, 15, 15), (tk::PixelRect{0, 0, 0, 1}));
  // Windows that share an edge in twips share it in pixels, at any position.
  for (float x = -400; x < 400; x += 0.5f) {
    const tk::PixelRect a = tk::ToPixels({x, 0, 120, 270}, 15, 15);
    const tk::PixelRect b = tk::ToPixels({x + 120, 10, 300, 220}, 15, 15);
    EXPECT_EQ(a.right, b.left) << x;
  }
  EXPECT_EQ(tk::ToPixels({-37, -5, 50, 20}, 10, 10), (tk::PixelRect{-4, -1, 1, 1}));
}

TEST(NumbersTest, TheBalloonStripCoversTheCapsRowsOneToFifteen) {
  // The caps' top is y - h; the strip is 10 twips lower and 220 twips high, and its bottom
  // line 8 twips above its bottom edge. y lies 100 twips below a whole-pixel top.
  for (float h : {300.0f, 270.0f}) {
    for (int top = 0; top < 3000; top += 15) {
      const float capsTop = static_cast<float>(top) + 100 - h;
      const tk::PixelRect cap = tk::ToPixels({0, capsTop, 120, 270}, 15, 15);
      const tk::PixelRect strip = tk::ToPixels({120, capsTop + 10, 300, 220}, 15, 15);
      EXPECT_EQ(strip.top - cap.top, 1);
      EXPECT_EQ(strip.bottom - cap.top, 16);
      EXPECT_EQ(tk::TwipsToPixel(220 - 8, 15), 14);  // the bottom line on the caps' row 15
    }
  }
}

}  // namespace
