// The walker frame catalogue: the eighty records after LoadFrames, their headers and banded
// order, the figures' fixed rows, the walk cycle, the mirror relations between the facing
// directions, the fillers, and the windows they shape on the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/region.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"
#include "support/harness.h"

using namespace winapi;  // the Win32 names, as the program speaks them

namespace {

using mod_RGN_Proc::FrameRgn;
using Rect = std::array<int, 4>;               // left, top, right, bottom
using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The store itself is one record longer: FrameRgn[80] exists and is checked to stay zero.
constexpr int kFrames = 80;
// Rectangle slots in each record's Buffer. The fullest records use 32 of them.
constexpr int kSlots = 33;

// Records come in four blocks of 20: A right, B right, A left, B left. An even block number means
// figure A, so record 45 (45 / 20 = 2) is A and record 65 (block 3) is B.
bool IsFigureA(int index) { return (index / 20) % 2 == 0; }
bool FacesLeft(int index) { return index >= 40; }
// The windows are square, so this is both the width and the height, and also the bottom edge of
// each record's bounding box.
int WindowPx(int index) { return IsFigureA(index) ? 32 : 25; }
// Rows from here down change from frame to frame. The rows above belong to head, neck and body.
int FirstLegRow(int index) { return IsFigureA(index) ? 18 : 15; }

// nCount, then rcBound's left and right, of every record, by index.
struct Header {
  DWORD nCount;
  LONG left, right;
};
// Top and bottom are left out because they follow a rule: 2 and the window's size. The counts of a
// mirrored pair may differ: record 35 has 22 rectangles and record 75 has 20. Record 36 reaches
// right to 26, one pixel beyond its 25 pixel window.
constexpr std::array<Header, kFrames> kHeaderTable = {{
    {30, 11, 30}, {29, 12, 30}, {27, 11, 29}, {31, 11, 29}, {29, 11, 27},
    {27, 11, 26}, {25, 11, 25}, {24, 10, 25}, {24, 10, 25}, {20, 11, 24},
    {19, 12, 23}, {23, 12, 22}, {31, 12, 23}, {27, 12, 26}, {30, 12, 28},
    {31, 12, 30}, {31, 12, 31}, {30, 11, 29}, {32, 11, 29}, {32, 11, 30},  // figure A walking right
    {22, 9, 24},  {19, 10, 24}, {19, 10, 24}, {20, 10, 23}, {19, 9, 22},
    {19, 9, 21},  {19, 9, 20},  {16, 9, 18},  {17, 10, 16}, {14, 10, 16},
    {15, 10, 17}, {15, 10, 17}, {18, 10, 19}, {21, 10, 20}, {22, 10, 23},
    {22, 10, 24}, {22, 10, 26}, {22, 9, 21},  {20, 9, 20},  {20, 9, 20},  // figure B walking right
    {30, 2, 21},  {29, 2, 20},  {27, 3, 21},  {31, 3, 21},  {29, 5, 21},
    {27, 6, 21},  {25, 7, 21},  {24, 7, 22},  {24, 7, 22},  {20, 8, 21},
    {19, 9, 20},  {23, 10, 20}, {31, 9, 20},  {27, 6, 20},  {30, 4, 20},
    {31, 2, 20},  {31, 1, 20},  {30, 3, 21},  {32, 3, 21},  {32, 2, 21},  // figure A walking left
    {22, 2, 17},  {19, 2, 16},  {19, 2, 16},  {20, 3, 16},  {19, 4, 17},
    {19, 5, 17},  {19, 6, 17},  {16, 8, 17},  {17, 10, 16}, {14, 10, 16},
    {15, 9, 16},  {15, 9, 16},  {18, 7, 16},  {21, 6, 16},  {22, 3, 16},
    {20, 2, 16},  {22, 1, 16},  {22, 5, 17},  {20, 6, 17},  {20, 6, 17},  // figure B walking left
}};

// A band as the catalogue writes it: rows top to bottom, then its spans.
struct Band {
  // Edges are half open, as in a RECT: {4, 6} covers rows 4 and 5, and a span {12, 20} covers
  // columns 12 to 19.
  int top, bottom;
  std::vector<std::pair<int, int>> spans;
};

// The rectangles come out band by band, and within a band in the order its spans are written.
// Comparisons with a record are therefore sensitive to order, and spans must be listed from left
// to right.
std::vector<Rect> Expand(const std::vector<Band>& bands) {
  std::vector<Rect> rects;
  for (const Band& b : bands) {
    for (const auto& [left, right] : b.spans) rects.push_back({left, b.top, right, b.bottom});
  }
  return rects;
}

std::vector<Rect> RectsOf(const FrameRgnData& record) {
  std::vector<Rect> rects;
  // The second condition keeps the read inside Buffer even when a record's nCount is wrong.
  for (DWORD i = 0; i < record.rdh.nCount && i < kSlots; ++i) {
    const RECT& r = record.Buffer[i];
    rects.push_back({r.left, r.top, r.right, r.bottom});
  }
  return rects;
}

// The set forgets how an area was cut into rectangles, so two records with different bands but the
// same picture compare equal here, though not through RectsOf.
Pixels PixelsOf(const std::vector<Rect>& rects) {
  Pixels pixels;
  for (const Rect& r : rects) {
    for (int y = r[1]; y < r[3]; ++y) {
      for (int x = r[0]; x < r[2]; ++x) pixels.insert({x, y});
    }
  }
  return pixels;
}

Pixels PixelsOf(int index) { return PixelsOf(RectsOf(FrameRgn[index])); }

// Each rectangle turned about a vertical axis (x -> width - x), each band again by left.
std::vector<Rect> Mirrored(std::vector<Rect> rects, int width) {
  // Turning swaps the edges: the old right edge gives the new left one. With width 32, {18, 21}
  // becomes {11, 14}. As edges are half open, pixel x lands on width - 1 - x.
  for (Rect& r : rects) r = {width - r[2], r[1], width - r[0], r[3]};
  // Turning also reverses the spans within a band, so they are sorted by left again. Without this
  // a true mirror image would fail the comparison by order alone.
  std::stable_sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
  });
  return rects;
}

