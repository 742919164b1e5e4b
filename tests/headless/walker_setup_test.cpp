/*
 * Checks what loading the walker form leaves behind: speed, figure, place, timer interval, colour,
 * first outline and the region tables. Set-up consumes eight random draws in a fixed order, so
 * each test scripts them, directly or through a Start, before the form is first touched. The
 * results are then read from mod_Sub, the form and the desktop's window.
 */
#include <gtest/gtest.h>

#include <utility>

#include "support/walker_fixture.h"

namespace {

using walker_fixture::Start;

TEST(WalkerSetupTest, SixteenSpeedsFromTheFirstTwoDraws) {
  // Eight magnitudes, 4 to 11, in two directions make the sixteen speeds; walking left is the
  // negative sign.
  for (int magnitude = 4; magnitude <= 11; ++magnitude) {
    for (bool left : {false, true}) {
      harness::FreshDesktop();
      Start s;
      s.speed = magnitude;
      s.walksLeft = left;
      walker_fixture::Load(s);
      EXPECT_EQ(mod_Sub::Speed, left ? -magnitude : magnitude);
    }
  }
}

TEST(WalkerSetupTest, TheLargestDrawsStayInRange) {
  harness::FreshDesktop();
  // The largest 24-bit fraction below 1. In single precision 8r + 4 would round up to 12 here, so
  // the expected 11 also pins how the draw is scaled.
  const float top = 16777215.0f / 16777216.0f;
  tk::testing::ScriptRandom({top, top, top, top, top, top, top, top});
  // Dereferencing frmWalker loads the form and uses up the draws, so the script has to be in place
  // first.
  FrmWalker& w = *frmWalker;
  EXPECT_EQ(mod_Sub::Speed, -11);
  EXPECT_EQ(mod_Sub::FigureBase, 20);
  EXPECT_EQ(w.Left(), tk::Screen.Width() - 1);
  EXPECT_EQ(w.TimerInterval, 34);
  EXPECT_EQ(w.BackColor(), tk::RGB(254, 254, 254));
  harness::FreshDesktop();
  tk::testing::ScriptRandom({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(frmWalker->TimerInterval, 15);
  EXPECT_EQ(mod_Sub::Speed, 4);
  EXPECT_EQ(frmWalker->BackColor(), tk::RGB(127, 127, 127));
}

TEST(WalkerSetupTest, EachFigureHasItsSizeAndStandsOnTheBaseline) {
  struct Case {
    bool figureB;
    float size;
    std::int32_t base;
  };
  for (const Case& c : {Case{false, 480, 0}, Case{true, 375, 20}}) {
    // Work areas whose bottom is a multiple of k and ones that are not: the feet touch it.
    for (const auto& [k, remainder] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}}) {
      SCOPED_TRACE(testing::Message() << "scale " << k << ", remainder " << remainder);
      headless::Config config = harness::AtScale(k);
      // Gives up one scaled row before adding the remainder, so the bottom stays above its old
      // place: 2184 at scale 3 with remainder 2 becomes 727 × 3 + 2 = 2183.
      config.workAreaBottomPx = (config.workAreaBottomPx / k - 1) * k + remainder;
      headless::HeadlessSystem& desktop = harness::FreshDesktop(config);
      Start s;
      s.figureB = c.figureB;
      FrmWalker& w = walker_fixture::Load(s);
      EXPECT_EQ(mod_Sub::FigureBase, c.base);
      EXPECT_EQ(w.Width(), c.size);
      EXPECT_EQ(w.Height(), c.size);
      EXPECT_EQ(w.Top() + w.Height(), static_cast<float>(mod_Sub::GetGroundY()));
      const auto outer = desktop.Find(w.Window())->outer;
      EXPECT_EQ(outer.bottom, config.workAreaBottomPx) << "feet on the line above the taskbar";
      // Twips become unscaled pixels first and are then scaled: 375 / 15 = 25, which is 75 device
      // pixels at scale 3.
      EXPECT_EQ(outer.bottom - outer.top, static_cast<std::int32_t>(c.size / 15) * k);
    }
  }
}

TEST(WalkerSetupTest, OneSeedThenExactlyEightDrawsInTheirOrder) {
  harness::FreshDesktop();
  Start s{6, true, true, 0.25f, 30};
  walker_fixture::Load(s);
  EXPECT_EQ(tk::testing::Reseeds(), 1u);
  EXPECT_EQ(tk::testing::RandomDraws(), 8u);
  // Nothing left over, along with the count of eight, shows that set-up took the whole script and
  // no generated value.
  EXPECT_EQ(tk::testing::ScriptedRandomLeft(), 0u);
  EXPECT_EQ(mod_Sub::Speed, -6);
  EXPECT_EQ(mod_Sub::FigureBase, 20);
  EXPECT_EQ(frmWalker->Left(), tk::Screen.Width() / 4);
  EXPECT_EQ(frmWalker->TimerInterval, 30);
  EXPECT_EQ(frmWalker->BackColor(), tk::RGB(127, 191, 253));
  EXPECT_TRUE(frmWalker->timerEnabled);
  EXPECT_EQ(mod_Sub::FrameNo, 0);
}

TEST(WalkerSetupTest, TheFirstFrameShownIsFrameZeroOfTheFigureAndDirection) {
  struct Case {
    bool left, figureB;
    int first;
  };
  for (const Case& c : {Case{false, false, 0}, Case{false, true, 20}, Case{true, false, 40},
                        Case{true, true, 60}}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    Start s;
    s.walksLeft = c.left;
    s.figureB = c.figureB;
    walker_fixture::Load(s);
    // The outline must be right before any tick has run; the step below then has to show the next
    // record, not repeat the first.
    EXPECT_EQ(walker_fixture::Outline(desktop), walker_fixture::Record(c.first));
    tk::testing::ScriptRandom({walker_fixture::kQuiet});
    mod_Sub::WalkStep();
    EXPECT_EQ(walker_fixture::Outline(desktop), walker_fixture::Record(c.first + 1));
  }
}

TEST(WalkerSetupTest, TheBalloonCapsAreReadyBeforeTheFirstBalloon) {
  harness::FreshDesktop();
  walker_fixture::Load({});
  EXPECT_EQ(mod_RGN_pop::CapRgn[0].rdh.nCount, 13u);
  EXPECT_EQ(mod_RGN_pop::CapRgn[3].rdh.nCount, 18u);
  // 79 is the last record, frame 19 of figure B walking left (20 + 40 + 19), and 32 is the size of
  // a RGNDATAHEADER.
  EXPECT_EQ(mod_RGN_Proc::FrameRgn[79].rdh.dwSize, 32u);
}

}  // namespace
