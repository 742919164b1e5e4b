/*
 * Shows balloons on a simulated desktop and checks where their three windows stand, how long they
 * stay and what they draw. The fixture gives each test its own desktop with the walker loaded; the
 * test calls ShowBalloon, then reads the forms in twips or the desktop's windows and rendered
 * picture in pixels. WaitForHide pumps events until the balloon has gone. The balloon forms keep
 * their size and outline from one call to the next within a test, so the order of calls decides
 * the numbers expected.
 */
#include <gtest/gtest.h>

#include "balloon/cap_picture_store.h"
#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/png/png.h"
#include "support/harness.h"
#include "walker/frmWalker.h"

using namespace winapi;  // the Win32 names, as the program speaks them

namespace {

// "ふぁいと！！": six wide characters of 165 twips in the strip's font on this desktop.
constexpr const char* kText = "ふぁいと！！";
constexpr float kW = 990;
constexpr float kX = 3000;
constexpr float kY = 6100;  // 100 twips below a whole-pixel top, as the walk step anchors it

struct Place {
  float left, top, width, height;
};

Place Of(tk::Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }

void ExpectPlace(tk::Form& f, Place want, const char* what) {
  const Place got = Of(f);
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.width, want.width) << what;
  EXPECT_EQ(got.height, want.height) << what;
}

class BalloonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::testing::ScriptRandom({0.1f, 0.1f, 0.1f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    frmWalker->Show();  // loads the walker: its set-up fills the stores
  }
  // Runs the pump until the balloon has gone; gives the virtual time it took.
  std::uint64_t WaitForHide() {
    const std::uint64_t start = desktop.Now();
    // ShowBalloon clears timerEnabled and the hide sets it again, so the loop turns only while a
    // balloon is up; with none up the result is 0. Sleeping 1 ms a turn makes the result exact to
    // the millisecond.
    while (!frmWalker->timerEnabled) {
      Sleep(1);
      tk::DoEvents();
    }
    return desktop.Now() - start;
  }
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
};

TEST_F(BalloonTest, TheLayoutForEachSideFirstAndLater) {
  struct Case {
    std::int16_t side;
    float h;  // frmL's height read before the call
    Place l, c, r;
  };
  // The cases share one desktop and must run in this order. The caps' tops stand one frmL height
  // above y: 300 at the first call, giving 5800, and 270 once frmL has been shaped, giving 5830.
  // On side 0 the balloon runs rightwards from x, its windows at 3000, 3120 and 4110. On side 1 x
  // is the right cap's left edge and the rest lies before it, at 1905, 2010 and 3000.
  const Case cases[] = {
      {0,
       300,
       {kX, kY - 300, 120, 270},
       {kX + 120, kY - 290, kW, 220},
       {kX + 120 + kW, kY - 300, 105, 270}},
      {0,
       270,
       {kX, kY - 270, 120, 270},
       {kX + 120, kY - 260, kW, 220},
       {kX + 120 + kW, kY - 270, 105, 270}},
      {1,
       270,
       {kX - kW - 105, kY - 270, 105, 270},
       {kX - kW, kY - 260, kW, 220},
       {kX, kY - 270, 120, 270}},
  };
  for (const Case& c : cases) {
    mod_RGN_pop::ShowBalloon(kText, kX, kY, c.side);
    EXPECT_FALSE(frmWalker->timerEnabled);
    ExpectPlace(*frmL, c.l, "frmL");
    ExpectPlace(*frmC, c.c, "frmC");
    ExpectPlace(*frmR, c.r, "frmR");
    EXPECT_TRUE(frmL->Visible() && frmC->Visible() && frmR->Visible());
    WaitForHide();
  }
}

TEST_F(BalloonTest, TheFirstBalloonOfARunStandsThirtyTwipsHigher) {
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 1);
  const float first = frmR->Top();
  WaitForHide();
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 1);
  EXPECT_EQ(frmR->Top() - first, 30);
}

TEST_F(BalloonTest, TheBalloonGoesAtTheFirstPumpAfterTwoSeconds) {
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 0);
  EXPECT_EQ(WaitForHide(), 2000u) << "the hide timer has run since the strip was loaded";
  EXPECT_TRUE(frmWalker->timerEnabled);
  EXPECT_FALSE(frmL->Visible() || frmC->Visible() || frmR->Visible());
  EXPECT_FALSE(frmC->Timer1.Enabled());
  // The hide timer is off now, so these 1500 ms must not count towards the next balloon; if they
  // did, it would go 500 ms after it was shown.
  Sleep(1500);
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 0);
  Sleep(1999);
  tk::DoEvents();
  EXPECT_FALSE(frmWalker->timerEnabled) << "not before 2000 ms";
  Sleep(1);
  tk::DoEvents();
  EXPECT_TRUE(frmWalker->timerEnabled);
}

TEST_F(BalloonTest, AHiddenBalloonKeepsItsTextAndTheNextOneClearsIt) {
  mod_RGN_pop::ShowBalloon("あ", kX, kY, 0);
  WaitForHide();
  const auto* strip = desktop.Find(frmC->Window());
  ASSERT_EQ(strip->scene.texts.size(), 1u);
  EXPECT_EQ(strip->scene.texts[0].text, "あ");
  mod_RGN_pop::ShowBalloon("い", kX, kY, 0);
  strip = desktop.Find(frmC->Window());
  ASSERT_EQ(strip->scene.texts.size(), 1u);
  EXPECT_EQ(strip->scene.texts[0].text, "い");
  EXPECT_EQ(strip->scene.texts[0].x, 0);
  // At 15 twips a pixel, 40 twips come to 2.67; the fraction is dropped, not rounded up to 3.
  EXPECT_EQ(strip->scene.texts[0].y, 2) << "40 twips from the top";
}