// The columns the leg rows of a frame cover, from the leftmost pixel to the rightmost.
int LegColumns(int index) {
  // Out-of-range starting values let the first leg pixel set both ends. The right end is
  // exclusive, hence x + 1: record 0 has leg pixels from column 11 to 29, which gives 30 - 11 =
  // 19.
  int left = 1000, right = -1000;
  for (const auto& [x, y] : PixelsOf(index)) {
    if (y < FirstLegRow(index)) continue;
    left = std::min(left, x);
    right = std::max(right, x + 1);
  }
  return right - left;
}

// How far forward a row of the frame reaches: its rightmost pixel facing right, its
// leftmost pixel (counted from the right) facing left.
int Reach(int index, int row) {
  // Facing left, x is negated so that a larger result means further forward in both directions.
  // Record 60 has its leftmost pixel of row 24 at column 2, giving -2, which beats the -6 of row
  // 23. A row without pixels stays at -1000.
  int reach = -1000;
  for (const auto& [x, y] : PixelsOf(index)) {
    if (y == row) reach = std::max(reach, FacesLeft(index) ? -x : x);
  }
  return reach;
}

// The desktop is made when the fixture is constructed, before SetUp loads the records into the
// global store. Tests built on this class can therefore read FrameRgn straight away.
class FrameCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { mod_RGN_Data::LoadFrames(); }
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
};

TEST_F(FrameCatalogueTest, EveryHeaderFollowsTheRulesAndTheHeaderTable) {
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    const RGNDATAHEADER& h = FrameRgn[i].rdh;
    const Header& want = kHeaderTable[static_cast<std::size_t>(i)];
    EXPECT_EQ(h.dwSize, 32u);
    EXPECT_EQ(h.iType, 1u);
    // This and the next check stop the test on failure, because the loops below trust nCount as
    // the number of slots in use.
    ASSERT_EQ(h.nCount, want.nCount);
    ASSERT_LE(h.nCount, 33u);
    // A RECT is 16 bytes, so the 30 rectangles of record 0 make 480.
    EXPECT_EQ(h.nRgnSize, 16 * h.nCount);
    const Rect bound = {h.rcBound.left, h.rcBound.top, h.rcBound.right, h.rcBound.bottom};
    EXPECT_EQ(bound, (Rect{want.left, 2, want.right, WindowPx(i)}));
    // rcBound is the bounding box of the rectangles in use.
    Rect box = {1000, 1000, -1000, -1000};
    for (const Rect& r : RectsOf(FrameRgn[i])) {
      box = {std::min(box[0], r[0]), std::min(box[1], r[1]), std::max(box[2], r[2]),
             std::max(box[3], r[3])};
    }
    EXPECT_EQ(bound, box);
  }
}

