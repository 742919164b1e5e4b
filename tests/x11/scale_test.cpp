// The program on a real X server whose desktop asks for 96, 144 and 192 dots per inch
// (Xft.dpi): each logical pixel is a k x k block, so the figure stands on the panel's
// edge and the balloon's outline is closed at every scale. At 288 the panel's edge is no
// multiple of 3: every window is shown the remainder lower.
#include "program_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <string>

#include "platform/display_scale.h"

namespace {

using tk::PixelRect;
using x11test::ProgramTest;

constexpr const char* kText = "おさんぽ、おさんぽ～";
constexpr int kPanelTop = 728;  // a 40-pixel panel along the bottom of the 768-pixel screen

struct ScaleCase {
  int dpi;
  int k;
};

class ScaleTest : public ProgramTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override {
    // The desktop's settings are read when the connection opens.
    eye.SetRootResources("Xft.dpi:\t" + std::to_string(GetParam().dpi) + "\n");
    eye.SetRootCardinals("_NET_WORKAREA", {0, 0, 1024, kPanelTop});
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    eye.DeleteRootProperty("RESOURCE_MANAGER");
    eye.DeleteRootProperty("_NET_WORKAREA");
  }
  int K() const { return GetParam().k; }
  PixelRect DevicePixelsOf(const tk::Form& f) const {
    PixelRect r = tk::ToDevice(PixelsOf(f), K());
    const std::int32_t shift = tk::GroundShift(kPanelTop, K());
    r.top += shift;
    r.bottom += shift;
    return r;
  }
  template <class Record>
  std::vector<PixelRect> DeviceRectsOf(const Record& r) const {
    std::vector<PixelRect> out;
    for (const PixelRect& q : RectsOf(r)) out.push_back(tk::ToDevice(q, K()));
    return x11test::Banded(out);
  }
};

TEST_P(ScaleTest, TheWalkersOutlineIsItsFrameEnlargedAndItsFeetTouchThePanel) {
  for (bool figureB : {false, true}) {
    SCOPED_TRACE(figureB ? "figure B" : "figure A");
    StartUp(Walker(figureB, figureB, 0.4f));
    EXPECT_EQ(Sys().Screen().scale, K());
    const ::Window w = X(*frmWalker);
    for (int tick = 0; tick < 4; ++tick) {
      if (tick > 0) Tick();
      Flush();
      const int index = mod_Sub::FigureBase + mod_Sub::FrameNo + (figureB ? 40 : 0);
      EXPECT_EQ(eye.Outline(w, ShapeBounding), DeviceRectsOf(mod_RGN_Proc::FrameRgn[index]))
          << "frame " << index;
      const PixelRect r = eye.Rect(w);
      EXPECT_EQ(r, DevicePixelsOf(*frmWalker));
      EXPECT_EQ(r.right - r.left, (figureB ? 25 : 32) * K());
      // Every frame has pixels in its window's last row: the figure's lowest row.
      EXPECT_EQ(r.bottom, kPanelTop) << "the feet touch the panel's edge";
    }
    tk::testing::Reset(nullptr);
    program_state::Fresh(tk::CreateNativeSystem());
  }
}

