#include <gtest/gtest.h>

#include "balloon/frmC.h"
#include "support/walker_fixture.h"

namespace {

using walker_fixture::kQuiet;
using walker_fixture::kSpeak;

constexpr const char* kAtSigns = "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠";

void Step(float talkDraw = kQuiet) {
  tk::testing::ScriptRandom({talkDraw});
  tk::DoEvents();
  mod_Sub::WalkStep();
}

// The screen made narrower and wider while the walker runs: the wrap points follow the
// screen, read afresh every tick, and the talk band limit is fixed again for the new width.
TEST(ScreenChangeTest, TheWalkWrapsAtTheNewEdgesAndTalkLimitFollowsTheWidth) {
  struct Case {
    bool left;
    std::int32_t newWidthPx;
  };
  for (const Case& c : {Case{false, 640}, Case{false, 1600}, Case{true, 640}, Case{true, 1600}}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    FrmWalker& w = walker_fixture::Load({11, c.left, false, 0.5f, 15});
    const float atSigns = w.TextWidth(kAtSigns);
    ASSERT_EQ(mod_Sub::TalkLimit, tk::CLng(15360.0 - atSigns));
    desktop.SetScreen(c.newWidthPx, 768);
    const float sw = tk::Screen.Width();
    int wraps = 0;
    float previous = w.Left();
    for (int tick = 0; tick < 6000; ++tick) {
      Step();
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
    EXPECT_EQ(mod_Sub::TalkLimit, tk::CLng(double{sw} - atSigns)) << c.newWidthPx;
  }
}

// The fault this guards against: a limit fixed for 1024 pixels is wider than a screen of
// 300, so going right the band test needs a negative Left and going left one beyond the
// screen, and the walker would never speak again.
TEST(ScreenChangeTest, AfterTheScreenShrinksTheWalkerStillSpeaksNextToTheEdgeItCameInAt) {
  for (const bool left : {false, true}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    FrmWalker& w = walker_fixture::Load({8, left, false, 0.5f, 20});
    desktop.SetScreen(300, 768);
    const float sw = tk::Screen.Width();
    const float band = w.TextWidth(kAtSigns);
    ASSERT_GT(static_cast<float>(mod_Sub::TalkLimit), sw) << "the old limit leaves no band";
    // Just before the wrap, so that the next ticks are in the band it comes in at.
    w.Left(left ? -480 - 1 : sw + 1);
    Step();
    const std::uint64_t before = desktop.Now();
    Step(kSpeak);
    EXPECT_GE(desktop.Now() - before, 2000u) << "spoke and waited out the balloon";
    if (left) {
      EXPECT_GT(w.Left(), sw - band);
    } else {
      EXPECT_LT(w.Left(), band);
    }
  }
}

TEST(ScreenChangeTest, AStepOnTheSameScreenKeepsTalkLimitAsItWasSet) {
  harness::FreshDesktop();
  walker_fixture::Load({});
  mod_Sub::TalkLimit = 1234;  // no screen change: nothing fixes it again
  for (int i = 0; i < 50; ++i) Step();
  EXPECT_EQ(mod_Sub::TalkLimit, 1234);
}

// The taskbar that grows, shrinks, goes away or comes late: the step after the change
// puts the walker's feet on the new baseline, the bottom of the free area.
TEST(WorkAreaChangeTest, TheNextStepPutsTheWalkerOnTheNewBaseline) {
  struct Case {
    const char* what;
    std::int32_t bottomPx;
  };
  for (bool figureB : {false, true}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    FrmWalker& w = walker_fixture::Load({6, false, figureB});
    ASSERT_EQ(w.Top() + w.Height(), 728 * 15);
    for (const Case& c : {Case{"a taller panel", 700}, Case{"the panel gone", 768},
                          Case{"a panel started late", 740}, Case{"a panel at the top", 768},
                          Case{"half the screen", 384}}) {
      desktop.SetWorkAreaBottom(c.bottomPx);
      const float before = w.Top();
      EXPECT_EQ(w.Top(), before) << "nothing moves before the pump has heard of it";
      Step();
      EXPECT_EQ(w.Top() + w.Height(), static_cast<float>(c.bottomPx * 15)) << c.what;
      const headless::Window* shown = desktop.Find(w.Window());
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->outer.bottom, c.bottomPx) << c.what;
    }
  }
}

// At scale 3 each new work area's bottom has its own remainder modulo 3: the walker's
// feet follow it to the device row.
TEST(WorkAreaChangeTest, AtScaleThreeTheFeetTouchEachNewBottomToTheDeviceRow) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop(harness::AtScale(3));
  FrmWalker& w = walker_fixture::Load({6, false, true});
  for (const std::int32_t bottom : {2183, 2101, 2102, 2304, 1500, 2182}) {
    desktop.SetWorkAreaBottom(bottom);
    Step();
    const headless::Window* shown = desktop.Find(w.Window());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->outer.bottom, bottom);
    EXPECT_EQ(w.Top() + w.Height(), static_cast<float>(bottom / 3 * 15)) << "logical as before";
  }
}

TEST(WorkAreaChangeTest, ABalloonOnScreenKeepsItsPlaceAndTheWalkerMovesWhenItHasGone) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  FrmWalker& w = walker_fixture::Load({8, false, false, 0.0f, 20});
  Step();
  const float top = w.Top();
  const std::uint64_t start = desktop.Now();
  // Where the balloon and the walker are shown just after the balloon came up, and a
  // second later, after the panel changed. The balloon's wait sleeps until input or its
  // timer: presses on the bare desktop wake it at those moments.
  for (std::uint64_t at : {10, 500, 1500}) desktop.ScheduleMouseDown(start + at, 1000, 5, 1);
  std::vector<tk::PixelRect> early, late;
  desktop.OnClock([&](std::uint64_t now) {
    auto look = [&](std::vector<tk::PixelRect>& into) {
      if (!frmC->Visible()) return;
      into = {desktop.Find(frmC->Window())->outer, desktop.Find(w.Window())->outer};
    };
    if (now == start + 10) look(early);
    if (now == start + 500) desktop.SetWorkAreaBottom(650);
    if (now == start + 1500) look(late);
  });
  Step(kSpeak);
  desktop.OnClock(nullptr);
  ASSERT_EQ(early.size(), 2u) << "the balloon was up";
  EXPECT_EQ(late, early) << "the balloon and the walker keep their places while it speaks";
  EXPECT_EQ(w.Top(), top);
  Step();
  EXPECT_EQ(w.Top() + w.Height(), 650 * 15) << "onto the new baseline at the next tick";
}

}  // namespace