// The order is that of a Win32 region: bands from top to bottom, spans from left to right within a
// band, and no two neighbours that could have been merged.
TEST_F(FrameCatalogueTest, RectanglesAreInTheBandedOrder) {
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    const std::vector<Rect> rects = RectsOf(FrameRgn[i]);
    std::vector<std::pair<int, int>> previousSpans;
    // Starting at -1 keeps the first band from counting as touching a band above it.
    int previousBottom = -1;
    // The loop has no step of its own. The inner loop moves n past a whole band, and by at least
    // one rectangle, since the first always matches its own top.
    for (std::size_t n = 0; n < rects.size();) {
      const int top = rects[n][1], bottom = rects[n][3];
      std::vector<std::pair<int, int>> spans;
      for (; n < rects.size() && rects[n][1] == top; ++n) {
        const Rect& r = rects[n];
        ASSERT_LT(r[0], r[2]) << "an empty rectangle";
        ASSERT_EQ(r[3], bottom) << "one band, one top and one bottom";
        if (!spans.empty()) {
          // The comparison is strict because touching spans, such as {12, 17} and {17, 21}, would
          // have to be one span.
          ASSERT_LT(spans.back().second, r[0]) << "spans overlap or touch";
        }
        spans.emplace_back(r[0], r[2]);
      }
      ASSERT_LT(top, bottom);
      // Equality is allowed, as bands normally touch, and so is a gap of empty rows.
      ASSERT_GE(top, previousBottom) << "bands overlap or go up";
      // Equal spans one above the other belong in one taller band, as in record 0, where rows 25
      // and 26 share the band {25, 27}.
      if (top == previousBottom) {
        EXPECT_NE(spans, previousSpans) << "touching bands with equal spans";
      }
      previousSpans = spans;
      previousBottom = bottom;
    }
  }
}

TEST_F(FrameCatalogueTest, HeadNeckAndBodyAreTheFixedBandsOfTheFigure) {
  const std::vector<Band> figureA = {{2, 3, {{15, 17}}},   {3, 4, {{13, 19}}},  {4, 6, {{12, 20}}},
                                     {6, 8, {{13, 19}}},   {8, 9, {{15, 17}}},  {9, 10, {{14, 18}}},
                                     {10, 15, {{13, 19}}}, {15, 18, {{12, 20}}}};
  // FrameNo 3 to 5: the body lacks column 18 of row 13 (column 13 facing left).
  auto notched = [&](int column) {
    // The first six bands, rows 2 to 9, are shared with the plain figure. The body band {10, 15}
    // is then cut into three, because the banded order needs row 13 to be a band of its own.
    std::vector<Band> bands(figureA.begin(), figureA.begin() + 6);
    // The two spans mirror each other in the 32 pixel width: 32 - 18 = 14 and 32 - 13 = 19.
    const std::pair<int, int> row13 = column == 18 ? std::pair{13, 18} : std::pair{14, 19};
    bands.push_back({10, 13, {{13, 19}}});
    bands.push_back({13, 14, {row13}});
    bands.push_back({14, 15, {{13, 19}}});
    bands.push_back({15, 18, {{12, 20}}});
    return bands;
  };
  const std::vector<Band> figureB = {{2, 3, {{11, 15}}}, {3, 5, {{10, 16}}},  {5, 6, {{11, 15}}},
                                     {6, 7, {{12, 14}}}, {7, 12, {{11, 15}}}, {12, 15, {{10, 16}}}};
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    const int frameNo = i % 20;
    std::vector<Band> fixed = figureB;
    if (IsFigureA(i)) {
      fixed = frameNo >= 3 && frameNo <= 5 ? notched(FacesLeft(i) ? 13 : 18) : figureA;
    }
    const std::vector<Rect> want = Expand(fixed);
    const std::vector<Rect> rects = RectsOf(FrameRgn[i]);
    // Strictly more rectangles than the fixed part must exist. Both the iterator range and the
    // index of the first leg rectangle below depend on it.
    ASSERT_GT(rects.size(), want.size());
    EXPECT_EQ(
        std::vector<Rect>(rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(want.size())),
        want);
    // The legs begin a band of their own right below the body.
    EXPECT_EQ(rects[want.size()][1], FirstLegRow(i));
  }
}

// Rows count from 0, so the lowest pixel is in row 31 for figure A and row 24 for figure B. A
// frame ending higher would seem to float above the ground.
TEST_F(FrameCatalogueTest, EveryFrameStandsOnTheLastRowOfItsWindow) {
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    int lowest = -1;
    for (const auto& [x, y] : PixelsOf(i)) lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, WindowPx(i) - 1);
  }
}

