// The walker on a real X server: each tick its window's outline is the frame the step
// chose, its feet stay on the line above the panel, and its surface is its colour.
#include "program_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>

namespace {

using x11test::ProgramTest;

struct WalkCase {
  const char* what;
  bool figureB, walkingLeft;
  std::vector<long> workArea;  // as a panel publishes it; empty: no panel
  int baseline;                // the walker's bottom edge, in pixels
};

class WalkTest : public ProgramTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  void TearDown() override {
    ProgramTest::TearDown();
    eye.DeleteRootProperty("_NET_WORKAREA");
  }
};

TEST_P(WalkTest, EachTickShowsTheChosenFrameStandingOnTheBaseline) {
  const WalkCase& c = GetParam();
  if (!c.workArea.empty()) eye.SetRootCardinals("_NET_WORKAREA", c.workArea);
  Flush();
  tk::DoEvents();  // the program hears of the panels through its event pump
  StartUp(Walker(c.figureB, c.walkingLeft, 0.3f));
  const ::Window w = X(*frmWalker);
  ASSERT_TRUE(eye.IsShown(w));
  const int side = c.figureB ? 25 : 32;

  for (int tick = 0; tick <= 25; ++tick) {
    if (tick > 0) Tick();
    Flush();
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo + (c.walkingLeft ? 40 : 0);
    SCOPED_TRACE(::testing::Message() << "tick " << tick << ", frame " << index);
    EXPECT_EQ(index, (c.figureB ? 20 : 0) + tick % 20 + (c.walkingLeft ? 40 : 0));
    EXPECT_EQ(eye.Outline(w, ShapeBounding),
              x11test::Banded(RectsOf(mod_RGN_Proc::FrameRgn[index])));
    const tk::PixelRect r = eye.Rect(w);
    EXPECT_EQ(r, PixelsOf(*frmWalker));
    EXPECT_EQ(r.right - r.left, side);
    EXPECT_EQ(r.bottom, c.baseline) << "the feet on the line above the panel";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walkers, WalkTest,
    ::testing::Values(WalkCase{"A_right_over_a_bottom_panel", false, false, {0, 0, 1024, 700}, 700},
                      WalkCase{"B_left_over_a_bottom_panel", true, true, {0, 0, 1024, 728}, 728},
                      WalkCase{"A_left_with_no_panel", false, true, {}, 768},
                      WalkCase{"B_right_between_two_panels", true, false, {0, 30, 1024, 680}, 710}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, TheWalkerShowsItsColourInsideItsOutlineAndTheDesktopAround) {
  const tk::Raster before = eye.Capture({0, 0, 1024, 768});
  StartUp(Walker(false, false, 0.5f));
  const tk::PixelRect r = eye.Rect(X(*frmWalker));
  const tk::Raster shot = eye.Capture(r);
  const tk::Region outline{RectsOf(mod_RGN_Proc::FrameRgn[mod_Sub::FigureBase])};
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t got = shot.At(x, y) & 0xFFFFFF;
      if (outline.Contains(x, y)) {
        EXPECT_EQ(got, 0xBFBFBFu) << x << "," << y;  // the colour drawn at set-up: 191 each
        ++inside;
      } else {
        EXPECT_EQ(got, before.At(r.left + x, r.top + y) & 0xFFFFFF) << x << "," << y;
        ++outside;
      }
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
}

}  // namespace