TEST_P(ScaleTest, TheBalloonIsClosedWithNoGreyOrRedAndItsCapsAreTheirRecordsEnlarged) {
  for (bool walkingLeft : {false, true}) {
    SCOPED_TRACE(walkingLeft ? "walking left" : "walking right");
    StartUp(Walker(false, walkingLeft, walkingLeft ? 0.95f : 0.02f));
    Tick();
    const tk::Raster desktop = eye.Capture({0, 0, 1024, 768});
    ShowBalloonHere(kText);
    const ::Window l = X(*frmL), c = X(*frmC), r = X(*frmR);
    const PixelRect pl = eye.Rect(l), pc = eye.Rect(c), pr = eye.Rect(r);
    EXPECT_EQ(pl, DevicePixelsOf(*frmL));
    EXPECT_EQ(pl.right, pc.left) << "no gap between the left cap and the strip";
    EXPECT_EQ(pc.right, pr.left) << "nor between the strip and the right cap";
    EXPECT_EQ(pc.top, pl.top + K()) << "the strip covers the caps' rows 1 to 15";
    EXPECT_EQ(pc.bottom, pl.top + 16 * K());
    EXPECT_EQ(pl.bottom - pl.top, 18 * K()) << "the cap window is its picture's size";
    const std::vector<PixelRect> leftOutline = eye.Outline(l, ShapeBounding);
    const std::vector<PixelRect> rightOutline = eye.Outline(r, ShapeBounding);
    EXPECT_EQ(leftOutline, DeviceRectsOf(mod_RGN_pop::CapRgn[walkingLeft ? 2 : 0]));
    EXPECT_EQ(rightOutline, DeviceRectsOf(mod_RGN_pop::CapRgn[walkingLeft ? 3 : 1]));

    // Outside the three windows' outlines the desktop as it was; inside the caps' outlines
    // only their pictures, never the window's own grey.
    const tk::Raster shot = eye.Capture({pl.left, pl.top, pr.right, pl.bottom});
    auto at = [&](int x, int y) { return shot.At(x - pl.left, y - pl.top) & 0xFFFFFF; };
    const tk::Region shown{[&] {
      std::vector<PixelRect> all;
      for (const PixelRect& q : leftOutline)
        all.push_back({q.left + pl.left, q.top + pl.top, q.right + pl.left, q.bottom + pl.top});
      for (const PixelRect& q : rightOutline)
        all.push_back({q.left + pr.left, q.top + pr.top, q.right + pr.left, q.bottom + pr.top});
      all.push_back(pc);
      return all;
    }()};
    const std::uint32_t grey = tk::ResolveColor(tk::kButtonFace);
    for (int y = pl.top; y < pl.bottom; ++y) {
      for (int x = pl.left; x < pr.right; ++x) {
        const std::uint32_t p = at(x, y);
        if (!shown.Contains(x, y)) {
          ASSERT_EQ(p, desktop.At(x, y) & 0xFFFFFF) << x << ", " << y << ": the desktop shows";
          continue;
        }
        const std::uint32_t red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
        ASSERT_FALSE(red > 200 && green < 60 && blue < 60) << std::hex << p << ": the caps' mask";
        if (!pc.Contains(x, y)) {  // the text's edges may take any shade of grey
          ASSERT_NE(p, grey) << x << ", " << y << ": a cap window's own background shows";
        }
      }
    }
    // Rows 1 and 15 of the caps, k device rows each, run black from the left cap's outline
    // through the strip to the right cap's.
    for (int row : {1, 15}) {
      for (int dy = 0; dy < K(); ++dy) {
        const int y = pl.top + row * K() + dy;
        int first = pl.right - 1, last = pr.left;
        while (first > pl.left && at(first - 1, y) == 0) --first;
        while (last < pr.right - 1 && at(last + 1, y) == 0) ++last;
        for (int x = first; x <= last; ++x) ASSERT_EQ(at(x, y), 0u) << "row " << row << ", x " << x;
        EXPECT_LT(first, pl.right - K()) << "row " << row << ": the left cap's outline joins in";
        EXPECT_GT(last, pr.left + K() - 1) << "row " << row << ": the right cap's outline joins in";
      }
    }
    int ink = 0;
    for (int y = pc.top + K(); y < pc.bottom - 2 * K(); ++y)
      for (int x = pc.left; x < pc.right; ++x) ink += at(x, y) != 0xFFFFFF;
    EXPECT_GT(ink, 60 * K() * K()) << "the text, drawn at k times its size";
    HideBalloon();
    tk::testing::Reset(nullptr);
    program_state::Fresh(tk::CreateNativeSystem());
  }
}

// The pop-up menu is the window system's own: laid out in logical pixels like a form and
// shown at the scale, so it is no smaller beside a walker of twice the size.
TEST_P(ScaleTest, TheMenuIsLaidOutInLogicalPixelsAndShownAtTheScale) {
  StartUp(Walker(false, false, 0.4f));
  const PixelRect walker = eye.Rect(X(*frmWalker));
  eye.MoveTo(walker.left + 16 * K(), walker.top + 20 * K());
  PixelRect menu;
  int turns = 0;
  const std::vector<tk::MenuEntry> entries = {
      {"バージョン情報", false}, {"-", true}, {"終了", false}};
  const int pick = Sys().PopupMenu(frmWalker->Window(), entries, [&] {
    if (++turns == 3) {
      menu = eye.Rect(eye.WaitShown("sanpo menu", 2000));
      eye.Key(XK_Escape);
    }
    return Sys().Milliseconds() + 4;  // the next turn soon
  });
  EXPECT_EQ(pick, -1);
  ASSERT_FALSE(menu.Empty());
  EXPECT_EQ((menu.right - menu.left) % K(), 0);
  EXPECT_EQ((menu.bottom - menu.top) % K(), 0);
  EXPECT_GE(menu.right - menu.left, 100 * K()) << "the narrowest menu, k times as wide";
  EXPECT_GE(menu.bottom - menu.top, 2 * 16 * K()) << "two entries of a 9-point font and a rule";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaleTest,
                         ::testing::Values(ScaleCase{96, 1}, ScaleCase{144, 2}, ScaleCase{192, 2},
                                           ScaleCase{288, 3}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "_dpi"; });

}  // namespace
