#include <gtest/gtest.h>

#include "walker_fixture.h"

namespace {

// The screen made narrower and wider while the walker runs: the wrap points follow the
// screen, read afresh every tick; the talk band limit stays what it was at start.
TEST(ScreenChangeTest, TheWalkWrapsAtTheNewEdgesWhileTalkLimitStays) {
  struct Case {
    bool left;
    std::int32_t newWidthPx;
  };
  for (const Case& c : {Case{false, 640}, Case{false, 1600}, Case{true, 640}, Case{true, 1600}}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    FrmWalker& w = walker_fixture::Load({11, c.left, false, 0.5f, 15});
    const std::int32_t talkLimit = mod_Sub::TalkLimit;
    desktop.SetScreen(c.newWidthPx, 768, 15);
    const float sw = tk::Screen.Width();
    int wraps = 0;
    float previous = w.Left();
    for (int tick = 0; tick < 6000; ++tick) {
      tk::testing::ScriptRandom({walker_fixture::kQuiet});
      mod_Sub::WalkStep();
      const bool wrapped = c.left ? w.Left() > previous : w.Left() < previous;
      if (wrapped) {
        ++wraps;
        EXPECT_EQ(w.Left(), c.left ? sw - 11 : -480 + 11) << "re-entered at the new edge";
      }
      previous = w.Left();
      ASSERT_LE(w.Left(), c.left ? sw : sw + 11);
      ASSERT_GE(w.Left(), c.left ? -480 - 11 : -480);
    }
    EXPECT_GE(wraps, 2) << c.newWidthPx;
    EXPECT_EQ(mod_Sub::TalkLimit, talkLimit);
  }
}

}  // namespace