// Records 0, 20, 40 and 60 are spelled out in full and compared rectangle by rectangle, so a
// different split of the same pixels fails as well. The rules in the other tests would not notice
// a wrong leg that is still well formed.
TEST_F(FrameCatalogueTest, TheFirstFrameOfEachBlockIsTheDrawnTable) {
  const std::vector<Band> record0 = {
      {2, 3, {{15, 17}}},
      {3, 4, {{13, 19}}},
      {4, 6, {{12, 20}}},
      {6, 8, {{13, 19}}},
      {8, 9, {{15, 17}}},
      {9, 10, {{14, 18}}},
      {10, 15, {{13, 19}}},
      {15, 18, {{12, 20}}},
      {18, 19, {{12, 17}, {18, 21}}},
      {19, 20, {{12, 21}}},
      {20, 21, {{11, 22}}},
      {21, 22, {{11, 23}}},
      {22, 23, {{14, 17}, {18, 21}}},
      {23, 24, {{14, 16}, {19, 21}}},
      {24, 25, {{14, 16}, {19, 22}}},
      {25, 27, {{13, 16}, {20, 23}}},
      {27, 28, {{12, 15}, {21, 24}}},
      {28, 29, {{12, 15}, {22, 24}}},
      {29, 30, {{12, 14}, {22, 27}}},
      {30, 31, {{12, 19}, {22, 30}}},
      {31, 32, {{12, 17}}},
  };
  const std::vector<Band> record40 = {
      {2, 3, {{15, 17}}},
      {3, 4, {{13, 19}}},
      {4, 6, {{12, 20}}},
      {6, 8, {{13, 19}}},
      {8, 9, {{15, 17}}},
      {9, 10, {{14, 18}}},
      {10, 15, {{13, 19}}},
      {15, 18, {{12, 20}}},
      {18, 19, {{11, 14}, {15, 20}}},
      {19, 20, {{11, 20}}},
      {20, 21, {{10, 21}}},
      {21, 22, {{9, 21}}},
      {22, 23, {{11, 14}, {15, 18}}},
      {23, 24, {{11, 13}, {16, 18}}},
      {24, 25, {{10, 13}, {16, 18}}},
      {25, 27, {{9, 12}, {16, 19}}},
      {27, 28, {{8, 11}, {17, 20}}},
      {28, 29, {{8, 10}, {17, 20}}},
      {29, 30, {{5, 10}, {18, 20}}},
      {30, 31, {{2, 10}, {13, 20}}},
      {31, 32, {{15, 20}}},
  };
  const std::vector<Band> record20 = {
      {2, 3, {{11, 15}}},
      {3, 5, {{10, 16}}},
      {5, 6, {{11, 15}}},
      {6, 7, {{12, 14}}},
      {7, 12, {{11, 15}}},
      {12, 15, {{10, 16}}},
      {15, 16, {{10, 17}}},
      {16, 18, {{9, 18}}},
      {18, 19, {{11, 14}, {15, 17}}},
      {19, 20, {{11, 13}, {15, 18}}},
      {20, 21, {{11, 13}, {16, 18}}},
      {21, 22, {{11, 13}, {16, 19}}},
      {22, 23, {{10, 12}, {17, 19}}},
      {23, 24, {{10, 12}, {18, 19}}},
      {24, 25, {{10, 15}, {18, 24}}},
  };
  // This is nearly record 20 turned in a width of 26. Row 23 shows the difference: {18, 19} turns
  // into {7, 8}, but the record has {6, 8}, one pixel more at column 6.
  const std::vector<Band> record60 = {
      {2, 3, {{11, 15}}},
      {3, 5, {{10, 16}}},
      {5, 6, {{11, 15}}},
      {6, 7, {{12, 14}}},
      {7, 12, {{11, 15}}},
      {12, 15, {{10, 16}}},
      {15, 16, {{9, 16}}},
      {16, 18, {{8, 17}}},
      {18, 19, {{9, 11}, {12, 15}}},
      {19, 20, {{8, 11}, {13, 15}}},
      {20, 21, {{8, 10}, {13, 15}}},
      {21, 22, {{7, 10}, {13, 15}}},
      {22, 23, {{7, 9}, {14, 16}}},
      {23, 24, {{6, 8}, {14, 16}}},
      {24, 25, {{2, 8}, {11, 16}}},
  };
  EXPECT_EQ(RectsOf(FrameRgn[0]), Expand(record0));
  EXPECT_EQ(RectsOf(FrameRgn[20]), Expand(record20));
  EXPECT_EQ(RectsOf(FrameRgn[40]), Expand(record40));
  EXPECT_EQ(RectsOf(FrameRgn[60]), Expand(record60));
}

