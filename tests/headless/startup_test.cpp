#include <gtest/gtest.h>

#include "platform/display_scale.h"
#include "support/harness.h"
#include "walker/frmWalker.h"

namespace {

headless::Config Screen(std::int32_t widthPx, double dpi, std::int32_t workBottom,
                        std::int32_t caption = 18) {
  headless::Config c;
  c.widthPx = widthPx;
  c.scale = tk::ScaleForDpi(dpi);
  c.workAreaBottomPx = workBottom;
  c.captionPx = caption;
  return c;
}

// The program computes at 15 twips per pixel on every screen; its pixels are the screen's
// divided by the display scale, rounded down, so that the feet stand on the taskbar's top
// edge to within one device pixel less than the scale.
TEST(StartupTest, GroundIsTheWorkAreasBottomEdgeInLogicalPixels) {
  struct Case {
    double dpi;
    std::int32_t workBottom, caption;
    std::int32_t ground;
  };
  const Case cases[] = {
      {96, 728, 18, 10920},
      {120, 1040, 18, 15600},  // 120 dots per inch is scale 1: 15 twips per pixel
      {144, 1456, 36, 10920},  // 144 and 192 are scale 2
      {144, 1457, 27, 10920},  // 728.5 logical pixels: down to 728, whatever the caption
      {192, 1455, 36, 10905},
      {288, 2186, 54, 10920},  // scale 3: 728.67 down to 728
  };
  for (const Case& c : cases) {
    harness::FreshDesktop(Screen(1024, c.dpi, c.workBottom, c.caption));
    EXPECT_EQ(mod_Sub::GetGroundY(), c.ground) << c.dpi << " dpi, " << c.workBottom;
    EXPECT_EQ(tk::Screen.TwipsPerPixelY(), 15);
  }
}

TEST(StartupTest, TalkLimitIsTheLogicalScreenLessEighteenAtSigns) {
  // Eighteen full-width at signs in the default font are 2970 twips on this desktop, at
  // every scale: measured at k times the size and divided back by k.
  struct Case {
    std::int32_t widthPx;
    double dpi;
    std::int32_t talkLimit;
  };
  const Case cases[] = {{1024, 96, 15360 - 2970},
                        {800, 120, 12000 - 2970},
                        {2048, 192, 15360 - 2970},
                        {2049, 144, 15360 - 2970},  // 1024.5 logical pixels: 1024
                        {3072, 288, 15360 - 2970}};
  for (const Case& c : cases) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop(Screen(c.widthPx, c.dpi, 700));
    harness::EndAt(desktop, 1);
    EXPECT_EQ(harness::RunUntilEnd([] { mod_Sub::Main(); }), 0);
    EXPECT_EQ(mod_Sub::TalkLimit, c.talkLimit) << c.widthPx << " at " << c.dpi << " dpi";
  }
}

TEST(StartupTest, TheLoopSleepsBeforeItsFirstStep) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  struct Seen {
    bool shown = false;
    std::int32_t frameNo = -1;
    std::uint64_t at = 0;
  };
  std::vector<Seen> seen;
  desktop.OnClock([&](std::uint64_t now) {
    const headless::Window* w = desktop.Find(frmWalker->Window());
    seen.push_back({w != nullptr && w->visible, mod_Sub::FrameNo, now});
    if (seen.size() == 2) tk::End(0);
  });
  EXPECT_EQ(harness::RunUntilEnd([] { mod_Sub::Main(); }), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].shown) << "shown before the first sleep";
  EXPECT_EQ(seen[0].frameNo, 0) << "no step before the first sleep";
  EXPECT_EQ(seen[1].frameNo, 1) << "one step between the sleeps";
  EXPECT_EQ(seen[0].at, static_cast<std::uint64_t>(frmWalker->TimerInterval));
}

}  // namespace
