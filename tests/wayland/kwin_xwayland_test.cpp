// sanpo as an X client on KWin's Xwayland, as a Plasma session on Wayland runs it. KWin
// cuts each X window to its bounding outline itself; the walker's window is one flat
// colour, so what KWin would leave of an earlier outline shows as a solid block beside the
// figure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "kwin.h"
#include "platform/png/png.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"
#include "support/child_process.h"
#include "support/record_rects.h"

namespace {

using x11test::Child;

// The widest row of any of the eighty frames: the most pixels of one row the figure ever
// covers.
int WidestFrameRow() {
  mod_RGN_Data::LoadFrames();
  int widest = 0;
  for (int i = 0; i < 80; ++i) {
    std::map<int, int> rowWidth;
    for (const tk::PixelRect& r : record_rects::RectsOf(mod_RGN_Proc::FrameRgn[i])) {
      for (int y = r.top; y < r.bottom; ++y) rowWidth[y] += r.right - r.left;
    }
    for (const auto& [y, width] : rowWidth) widest = std::max(widest, width);
  }
  return widest;
}

// How many screenshots of `shots` show both halves of the flipping client's window at once:
// an outline that is only ever one half, where KWin left the other one on the screen.
int ShotsWithBothHalves(wltest::Kwin& kwin, int shots) {
  int both = 0;
  for (int shot = 0; shot < shots; ++shot) {
    const tk::Raster s = kwin.Screenshot();
    const std::uint32_t desktop = s.At(0, 0);
    int left = 0, right = 0;
    for (int y = 100; y < 140; ++y) {
      for (int x = 100; x < 140; ++x) (x < 120 ? left : right) += s.At(x, y) != desktop ? 1 : 0;
    }
    both += left > 0 && right > 0 ? 1 : 0;
  }
  return both;
}

// KWin 5.27 leaves on the screen what an opaque X window's earlier outline covered: a
// plain client whose outline flips between the two halves of its window shows both. The
// count goes into the test's record (plain_client_shots_with_both_halves), for whoever
// asks whether a solid block beside the figure is KWin's or sanpo's. sanpo's shaped
// windows have a visual with alpha, whose uncovered pixels KWin does repaint: the walker
// must show its outline alone.
TEST(SanpoOnKwinXwaylandTest, EveryScreenshotShowsTheFigureCutToItsOutline) {
  wltest::KwinOptions options;
  options.xwayland = true;
  wltest::Kwin kwin(options);
  ASSERT_FALSE(kwin.XDisplay().empty());
  {
    Child flip = Child::Spawn(SANPO_SHAPE_FLIP_CLIENT,
                              {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", kwin.XDisplay()}});
    usleep(300000);
    const int both = ShotsWithBothHalves(kwin, 6);
    RecordProperty("plain_client_shots_with_both_halves", both);
    std::printf("a plain X client flipping its outline showed both halves in %d of 6 shots\n",
                both);
  }
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", kwin.XDisplay()}});
  const int widest = WidestFrameRow();
  const int bottom = options.height;  // KWin tells X clients of no panel here
  // The lower rows of the walker's window, below any balloon's caps: every pixel there
  // that is not the empty desktop is the figure's.
  const int bandTop = bottom - 24;
  auto walkerIn = [&](const tk::Raster& s) {
    const std::uint32_t desktop = s.At(0, 0);
    for (int y = bandTop; y < std::min(bottom, s.height); ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.At(x, y) != desktop) return true;
      }
    }
    return false;
  };
  // The shots are counted from the walker's first showing: how long the program (an ASan
  // build, say) and Xwayland take to start is not what is looked at here.
  bool shown = false;
  for (int wait = 0; wait < 100 && !shown; ++wait) {
    shown = walkerIn(kwin.Screenshot());
    if (!shown) usleep(100000);
  }
  ASSERT_TRUE(shown) << "the walker showed within 10 s. " << sanpo.Stderr();
  int shotsWithWalker = 0;
  for (int shot = 0; shot < 30; ++shot) {
    const tk::Raster s = kwin.Screenshot();
    ASSERT_EQ(s.height, bottom);
    const std::uint32_t desktop = s.At(0, 0);
    bool seen = false;
    for (int y = bandTop; y < bottom; ++y) {
      int covered = 0;
      for (int x = 0; x < s.width; ++x) covered += s.At(x, y) != desktop ? 1 : 0;
      seen = seen || covered > 0;
      if (covered > widest) {
        const std::string name = ::testing::TempDir() + "kwin-xwayland.png";
        png::WritePng(s, name);
        FAIL() << "row " << y << " of screenshot " << shot << " covers " << covered
               << " pixels, more than any frame's " << widest << "; the screenshot is in " << name;
      }
    }
    shotsWithWalker += seen ? 1 : 0;
  }
  EXPECT_GT(shotsWithWalker, 20) << "the walker was seen";
  EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
}

}  // namespace
