/*
 * Checks what the program works out at start-up, on a headless desktop set up by the test. The
 * ground line and the talk limit are compared with values worked out by hand, and the last test
 * follows the order of showing, sleeping and stepping. Main loops until the program ends, so the
 * tests that call it arrange the end beforehand and read the program's globals afterwards.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "walker/frmWalker.h"

namespace {

headless::Config Screen(std::int32_t widthPx, float twipsPerPixel, std::int32_t workBottom) {
  headless::Config c;
  c.widthPx = widthPx;
  c.twipsPerPixel = twipsPerPixel;
  c.workAreaBottomPx = workBottom;
  return c;
}

TEST(StartupTest, GroundIsTheWorkAreasBottomEdgeRoundedHalvesToEven) {
  struct Case {
    float twipsPerPixel;
    std::int32_t workBottom;
    std::int32_t ground;
  };
  // The expected values are bottom edge times twips: 729 * 12.5 = 9112.5 goes down to 9112 and 731
  // * 12.5 = 9137.5 up to 9138, so rounding halves upward would fail on the first.
  const Case cases[] = {
      {15, 728, 10920},    // 96 dots per inch
      {12, 1040, 12480},   // 120 dots per inch
      {12.5f, 729, 9112},  // 9112.5: down to the even neighbour
      {12.5f, 731, 9138},  // 9137.5: up to the even neighbour
      {12.5f, 730, 9125},
  };
  for (const Case& c : cases) {
    harness::FreshDesktop(Screen(1024, c.twipsPerPixel, c.workBottom));
    EXPECT_EQ(mod_Sub::GetGroundY(), c.ground) << c.twipsPerPixel << " " << c.workBottom;
  }
}

TEST(StartupTest, TalkLimitIsTheScreenLessEighteenAtSignsRoundedHalvesToEven) {
  // Eighteen full-width at signs in the default font are 2970 twips on this desktop.
  struct Case {
    std::int32_t widthPx;
    float twipsPerPixel;
    std::int32_t talkLimit;
  };
  // 1025 * 7.5 - 2970 = 4717.5 and 1027 * 7.5 - 2970 = 4732.5, so the two halves round in opposite
  // directions.
  const Case cases[] = {{1024, 15, 15360 - 2970},
                        {1025, 7.5f, 4718},  // 4717.5: up to the even neighbour
                        {1027, 7.5f, 4732},  // 4732.5: down to the even neighbour
                        {800, 12, 9600 - 2970}};
  for (const Case& c : cases) {
    headless::HeadlessSystem& desktop =
        harness::FreshDesktop(Screen(c.widthPx, c.twipsPerPixel, 700));
    harness::EndAt(desktop, 1);
    EXPECT_EQ(harness::RunUntilEnd([] { mod_Sub::Main(); }), 0);
    EXPECT_EQ(mod_Sub::TalkLimit, c.talkLimit) << c.widthPx << " at " << c.twipsPerPixel;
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
    // The second reading ends the program, so a step too many or too few between two sleeps shows
    // in its frame number.
    if (seen.size() == 2) tk::End(0);
  });
  EXPECT_EQ(harness::RunUntilEnd([] { mod_Sub::Main(); }), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].shown) << "shown before the first sleep";
  EXPECT_EQ(seen[0].frameNo, 0) << "no step before the first sleep";
  EXPECT_EQ(seen[1].frameNo, 1) << "one step between the sleeps";
  // The clock's first reading is one timer interval: the loop had slept once and nothing else had
  // moved it.
  EXPECT_EQ(seen[0].at, static_cast<std::uint64_t>(frmWalker->TimerInterval));
}

}  // namespace
