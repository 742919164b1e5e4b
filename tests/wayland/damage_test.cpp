// The damage list: rectangles that overlap or touch become their bounding box, others
// stay apart, and a rectangle that bridges two merges all three.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/wayland/wl_buffers.h"

namespace {

using tk::PixelRect;

std::vector<PixelRect> Sorted(std::vector<PixelRect> v) {
  std::sort(v.begin(), v.end(), [](const PixelRect& a, const PixelRect& b) {
    return std::tie(a.left, a.top) < std::tie(b.left, b.top);
  });
  return v;
}

TEST(DamageTest, OverlappingAndTouchingRectanglesMergeOthersStayApart) {
  struct Case {
    const char* what;
    std::vector<PixelRect> added;
    std::vector<PixelRect> list;
  };
  const Case cases[] = {
      {"a window moved by a pixel", {{10, 0, 42, 32}, {11, 0, 43, 32}}, {{10, 0, 43, 32}}},
      {"side by side", {{0, 0, 8, 18}, {8, 1, 20, 16}}, {{0, 0, 20, 18}}},
      {"apart", {{0, 0, 8, 8}, {20, 0, 28, 8}}, {{0, 0, 8, 8}, {20, 0, 28, 8}}},
      {"a bridge", {{0, 0, 8, 8}, {20, 0, 28, 8}, {6, 2, 22, 4}}, {{0, 0, 28, 8}}},
      {"empty", {{0, 0, 8, 8}, {30, 30, 30, 40}}, {{0, 0, 8, 8}}},
      {"inside", {{0, 0, 8, 8}, {2, 2, 4, 4}}, {{0, 0, 8, 8}}},
  };
  for (const Case& c : cases) {
    std::vector<PixelRect> list;
    for (const PixelRect& r : c.added) wl::AddDamage(list, r);
    EXPECT_EQ(Sorted(list), Sorted(c.list)) << c.what;
  }
}

}  // namespace