// The loaded records are taken over unchanged from the base; the class exists to group the tests
// about movement.
class FrameWalkCycleTest : public FrameCatalogueTest {};

// The width of the legs is measured at chosen steps: wide at 0, narrow in the middle, wide again
// by 16. Figure B goes from 15 columns to 6 and back to 16.
TEST_F(FrameWalkCycleTest, TheLegsSpreadDrawTogetherAndSpreadAgain) {
  struct Case {
    int figureBase, frameNo, columnsRight, columnsLeft;
  };
  // Facing left, FrameNo 16 of figure B has no counterpart of the toe that record 36 puts
  // beyond its window, so it covers one column fewer.
  const Case cases[] = {
      {0, 0, 19, 19},  {0, 11, 8, 8},    {0, 16, 19, 19}, {0, 19, 19, 19},  // figure A
      {20, 0, 15, 15}, {20, 8, 6, 6},    {20, 9, 6, 6},   {20, 10, 6, 6},
      {20, 11, 6, 6},  {20, 16, 16, 15},  // figure B
  };
  for (const Case& c : cases) {
    // The same step facing left is always 40 records on, for both figures.
    const int right = c.figureBase + c.frameNo, left = right + 40;
    EXPECT_EQ(LegColumns(right), c.columnsRight) << "record " << right;
    EXPECT_EQ(LegColumns(left), c.columnsLeft) << "record " << left;
  }
}

// A lifted foot shows as row 23 reaching further forward than row 24, the ground row. Planted, the
// ground row reaches at least as far: in record 20 the rightmost pixel is column 23 in row 24 and
// column 18 in row 23.
TEST_F(FrameWalkCycleTest, FigureBLiftsItsFrontFootOneRowAtTheEndOfTheStep) {
  for (int facing : {0, 40}) {
    for (int frameNo = 17; frameNo <= 19; ++frameNo) {
      const int index = 20 + frameNo + facing;
      EXPECT_GT(Reach(index, 23), Reach(index, 24)) << "record " << index;
    }
    // Planted at the start of the step and at its longest stride.
    for (int frameNo : {0, 16}) {
      const int index = 20 + frameNo + facing;
      EXPECT_GE(Reach(index, 24), Reach(index, 23)) << "record " << index;
    }
  }
}

TEST_F(FrameWalkCycleTest, EveryFrameDiffersFromTheOneBefore) {
  for (int block = 0; block < kFrames; block += 20) {
    for (int k = 0; k < 20; ++k) {
      // Adding 19 modulo 20 steps back by one within the block and wraps, so frame 0 is compared
      // with frame 19, the pair met when the cycle starts again. Comparing pixels means a mere
      // change of rectangles does not count as movement.
      const int index = block + k, before = block + (k + 19) % 20;
      EXPECT_NE(PixelsOf(index), PixelsOf(before)) << "record " << index;
    }
  }
}

class FrameMirrorTest : public FrameCatalogueTest {};

// The rectangles themselves must match, not just the pixels. The width of 32 maps the body span
// {12, 20} onto itself.
TEST_F(FrameMirrorTest, FigureAFacingLeftIsTheExactMirrorImage) {
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(RectsOf(FrameRgn[40 + k]), Mirrored(RectsOf(FrameRgn[k]), 32)) << "record " << 40 + k;
  }
}

// The turning width is 26 although the window is 25 wide: the body span {10, 16} maps onto itself
// only then. A width of 25 would move the body one column.
TEST_F(FrameMirrorTest, FigureBFacingLeftIsTheExactMirrorImageInMidStep) {
  for (int k = 1; k <= 13; ++k) {
    EXPECT_EQ(RectsOf(FrameRgn[60 + k]), Mirrored(RectsOf(FrameRgn[20 + k]), 26))
        << "record " << 60 + k;
  }
}

