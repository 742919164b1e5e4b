/*
 * Checks the decoder that turns a binary region record into rectangles, and the banded form of a
 * region. Records are built in memory with a header whose fields can be made to disagree with the
 * data, then decoded with a separately given size. A record that cannot be trusted gives no region
 * at all, while one with nothing to draw gives an empty region.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/region.h"

namespace {

// The count is given apart from the rectangles so that a record can claim more or fewer than it
// holds. The header takes 32 bytes, of which the last 16 stay zero, and each rectangle takes 16.
std::vector<std::uint8_t> Record(std::uint32_t headerSize, std::uint32_t type, std::uint32_t count,
                                 const std::vector<tk::PixelRect>& rects) {
  std::vector<std::uint8_t> bytes(32 + 16 * rects.size());
  const std::uint32_t head[4] = {headerSize, type, count, static_cast<std::uint32_t>(16 * count)};
  std::memcpy(bytes.data(), head, sizeof head);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const std::int32_t r[4] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    std::memcpy(bytes.data() + 32 + 16 * i, r, sizeof r);
  }
  return bytes;
}

TEST(RegionDecoderTest, ReadsTheRectanglesInUseAndNothingBehindThem) {
  // Three rectangles are stored but two are counted, and the size passed below is 64 of the 80
  // bytes.
  auto bytes = Record(32, 1, 2, {{15, 2, 17, 3}, {13, 3, 19, 4}, {99, 99, 100, 100}});
  const auto region = tk::DecodeRegionData(bytes.data(), 32 + 2 * 16);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->rects, (std::vector<tk::PixelRect>{{15, 2, 17, 3}, {13, 3, 19, 4}}));
}

TEST(RegionDecoderTest, RefusesWhatItCannotBuild) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t size;
  };
  const auto good = Record(32, 1, 1, {{0, 0, 1, 1}});
  // A good record is 48 bytes long. In the overflow case 16 * 0x10000001 wraps to 16 in 32 bits,
  // which looks like exactly one rectangle, so the check must not be made on the wrapped product.
  const Case cases[] = {
      {"no bytes", {}, 0},
      {"fewer bytes than a header", good, 31},
      {"header size 16", Record(16, 1, 1, {{0, 0, 1, 1}}), 48},
      {"header size 33", Record(33, 1, 1, {{0, 0, 1, 1}}), 48},
      {"type 0", Record(32, 0, 1, {{0, 0, 1, 1}}), 48},
      {"type 2", Record(32, 2, 1, {{0, 0, 1, 1}}), 48},
      {"one more rectangle than the bytes hold", Record(32, 1, 2, {{0, 0, 1, 1}}), 48},
      {"a rectangle cut short", good, 47},
      {"a count that overflows 32 bits of bytes", Record(32, 1, 0x10000001u, {{0, 0, 1, 1}}), 48},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(tk::DecodeRegionData(c.bytes.empty() ? nullptr : c.bytes.data(), c.size))
        << c.what;
  }
}

TEST(RegionDecoderTest, EmptyAndInvertedRectanglesAddNothing) {
  auto bytes = Record(32, 1, 4, {{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 5, 5}, {1, 1, 2, 2}});
  const auto region = tk::DecodeRegionData(bytes.data(), bytes.size());
  ASSERT_TRUE(region);
  EXPECT_EQ(region->rects, (std::vector<tk::PixelRect>{{1, 1, 2, 2}}));
  auto none = Record(32, 1, 0, {});
  const auto empty = tk::DecodeRegionData(none.data(), none.size());
  ASSERT_TRUE(empty) << "a record with no rectangles is an empty region, not a failure";
  EXPECT_TRUE(empty->rects.empty());
}

TEST(RegionDecoderTest, TheTransformMovesAndScalesButRotationIsRefused) {
  auto bytes = Record(32, 1, 1, {{1, 2, 3, 4}});
  // The first and fourth numbers scale x and y and the last two move them: x goes from 1 and 3 to
  // 2 * 1 + 10 = 12 and 2 * 3 + 10 = 16, y from 2 and 4 to 22 and 24.
  const auto moved = tk::DecodeRegionData(bytes.data(), bytes.size(), {2, 0, 0, 1, 10, 20});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->rects[0], (tk::PixelRect{12, 22, 16, 24}));
  EXPECT_FALSE(tk::DecodeRegionData(bytes.data(), bytes.size(), {0, 1, -1, 0, 0, 0}));
}

TEST(RegionDecoderTest, BandedFormJoinsTouchingSpansAndEqualBands) {
  tk::Region r;
  // The touching spans 0-2 and 2-4 join into 0-4, which makes the first band equal to the one
  // below, so both merge into rows 0 to 2. In row 5 the overlapping spans 1-3 and 0-2, given out
  // of order, become 0-3.
  r.rects = {{0, 0, 2, 1}, {2, 0, 4, 1}, {0, 1, 4, 2}, {6, 0, 7, 2}, {1, 5, 3, 6}, {0, 5, 2, 6}};
  EXPECT_EQ(r.Banded(), (std::vector<tk::PixelRect>{{0, 0, 4, 2}, {6, 0, 7, 2}, {0, 5, 3, 6}}));
}

}  // namespace
