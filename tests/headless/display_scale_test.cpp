// The display scale: the program computes in logical pixels at 15 twips each, and a
// desktop at scale k shows each one as a k x k block. A desktop at k must therefore show
// exactly what the same desktop at scale 1 shows, enlarged k times.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/display_scale.h"
#include "platform/png/png.h"
#include "support/harness.h"
#include "support/record_rects.h"
#include "support/walker_fixture.h"
#include "walker/frmWalker.h"
#include "walker/frm_Version.h"

namespace {

TEST(DisplayScaleTest, TheScaleIsTheNearestWholeNumberToDpiOver96HalvesUp) {
  struct Case {
    double dpi;
    int scale;
  };
  const Case cases[] = {
      {96, 1},  {120, 1}, {143.9, 1}, {144, 2}, {168, 2},
      {192, 2}, {239, 2}, {240, 3},   {288, 3}, {384, 4},
      {72, 1},  {24, 1},  {0, 1},     {-96, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) EXPECT_EQ(tk::ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScaleTest, DeviceCoordinatesBecomeLogicalRoundingDown) {
  struct Case {
    std::int32_t device;
    int k;
    std::int32_t logical;
  };
  for (const Case& c : {Case{0, 2, 0}, Case{5, 2, 2}, Case{6, 3, 2}, Case{8, 3, 2}, Case{-1, 2, -1},
                        Case{-2, 2, -1}, Case{-3, 2, -2}, Case{7, 1, 7}, Case{-7, 1, -7}}) {
    EXPECT_EQ(tk::ToLogical(c.device, c.k), c.logical) << c.device << " at " << c.k;
  }
  // A frame's insets round up, so that the client area is never smaller than designed.
  const tk::FrameInsets in = tk::ToLogical(tk::FrameInsets{3, 27, 4, 6}, 2);
  EXPECT_EQ(in.left, 2);
  EXPECT_EQ(in.top, 14);
  EXPECT_EQ(in.right, 2);
  EXPECT_EQ(in.bottom, 3);
}

// A device that answers the two baseline metrics from the case at hand.
int g_fullScreen = 0, g_caption = 0;
int DeviceMetric(int index) {
  if (index == winapi::SM_CYFULLSCREEN) return g_fullScreen;
  if (index == winapi::SM_CYCAPTION) return g_caption;
  return 77;
}

TEST(DisplayScaleTest, TheBaselineMetricsAddUpToTheWorkAreasBottomInLogicalPixels) {
  struct Case {
    int fullScreen, caption, k;
  };
  for (const Case& c : {Case{710, 18, 1}, Case{1420, 36, 2}, Case{1430, 27, 2}, Case{1431, 27, 2},
                        Case{2130, 55, 3}, Case{0, 0, 2}}) {
    g_fullScreen = c.fullScreen;
    g_caption = c.caption;
    const int caption = tk::LogicalSystemMetric(winapi::SM_CYCAPTION, DeviceMetric, c.k);
    const int sum = tk::LogicalSystemMetric(winapi::SM_CYFULLSCREEN, DeviceMetric, c.k) + caption;
    EXPECT_EQ(sum, (c.fullScreen + c.caption) / c.k) << c.fullScreen << " + " << c.caption;
    EXPECT_EQ(caption, c.caption / c.k);
  }
  EXPECT_EQ(tk::LogicalSystemMetric(0, DeviceMetric, 2), 77) << "any other metric as it is";
}

// The device metrics of the window systems that have none of their own (X11, Wayland, the
// headless desktop): they add up to the work area's bottom, whatever the caption.
TEST(DisplayScaleTest, DeviceMetricsFromTheWorkAreaAddUpToItsBottom) {
  struct Case {
    const char* what;
    std::int32_t bottom, caption;
    int fullScreen;
  };
  for (const Case& c :
       {Case{"a panel below", 728, 18, 710}, Case{"at scale 2", 1456, 36, 1420},
        Case{"no panel", 768, 18, 750}, Case{"just the caption", 18, 18, 0},
        Case{"a work area shorter than the caption", 10, 36, 0}, Case{"no caption", 500, 0, 500}}) {
    EXPECT_EQ(tk::DeviceMetricFromWorkArea(winapi::SM_CYCAPTION, c.bottom, c.caption), c.caption)
        << c.what;
    EXPECT_EQ(tk::DeviceMetricFromWorkArea(winapi::SM_CYFULLSCREEN, c.bottom, c.caption),
              c.fullScreen)
        << c.what;
  }
  EXPECT_EQ(tk::DeviceMetricFromWorkArea(0, 728, 18), 0) << "any other metric";
}

TEST(DisplayScaleTest, WindowsAreShownLowerByTheRemainderOfTheWorkAreasBottom) {
  struct Case {
    std::int32_t ground;
    int k;
    std::int32_t shift;
  };
  for (const Case& c :
       {Case{716, 3, 2}, Case{714, 3, 0}, Case{715, 3, 1}, Case{1457, 2, 1}, Case{1456, 2, 0},
        Case{727, 1, 0}, Case{0, 3, 0}, Case{-1, 3, 2}, Case{-4, 2, 0}}) {
    EXPECT_EQ(tk::GroundShift(c.ground, c.k), c.shift) << c.ground << " at " << c.k;
    // The shifted edge of the logical ground is the device's.
    EXPECT_EQ(tk::ToLogical(c.ground, c.k) * c.k + c.shift, c.ground);
  }
}

TEST(DisplayScaleTest, AFramedWindowsClientAreaIsKTimesItsLogicalOneWhateverTheFrame) {
  struct Case {
    tk::FrameInsets device;
    int k;
    std::int32_t shift;
  };
  // 263 x 75 logical pixels of client area at logical (100, 50).
  for (const Case& c :
       {Case{{3, 27, 4, 6}, 2, 0}, Case{{5, 37, 5, 5}, 3, 2}, Case{{1, 20, 1, 1}, 3, 1},
        Case{{0, 0, 0, 0}, 2, 1}, Case{{4, 22, 4, 4}, 1, 0}}) {
    const tk::FrameInsets logical = tk::ToLogical(c.device, c.k);
    const tk::PixelRect outer{100 - logical.left, 50 - logical.top, 363 + logical.right,
                              125 + logical.bottom};
    const tk::PixelRect d = tk::WindowToDevice(outer, c.device, c.k, c.shift);
    SCOPED_TRACE(testing::Message() << "frame top " << c.device.top << " at " << c.k);
    EXPECT_EQ(d.right - d.left - c.device.left - c.device.right, 263 * c.k);
    EXPECT_EQ(d.bottom - d.top - c.device.top - c.device.bottom, 75 * c.k);
    EXPECT_EQ(d.left + c.device.left, 100 * c.k) << "the client area at k times its place";
    EXPECT_EQ(d.top + c.device.top, 50 * c.k + c.shift);
  }
  // Without a frame, the window is k times its logical rectangle, shifted.
  const tk::PixelRect walker = tk::WindowToDevice({10, 200, 42, 238}, {}, 3, 2);
  EXPECT_EQ(walker, (tk::PixelRect{30, 602, 126, 716}));
}

TEST(DisplayScaleTest, ALineCoversTheBlocksOfItsEndPixels) {
  struct Case {
    tk::SceneLine logical;
    tk::SceneLine device;
  };
  const Case cases[] = {
      {{0, 5, 10, 5, 0, 1}, {0, 10, 21, 10, 0, 2}},  // flat, left to right
      {{10, 5, 0, 5, 0, 2}, {21, 10, 0, 10, 0, 4}},  // flat, right to left, two wide
      {{3, 0, 3, 4, 0, 1}, {6, 0, 6, 9, 0, 2}},      // steep, downwards
      {{3, 4, 3, 0, 0, 1}, {6, 9, 6, 0, 0, 2}},      // steep, upwards
      {{2, 2, 2, 2, 0, 1}, {4, 4, 5, 4, 0, 2}},      // one pixel: a 2 x 2 block
  };
  for (const Case& c : cases) {
    const tk::SceneLine d = tk::ToDevice(c.logical, 2);
    EXPECT_EQ(d.x1, c.device.x1);
    EXPECT_EQ(d.y1, c.device.y1);
    EXPECT_EQ(d.x2, c.device.x2);
    EXPECT_EQ(d.y2, c.device.y2);
    EXPECT_EQ(d.width, c.device.width);
  }
}

TEST(DisplayScaleTest, PicturesAreEnlargedNearestNeighbourOnceAndKeptWhileTheyLive) {
  auto picture = std::make_shared<tk::Raster>();
  picture->width = 2;
  picture->height = 1;
  picture->pixels = {0xFF000000u, 0x00FF0000u};  // black, then a transparent pixel
  const tk::Picture p = picture;
  EXPECT_EQ(tk::ToDevice(p, 1), p) << "scale 1 is the picture itself";
  const tk::Picture three = tk::ToDevice(p, 3);
  ASSERT_EQ(three->width, 6);
  ASSERT_EQ(three->height, 3);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(three->At(x, y), x < 3 ? 0xFF000000u : 0x00FF0000u) << x << "," << y;
  EXPECT_EQ(tk::ToDevice(p, 3), three) << "enlarged once";
  EXPECT_NE(tk::ToDevice(p, 2), three);
}

// One picture of the desktop at scale k, after `show` has put up what it shows.
tk::Raster DesktopAt(const headless::Config& config, const walker_fixture::Start& start,
                     const std::function<void()>& show) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop(config);
  walker_fixture::Load(start);
  for (int step = 0; step < 7; ++step) {
    tk::testing::ScriptRandom({walker_fixture::kQuiet});
    mod_Sub::WalkStep();
  }
  show();
  tk::DoEvents();
  return desktop.Render();
}

void ExpectEnlarged(const char* what, const walker_fixture::Start& start,
                    const std::function<void()>& show) {
  const tk::Raster one = DesktopAt(harness::AtScale(1), start, show);
  for (int k : {2, 3}) {
    SCOPED_TRACE(testing::Message() << what << " at scale " << k);
    const tk::Raster scaled = DesktopAt(harness::AtScale(k), start, show);
    const tk::Raster enlarged = tk::Enlarge(one, k);
    ASSERT_EQ(scaled.width, enlarged.width);
    ASSERT_EQ(scaled.height, enlarged.height);
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < scaled.pixels.size(); ++i) {
      if (scaled.pixels[i] != enlarged.pixels[i] && differ++ == 0) first = i;
    }
    if (differ != 0) {
      const std::string name = ::testing::TempDir() + "scale-" + std::to_string(k) + ".png";
      png::WritePng(scaled, name);
      ADD_FAILURE() << differ << " pixels differ, the first at ("
                    << first % static_cast<std::size_t>(scaled.width) << ", "
                    << first / static_cast<std::size_t>(scaled.width) << "); the desktop is in "
                    << name;
    }
  }
}

TEST(DisplayScaleTest, TheWalkerAtScaleKIsTheWalkerAtOneEnlarged) {
  ExpectEnlarged("figure A walking right", {8, false, false, 0.5f, 20}, [] {});
  ExpectEnlarged("figure B walking left", {5, true, true, 0.3f, 20}, [] {});
}

TEST(DisplayScaleTest, TheBalloonOnEitherSideAtScaleKIsTheBalloonAtOneEnlarged) {
  for (std::int16_t side : {0, 1}) {
    ExpectEnlarged(side == 0 ? "balloon opening right" : "balloon opening left",
                   {8, side == 1, false, 0.5f, 20}, [side] {
                     const float x = frmWalker->Left() + (side == 0 ? 480 : 0);
                     mod_RGN_pop::ShowBalloon("ふぁいと！！ 12:34:56", x, frmWalker->Top() + 100,
                                              side);
                   });
  }
}

TEST(DisplayScaleTest, TheVersionBoxAtScaleKIsTheVersionBoxAtOneEnlarged) {
  ExpectEnlarged("version box", {8, false, false, 0.1f, 20}, [] { frm_Version->Show(); });
}

// A work area whose bottom is no multiple of k: the desktop at k is the one at scale 1 on
// the logical ground, enlarged and moved down by the remainder, so that the feet touch
// the work area's bottom and the balloon and the box keep k times their offsets.
TEST(DisplayScaleTest, AtScaleKWithARemainderEveryWindowIsShownLowerByIt) {
  const auto show = [] {
    mod_RGN_pop::ShowBalloon("ふぁいと！！", frmWalker->Left() + 480, frmWalker->Top() + 100, 0);
    frm_Version->Show();
  };
  const walker_fixture::Start start{8, false, false, 0.3f, 20};
  headless::Config atOne = harness::AtScale(1);
  atOne.workAreaBottomPx = 716 / 3;
  const tk::Raster one = DesktopAt(atOne, start, show);
  for (const int k : {2, 3}) {
    for (std::int32_t remainder = 1; remainder < k; ++remainder) {
      SCOPED_TRACE(testing::Message() << "scale " << k << ", remainder " << remainder);
      headless::Config config = harness::AtScale(k);
      config.workAreaBottomPx = atOne.workAreaBottomPx * k + remainder;
      const tk::Raster scaled = DesktopAt(config, start, show);
      const headless::Window* walker =
          static_cast<headless::HeadlessSystem&>(tk::System()).Find(frmWalker->Window());
      ASSERT_NE(walker, nullptr);
      EXPECT_EQ(walker->outer.bottom, config.workAreaBottomPx) << "feet on the work area's bottom";
      const tk::Raster enlarged = tk::Enlarge(one, k);
      ASSERT_EQ(scaled.width, enlarged.width);
      ASSERT_EQ(scaled.height, enlarged.height);
      std::size_t differ = 0;
      for (std::int32_t y = remainder; y < scaled.height; ++y)
        for (std::int32_t x = 0; x < scaled.width; ++x)
          differ += scaled.At(x, y) != enlarged.At(x, y - remainder) ? 1 : 0;
      EXPECT_EQ(differ, 0u);
    }
  }
}

TEST(DisplayScaleTest, ThePictureOfAWindowIsItsLogicalPictureEnlarged) {
  for (int k : {1, 2, 3}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop(harness::AtScale(k));
    walker_fixture::Load({8, false, false, 0.5f, 20});
    mod_RGN_pop::ShowBalloon("あ", 3000, 6000, 0);
    tk::DoEvents();
    const headless::Window* cap = desktop.Find(frmL->Window());
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(cap->scene.picture);
    EXPECT_EQ(cap->scene.picture->width, frmL->Picture()->width * k);
    EXPECT_EQ(cap->outer.right - cap->outer.left, 8 * k) << "the window is its picture's size";
    EXPECT_EQ(cap->outer.bottom - cap->outer.top, 18 * k);
    ASSERT_TRUE(cap->region);
    EXPECT_EQ(cap->region->rects, record_rects::RectsOf(mod_RGN_pop::CapRgn[0], k))
        << "the record's rectangles, each edge multiplied by " << k;
  }
}

class FrmPressed final : public tk::Form {
 public:
  FrmPressed() : tk::Form(Design()) {}
  static tk::FormDesign Design() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    d.Left = 1500;
    d.Top = 1500;
    d.Width = 1500;
    d.Height = 1500;
    return d;
  }
  void Form_MouseDown(std::int16_t, std::int16_t, float X, float Y) override {
    x = X;
    y = Y;
  }
  float x = -1, y = -1;
};
tk::FormInstance<FrmPressed> frmPressed;