TEST_F(FrameMirrorTest, FigureBFacingLeftDiffersOnlyInColumnSixAroundTheStride) {
  // These are the seven steps that the exact comparison above leaves out. Together the two tests
  // cover all twenty.
  for (int k : {0, 14, 15, 16, 17, 18, 19}) {
    SCOPED_TRACE(60 + k);
    // Pixels are compared here because one extra pixel can change how a whole row is cut into
    // rectangles.
    Pixels mirror = PixelsOf(Mirrored(RectsOf(FrameRgn[20 + k]), 26));
    const Pixels stored = PixelsOf(60 + k);
    if (k == 16) {
      // Record 36's toe beyond the window has no counterpart facing left.
      ASSERT_TRUE(PixelsOf(36).count({25, 24}));
      ASSERT_TRUE(mirror.count({0, 24}));
      EXPECT_FALSE(stored.count({0, 24}));
      // The toe at column 25 turns to 26 - 1 - 25 = 0. It is taken out of the mirror image once
      // its absence from record 76 is confirmed, so that what remains to compare lies in column 6.
      mirror.erase({0, 24});
    }
    Pixels differ;
    // The algorithm needs both ranges sorted, which the sets guarantee.
    std::set_symmetric_difference(mirror.begin(), mirror.end(), stored.begin(), stored.end(),
                                  std::inserter(differ, differ.end()));
    // At least one pixel must differ, so a record corrected into an exact mirror image fails here
    // too.
    EXPECT_GE(differ.size(), 1u);
    EXPECT_LE(differ.size(), 4u);
    for (const auto& [x, y] : differ) {
      EXPECT_EQ(x, 6);
      EXPECT_GE(y, 19);
      EXPECT_LE(y, 23);
    }
  }
  // The one pixel of record 60 that its mirror image lacks.
  EXPECT_TRUE(PixelsOf(60).count({6, 23}));
}

// Unlike the catalogue fixture, this one does not load the records: its tests call LoadFrames
// themselves, at the moment they need it.
class FrameStoreTest : public ::testing::Test {
 protected:
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
};

// A spare slot is one at or after nCount. For record 0, with 30 rectangles, slots 30 to 32 are
// checked.
TEST_F(FrameStoreTest, RecordEightyAndEverySpareSlotStayZero) {
  mod_RGN_Data::LoadFrames();
  const FrameRgnData zero{};
  EXPECT_EQ(std::memcmp(&FrameRgn[80], &zero, sizeof zero), 0);
  for (int i = 0; i < kFrames; ++i) {
    for (DWORD slot = FrameRgn[i].rdh.nCount; slot < kSlots; ++slot) {
      EXPECT_EQ(std::memcmp(&FrameRgn[i].Buffer[slot], &zero.Buffer[0], sizeof(RECT)), 0)
          << "record " << i << " slot " << slot;
    }
  }
  // The fullest records still leave their last slot free.
  for (int i : {18, 19, 58, 59}) EXPECT_EQ(FrameRgn[i].rdh.nCount, 32u);
}

