// The walker on sway: its pixels are the frame record's outline filled with its colour,
// the desktop shows round it, and its lowest row stands on the bar's top edge, on every
// tick; at an output scale of k each of its pixels is a k x k block, the lowest row still
// on the bar's edge.
#include "program_fixture.h"

namespace {

using tk::PixelRect;
using wltest::ProgramTest;

struct WalkerCase {
  bool figureB, walkingLeft;
  int scale = 1;
};

class WalkerTest : public ProgramTest, public ::testing::WithParamInterface<WalkerCase> {
 protected:
  wltest::SwayOptions Desktop() override {
    wltest::SwayOptions o;
    o.scale = GetParam().scale;
    // 800 x 600 is no whole number of logical pixels at 3.
    if (o.scale == 3) o.width = 1200, o.height = 900;
    return o;
  }
};

// Every device pixel of the band the walker walks in: the walker's colour inside its
// outline, each logical pixel a k x k block, the desktop everywhere else. `at` and the
// band are logical. Returns the lowest device row that shows the walker.
int ExpectWalkerAlone(const tk::Raster& shot, const PixelRect& at, const tk::Region& outline,
                      std::uint32_t colour, int bandTop, int bandBottom, int k) {
  int lowest = -1;
  int wrong = 0;
  for (int y = bandTop * k; y < bandBottom * k; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int lx = x / k, ly = y / k;
      const bool inside = at.Contains(lx, ly) && outline.Contains(lx - at.left, ly - at.top);
      const std::uint32_t want = inside ? colour : wltest::kBackground;
      if (shot.At(x, y) != want && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shot.At(x, y)
                      << ", not " << want << (inside ? " (inside the outline)" : " (outside)");
      }
      if (inside) lowest = y;
    }
  }
  EXPECT_EQ(wrong, 0);
  return lowest;
}

TEST_P(WalkerTest, EachFrameIsTheRecordsOutlineInTheWalkersColourOnTheBar) {
  StartUp(Walker(GetParam().figureB, GetParam().walkingLeft, 0.5f));
  const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
  // Sampled ticks of one walk cycle and beyond: each frame replaces the last one whole,
  // whichever of the buffers it is drawn into.
  for (int tick = 0; tick <= 23; ++tick) {
    if (tick > 0) Tick();
    if (tick % 6 != 0 && tick != 23) continue;
    SCOPED_TRACE("tick " + std::to_string(tick));
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo + (mod_Sub::Speed > 0 ? 0 : 40);
    const tk::Region outline = RegionOf(mod_RGN_Proc::FrameRgn[index]);
    const PixelRect at = PixelsOf(*frmWalker);
    const tk::Raster shot = Shot();
    ASSERT_EQ(shot.width, sway->Options().width);
    EXPECT_EQ(at.bottom, BarTop()) << "the walker's window ends where the bar begins";
    const int k = Scale();
    const int lowest = ExpectWalkerAlone(shot, at, outline, colour, BarTop() - 64, BarTop(), k);
    EXPECT_EQ(lowest, BarTop() * k - 1) << "the figure's lowest row is on the bar's top edge";
    EXPECT_EQ(shot.At((at.left + 5) * k, BarTop() * k), wltest::kBar)
        << "the bar itself is untouched";
  }
}

TEST_P(WalkerTest, TicksFasterThanTheCompositorGivesBuffersBackLeaveNoTrace) {
  StartUp(Walker(GetParam().figureB, GetParam().walkingLeft, 0.5f));
  const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Ticks back to back, each with its commit: the frames go into whichever buffer the
    // compositor is not reading, each brought up to date first.
    for (int tick = 0; tick < 7; ++tick) {
      Tick();
      Sys().WaitForInput(0);
    }
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo + (mod_Sub::Speed > 0 ? 0 : 40);
    ExpectWalkerAlone(Shot(), PixelsOf(*frmWalker), RegionOf(mod_RGN_Proc::FrameRgn[index]), colour,
                      BarTop() - 64, BarTop(), Scale());
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, WalkerTest,
                         ::testing::Values(WalkerCase{false, false}, WalkerCase{true, true},
                                           WalkerCase{true, false, 2}, WalkerCase{false, true, 3}),
                         [](const auto& info) {
                           return std::string(info.param.figureB ? "b" : "a") +
                                  (info.param.walkingLeft ? "_left" : "_right") +
                                  (info.param.scale > 1
                                       ? "_scale" + std::to_string(info.param.scale)
                                       : "");
                         });

}  // namespace

namespace {

// The output's scale changed while the program runs (here 1 to 2, through wl_output): the
// walker is drawn at the new k, every logical pixel a 2 x 2 block, on the bar's edge.
TEST_F(ProgramTest, AScaleChangedWhileRunningIsFollowed) {
  StartUp(Walker(false, false, 0.2f));  // on the screen before and after it halves
  Tick();
  ASSERT_EQ(Sys().DeviceScale().K(), 1);
  sway->Message("command", "output HEADLESS-1 scale 2");
  const int k = 2;
  const int barTop = sway->Options().height / k - sway->Options().barHeight;  // logical
  for (int i = 0; i < 100 && (Sys().DeviceScale().K() != k || Sys().UsableHeight() != barTop * k);
       ++i) {
    Tick(), Sys().Sleep(20);
  }
  ASSERT_EQ(Sys().DeviceScale().K(), k);
  ASSERT_EQ(Sys().UsableHeight(), barTop * k);
  Tick();
  EXPECT_EQ(PixelsOf(*frmWalker).bottom, barTop) << "on the bar's edge, in the new logical pixels";
  EXPECT_EQ(tk::Screen.Width(), static_cast<float>(sway->Options().width / k * 15))
      << "the screen read again";
  const int index = mod_Sub::FigureBase + mod_Sub::FrameNo;
  const tk::Raster shot = Shot();
  const int lowest =
      ExpectWalkerAlone(shot, PixelsOf(*frmWalker), RegionOf(mod_RGN_Proc::FrameRgn[index]),
                        wl::Opaque(frmWalker->BackColor()), barTop - 64, barTop, k);
  EXPECT_EQ(lowest, barTop * k - 1) << "the figure's lowest row is on the bar's top edge";
}

}  // namespace
