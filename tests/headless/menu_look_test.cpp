// The pop-up menu's look, which every window system's menu uses: where its entries lie,
// how the keys step through them, and where it opens.
#include "platform/menu_look.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using tk::PixelRect;

const std::vector<tk::MenuEntry> kEntries = {
    {"バージョン情報", false}, {"-", true}, {"終了", false}};

// The widths stand in the order of kEntries, one per entry; the separator has no caption to
// measure and gets 0.
tk::MenuLayout Layout(std::vector<float> widths = {90, 0, 30}) {
  return tk::LayOutMenu(kEntries, widths, 12);
}

TEST(MenuLayoutTest, PointsFindTheirEntryAndSeparatorsPickNothing) {
  const tk::MenuLayout m = Layout();
  ASSERT_EQ(m.rows.size(), 3u);
  EXPECT_LT(m.rows[1].bottom - m.rows[1].top, m.rows[0].bottom - m.rows[0].top);
  const auto mid = [](const PixelRect& r) {
    return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  struct Case {
    std::pair<int, int> at;
    int entry;
  };
  // Besides the middles of the rows, the points probe the borders: the top-left corner and the
  // last pixel line belong to no entry, and a point level with a row but at x = -5 or x = m.width
  // is outside, so the right edge is exclusive.
  for (const Case& c :
       {Case{mid(m.rows[0]), 0}, Case{mid(m.rows[1]), -1}, Case{mid(m.rows[2]), 2},
        Case{{0, 0}, -1}, Case{{m.width / 2, m.height - 1}, -1},
        Case{{-5, mid(m.rows[0]).second}, -1}, Case{{m.width, mid(m.rows[2]).second}, -1}}) {
    EXPECT_EQ(tk::EntryAt(m, c.at.first, c.at.second), c.entry) << c.at.first << "," << c.at.second;
  }
  EXPECT_GE(m.width, 90 + 2) << "the widest caption fits";
}

TEST(MenuLayoutTest, KeysStepOverSeparatorsAndWrapRound) {
  const tk::MenuLayout m = Layout();
  // -1 stands for no entry picked yet: a step down from it lands on the first entry, a step up on
  // the last. Between 0 and 2 the separator at 1 is passed over in both directions.
  EXPECT_EQ(tk::NextPickable(m, -1, 1), 0);
  EXPECT_EQ(tk::NextPickable(m, 0, 1), 2);
  EXPECT_EQ(tk::NextPickable(m, 2, 1), 0);
  EXPECT_EQ(tk::NextPickable(m, -1, -1), 2);
  EXPECT_EQ(tk::NextPickable(m, 2, -1), 0);
}

TEST(MenuLayoutTest, TheMenuOpensAtThePointerAndFlipsWhereItsMonitorEnds) {
  const tk::MenuLayout m = Layout();
  struct Case {
    const char* what;
    PixelRect monitor;
    std::int32_t x, y;
    std::int32_t left, top;  // where the menu's corner goes
  };
  const PixelRect one{0, 0, 1024, 768}, second{1280, 0, 2560, 800};
  // Each axis flips on its own. At x = 1020 a menu at least 92 wide would pass 1024, so its right
  // edge goes to the pointer instead; at x = 1282 it fits and only the bottom flips. When neither
  // side has room, as on the 20 by 20 monitor, the menu starts at the monitor's own corner.
  const Case cases[] = {
      {"room to the right and below", one, 100, 50, 100, 50},
      {"the bottom-right corner", one, 1020, 760, 1020 - m.width, 760 - m.height},
      {"a second monitor's right edge", second, 2555, 300, 2555 - m.width, 300},
      {"a shorter second monitor's bottom", second, 1400, 795, 1400, 795 - m.height},
      {"not onto the monitor to the left", second, 1282, 795, 1282, 795 - m.height},
      {"a monitor smaller than the menu", {1280, 0, 1300, 20}, 1290, 10, 1280, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::PlaceMenu(m, c.x, c.y, c.monitor),
              (PixelRect{c.left, c.top, c.left + m.width, c.top + m.height}))
        << c.what;
  }
}

}  // namespace