TEST_F(FrameStoreTest, EachFillerWritesItsHeaderAndRectanglesAndNothingElse) {
  using Filler = void (*)();
  // The position in this table is the record a filler must write, so the entries have to stay in
  // numerical order.
  const std::array<Filler, kFrames> fillers = {
      mod_RGN_Data::LoadFrame00, mod_RGN_Data::LoadFrame01, mod_RGN_Data::LoadFrame02,
      mod_RGN_Data::LoadFrame03, mod_RGN_Data::LoadFrame04, mod_RGN_Data::LoadFrame05,
      mod_RGN_Data::LoadFrame06, mod_RGN_Data::LoadFrame07, mod_RGN_Data::LoadFrame08,
      mod_RGN_Data::LoadFrame09, mod_RGN_Data::LoadFrame10, mod_RGN_Data::LoadFrame11,
      mod_RGN_Data::LoadFrame12, mod_RGN_Data::LoadFrame13, mod_RGN_Data::LoadFrame14,
      mod_RGN_Data::LoadFrame15, mod_RGN_Data::LoadFrame16, mod_RGN_Data::LoadFrame17,
      mod_RGN_Data::LoadFrame18, mod_RGN_Data::LoadFrame19, mod_RGN_Data::LoadFrame20,
      mod_RGN_Data::LoadFrame21, mod_RGN_Data::LoadFrame22, mod_RGN_Data::LoadFrame23,
      mod_RGN_Data::LoadFrame24, mod_RGN_Data::LoadFrame25, mod_RGN_Data::LoadFrame26,
      mod_RGN_Data::LoadFrame27, mod_RGN_Data::LoadFrame28, mod_RGN_Data::LoadFrame29,
      mod_RGN_Data::LoadFrame30, mod_RGN_Data::LoadFrame31, mod_RGN_Data::LoadFrame32,
      mod_RGN_Data::LoadFrame33, mod_RGN_Data::LoadFrame34, mod_RGN_Data::LoadFrame35,
      mod_RGN_Data::LoadFrame36, mod_RGN_Data::LoadFrame37, mod_RGN_Data::LoadFrame38,
      mod_RGN_Data::LoadFrame39, mod_RGN_Data::LoadFrame40, mod_RGN_Data::LoadFrame41,
      mod_RGN_Data::LoadFrame42, mod_RGN_Data::LoadFrame43, mod_RGN_Data::LoadFrame44,
      mod_RGN_Data::LoadFrame45, mod_RGN_Data::LoadFrame46, mod_RGN_Data::LoadFrame47,
      mod_RGN_Data::LoadFrame48, mod_RGN_Data::LoadFrame49, mod_RGN_Data::LoadFrame50,
      mod_RGN_Data::LoadFrame51, mod_RGN_Data::LoadFrame52, mod_RGN_Data::LoadFrame53,
      mod_RGN_Data::LoadFrame54, mod_RGN_Data::LoadFrame55, mod_RGN_Data::LoadFrame56,
      mod_RGN_Data::LoadFrame57, mod_RGN_Data::LoadFrame58, mod_RGN_Data::LoadFrame59,
      mod_RGN_Data::LoadFrame60, mod_RGN_Data::LoadFrame61, mod_RGN_Data::LoadFrame62,
      mod_RGN_Data::LoadFrame63, mod_RGN_Data::LoadFrame64, mod_RGN_Data::LoadFrame65,
      mod_RGN_Data::LoadFrame66, mod_RGN_Data::LoadFrame67, mod_RGN_Data::LoadFrame68,
      mod_RGN_Data::LoadFrame69, mod_RGN_Data::LoadFrame70, mod_RGN_Data::LoadFrame71,
      mod_RGN_Data::LoadFrame72, mod_RGN_Data::LoadFrame73, mod_RGN_Data::LoadFrame74,
      mod_RGN_Data::LoadFrame75, mod_RGN_Data::LoadFrame76, mod_RGN_Data::LoadFrame77,
      mod_RGN_Data::LoadFrame78, mod_RGN_Data::LoadFrame79,
  };
  mod_RGN_Data::LoadFrames();
  // The copy is taken before the store is overwritten below, and includes the spare record 80. It
  // is the reference for each filler's output.
  std::vector<FrameRgnData> loaded(FrameRgn, FrameRgn + 81);

  // A store full of a byte pattern shows every byte a filler touches.
  FrameRgnData pattern;
  std::memset(&pattern, 0xA5, sizeof pattern);
  for (int n = 0; n < kFrames; ++n) {
    SCOPED_TRACE(n);
    // The whole store is reset for each filler, so nothing an earlier one wrote can hide a missing
    // or stray write. After the last round the pattern is still in the other records, so a later
    // test must load the frames again.
    std::fill(std::begin(FrameRgn), std::end(FrameRgn), pattern);
    fillers[static_cast<std::size_t>(n)]();
    const FrameRgnData& record = FrameRgn[n];
    const FrameRgnData& want = loaded[static_cast<std::size_t>(n)];
    EXPECT_EQ(std::memcmp(&record.rdh, &want.rdh, sizeof want.rdh), 0);
    // The record splits here: the first nCount slots must equal the loaded ones, and the rest must
    // still hold the pattern. With 30 rectangles, 480 bytes are compared with the reference and
    // the last three slots with the pattern.
    const std::size_t used = sizeof(RECT) * want.rdh.nCount;
    EXPECT_EQ(std::memcmp(record.Buffer, want.Buffer, used), 0);
    EXPECT_EQ(std::memcmp(&record.Buffer[want.rdh.nCount], &pattern.Buffer[want.rdh.nCount],
                          sizeof pattern.Buffer - used),
              0)
        << "the spare slots are left alone";
    for (int other = 0; other < 81; ++other) {
      if (other == n) continue;
      // The first damaged neighbour ends the test, as a filler that writes too far could otherwise
      // report dozens of records.
      ASSERT_EQ(std::memcmp(&FrameRgn[other], &pattern, sizeof pattern), 0) << "record " << other;
    }
  }
}

// The header's 32 bytes and 30 rectangles of 16 make 512. Reading them from the record's address
// also shows that Buffer follows the header without a gap.
TEST_F(FrameStoreTest, FrameZeroGoesOverAsFiveHundredAndTwelveBytes) {
  mod_RGN_Data::LoadFrames();
  const RGNDATAHEADER& h = FrameRgn[0].rdh;
  ASSERT_EQ(h.dwSize + h.nRgnSize, 512u);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&FrameRgn[0]);
  const std::optional<tk::Region> region = tk::DecodeRegionData(bytes, 512);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->rects.size(), 30u);
  // One byte fewer no longer holds the thirtieth rectangle.
  EXPECT_FALSE(tk::DecodeRegionData(bytes, 511));
}