TEST(DisplayScaleTest, APressIsInLogicalPixelsOfItsForm) {
  struct Case {
    int k;
    std::int32_t deviceX, deviceY;  // on the screen
    float x, y;                     // twips in the form, which starts at pixel 100
  };
  for (const Case& c : {Case{1, 107, 100, 105, 0}, Case{2, 214, 201, 105, 0},
                        Case{2, 215, 203, 105, 15}, Case{3, 329, 302, 135, 0}}) {
    headless::HeadlessSystem& desktop = harness::FreshDesktop(harness::AtScale(c.k));
    frmPressed->Show();
    desktop.ScheduleMouseDown(0, c.deviceX, c.deviceY, 1);
    tk::DoEvents();
    EXPECT_EQ(frmPressed->x, c.x) << c.deviceX << " at " << c.k;
    EXPECT_EQ(frmPressed->y, c.y) << c.deviceY << " at " << c.k;
  }
}

// A window system that reports a new scale while the program runs (a window moved to
// another monitor): every window takes it, its rectangle, outline and picture.
TEST(DisplayScaleTest, WhenTheScaleChangesEveryWindowIsShownAtTheNewOne) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  walker_fixture::Load({8, false, false, 0.5f, 20});
  mod_RGN_pop::ShowBalloon("ふぁいと！！", 4000, 6000, 1);
  tk::DoEvents();
  const tk::Raster before = desktop.Render();
  const headless::Config two = harness::AtScale(2);
  desktop.SetScreen(two.widthPx, two.heightPx);
  desktop.SetScale(2);
  tk::DoEvents();
  const tk::Raster after = desktop.Render();
  EXPECT_TRUE(after.pixels == tk::Enlarge(before, 2).pixels);
  const headless::Window* walker = desktop.Find(frmWalker->Window());
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->outer.right - walker->outer.left, 64);
  EXPECT_EQ(frmWalker->Width(), 480) << "the program's twips stay as they were";
}

}  // namespace