TEST_F(BalloonTest, ASideOtherThanZeroOrOneLeavesTheCapsAsTheyWere) {
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 7);
  ExpectPlace(*frmL, {kX, kY - 300, 1560, 300}, "design size, no outline");
  EXPECT_FALSE(desktop.Find(frmL->Window())->region);
  WaitForHide();
  // Side 1 gives frmL the plain cap, 105 twips wide, and frmR the tailed one, whose outline has 18
  // rectangles. The call with -1 must keep both, and must leave out side 1's shift of frmL to the
  // left.
  mod_RGN_pop::ShowBalloon(kText, kX, kY, 1);
  WaitForHide();
  mod_RGN_pop::ShowBalloon(kText, kX, kY, -1);
  EXPECT_EQ(frmL->Width(), 105) << "the previous balloon's caps";
  EXPECT_EQ(frmL->Left(), kX) << "x is not moved";
  EXPECT_EQ(desktop.Find(frmR->Window())->region->rects.size(), 18u);
}

TEST_F(BalloonTest, ALongTextIsNeitherWrappedNorClipped) {
  std::string long_text;
  for (int i = 0; i < 60; ++i) long_text += "あ";
  mod_RGN_pop::ShowBalloon(long_text, 14000, kY, 0);
  EXPECT_EQ(frmC->Width(), 60 * 165);
  EXPECT_GT(frmR->Left(), tk::Screen.Width()) << "the balloon may reach past the edge";
}

TEST_F(BalloonTest, TheOutlineIsClosedAndNoRedShowsOnEitherSide) {
  for (std::int16_t side : {0, 1}) {
    for (int call = 0; call < 2; ++call) {  // the first balloon and a later one
      mod_RGN_pop::ShowBalloon(kText, kX, kY, side);
      const tk::Raster image = desktop.Render();
      const auto* l = desktop.Find(frmL->Window());
      const auto* r = desktop.Find(frmR->Window());
      const std::int32_t top = l->outer.top;
      auto black = [&](std::int32_t x, std::int32_t y) { return (image.At(x, y) & 0xFFFFFF) == 0; };
      // The top outline: from the left cap's last black pixel of row 1, through the strip's
      // top line, to the right cap's first; the bottom outline likewise along row 15.
      const std::int32_t topFrom = l->outer.left + (side == 0 ? 7 : 6);
      const std::int32_t topTo = r->outer.left;
      for (std::int32_t x = topFrom; x <= topTo; ++x) {
        EXPECT_TRUE(black(x, top + 1)) << "top outline broken at " << x << ", side " << side;
      }
      // The tailed caps mirror each other, so column 5 of the left one answers to column 7 - 5 = 2
      // of the right one.
      const std::int32_t bottomFrom = l->outer.left + (side == 0 ? 5 : 6);
      const std::int32_t bottomTo = r->outer.left + (side == 0 ? 0 : 2);
      for (std::int32_t x = bottomFrom; x <= bottomTo; ++x) {
        EXPECT_TRUE(black(x, top + 15)) << "bottom outline broken at " << x << ", side " << side;
      }
      // The tail's tip, on the bottom row, lies at the anchor: the tailed cap's left edge.
      const std::int32_t anchor = tk::TwipsToPixel(kX, 15);
      // 3000 twips is pixel 200. On side 0 the tip is in the left cap's first column, 200; on side
      // 1 it is in the last of the right cap's 8 columns, 207.
      EXPECT_TRUE(black(side == 0 ? anchor : anchor + 7, top + 17));
      EXPECT_EQ(side == 0 ? l->outer.left : r->outer.left, anchor);
      // No red anywhere, and each cap shows exactly its picture's black and white pixels.
      for (const std::uint32_t p : image.pixels) ASSERT_NE(p & 0xFFFFFF, 0xFF0000u);
      for (const auto* cap : {l, r}) {
        // A pixel counts only where the cap is the window found at that point, so those cut away
        // by its outline are left out. The tailed cap keeps 95 of 8 * 18 = 144, the plain one 75
        // of 126.
        int shown = 0;
        for (std::int32_t y = cap->outer.top; y < cap->outer.bottom; ++y)
          for (std::int32_t x = cap->outer.left; x < cap->outer.right; ++x)
            shown += desktop.WindowAt(x, y) == cap->id;
        const std::int32_t width = cap->outer.right - cap->outer.left;
        EXPECT_EQ(shown, width == 8 ? 95 : 75) << "side " << side;
      }
      // Saved for viewing only, with a margin of 2 pixels on each side: 22 rows for a cap's 18.
      if (call == 1) {
        const tk::Raster crop =
            png::Crop(image, l->outer.left - 2, top - 2, r->outer.right - l->outer.left + 4, 22);
        png::WritePng(png::ScaleUp(crop, 8),
                      ::testing::TempDir() + "balloon-side-" + std::to_string(side) + ".png");
      }
      WaitForHide();
    }
  }
}

}  // namespace