class FrmFrameProbe final : public tk::Form {
 public:
  FrmFrameProbe() : tk::Form(Design()) {}
  // It is static because the base class needs the design before the form itself is constructed.
  static tk::FormDesign Design() {
    tk::FormDesign d;
    // Without a border the window's outer rectangle is exactly the form's size, which the pixel
    // checks below rely on.
    d.BorderStyle = 0;
    d.ShowInTaskbar = false;
    // At 15 twips a pixel, 1500 puts the window at pixel 100, clear of the screen's corner.
    d.Left = 1500;
    d.Top = 1500;
    d.BackColor = 0x0080C0FF;
    return d;
  }
};
tk::FormInstance<FrmFrameProbe> frmFrameProbe;

class FrameShapeTest : public FrameCatalogueTest {
 protected:
  // The size has to fit the figure of the record, since the two figures' windows differ by seven
  // pixels each way.
  void SizeFor(int index) {
    if (IsFigureA(index)) {
      mod_RGN_Data::SizeFigureA(*frmFrameProbe);
    } else {
      mod_RGN_Data::SizeFigureB(*frmFrameProbe);
    }
  }
  // The window is looked up again on each call, so the checks see its present state. It must
  // exist: the result of Find is dereferenced without a test.
  const headless::Window& Window() { return *desktop.Find(frmFrameProbe->Window()); }
};

// At 15 twips a pixel, 480 gives 32 pixels and 375 gives 25. The second sizing also shows that the
// window shrinks in place, its left and top still at 100.
TEST_F(FrameShapeTest, TheFigureSizesGiveThirtyTwoAndTwentyFivePixelWindows) {
  mod_RGN_Data::SizeFigureA(*frmFrameProbe);
  EXPECT_EQ(frmFrameProbe->Height(), 480);
  EXPECT_EQ(frmFrameProbe->Width(), 480);
  EXPECT_EQ(Window().outer, (tk::PixelRect{100, 100, 132, 132}));
  mod_RGN_Data::SizeFigureB(*frmFrameProbe);
  EXPECT_EQ(frmFrameProbe->Height(), 375);
  EXPECT_EQ(frmFrameProbe->Width(), 375);
  EXPECT_EQ(Window().outer, (tk::PixelRect{100, 100, 125, 125}));
}

TEST_F(FrameShapeTest, EachRecordCutsTheWindowToExactlyItsPixels) {
  // One window through all eighty: each shaping must replace the outline before it.
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    SizeFor(i);
    mod_RGN_Proc::SetWindowShape(i, *frmFrameProbe);
    ASSERT_TRUE(Window().region);
    const Pixels want = PixelsOf(i);
    Pixels shown;
    // The scan starts two pixels before the window and ends beyond its largest size, so stray
    // pixels outside are caught and record 36's column 25 is included.
    for (int y = -2; y < 36; ++y) {
      for (int x = -2; x < 36; ++x) {
        if (Window().region->Contains(x, y)) shown.insert({x, y});
      }
    }
    EXPECT_EQ(shown, want);
  }
  EXPECT_TRUE(desktop.Messages().empty());
}

// A 25 pixel window has columns 0 to 24, while the record's toe reaches column 25. The region must
// be accepted and kept whole, and the drawing cut at the window's edge.
TEST_F(FrameShapeTest, RecordThirtySixsToeBeyondTheWindowIsClippedNotRejected) {
  mod_RGN_Data::SizeFigureB(*frmFrameProbe);
  mod_RGN_Proc::SetWindowShape(36, *frmFrameProbe);
  frmFrameProbe->Show();
  ASSERT_TRUE(desktop.Messages().empty());
  ASSERT_TRUE(Window().region);
  EXPECT_TRUE(Window().region->Contains(25, 24)) << "the region keeps the rectangle whole";
  const tk::Raster screen = desktop.Render();
  const int left = Window().outer.left, top = Window().outer.top;
  // The screen's corner lies outside the probe's window, so its colour stands for the bare
  // desktop.
  const std::uint32_t desktopColour = screen.At(0, 0);
  EXPECT_NE(screen.At(left + 24, top + 24), desktopColour) << "the last column is shown";
  EXPECT_EQ(screen.At(left + 25, top + 24), desktopColour) << "one pixel beyond is not";
  // The point at column 12, row 10 is inside figure B's body, so the toe must have the same colour
  // as the rest of the form.
  EXPECT_EQ(screen.At(left + 24, top + 24), screen.At(left + 12, top + 10));
}

}  // namespace
