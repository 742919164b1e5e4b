// The program on two more compositors with the layer shell, each with the test's own
// panel: phoc (wlroots, headless) and Mir (miral-shell), at output scales 1 and 2. Neither
// offers fractional scales, so the program takes the whole-scale path: every logical
// pixel a k x k block, no blended pixel, the figure's lowest row on the panel's top edge
// and on it again when the panel grows, the balloon's outline closed; a right press on
// the figure opens the menu at the pointer. And Mir as it starts by default, without the
// layer shell: the program says so in one line.
#include <memory>
#include <string>

#include "mir.h"
#include "panel.h"
#include "panel_checks.h"
#include "phoc.h"
#include "pointer_spots.h"
#include "program_fixture.h"
#include "support/child_process.h"

namespace {

enum class Kind { kPhoc, kMir };

struct DesktopCase {
  Kind kind;
  int scale;
  bool walkingLeft = false;
  bool figureB = false;
};

constexpr int kWidth = 640, kHeight = 480;
constexpr int kPanel = 30;

class PhocMirTest : public wltest::ProgramDriver,
                    public ::testing::WithParamInterface<DesktopCase> {
 protected:
  void SetUp() override {
    const DesktopCase& c = GetParam();
    if (c.kind == Kind::kPhoc) {
      compositor = std::make_unique<wltest::Phoc>(wltest::PhocOptions{kWidth, kHeight, c.scale});
    } else {
      compositor = std::make_unique<wltest::Mir>(wltest::MirOptions{kWidth, kHeight, c.scale});
    }
    panel = std::make_unique<wltest::Panel>(compositor->Socket(), panelHeight);
    Connect(compositor->Socket());
  }
  void TearDown() override {
    Disconnect();
    panel.reset();
    compositor.reset();
  }
  tk::Raster Shot() {
    return ShotOf([this] { return compositor->Screenshot(); }, nullptr);
  }
  int K() const { return GetParam().scale; }
  // The panel's top edge in device pixels.
  int PanelTop() const { return (kHeight - panelHeight) * K(); }

  int panelHeight = kPanel;
  std::unique_ptr<wltest::Compositor> compositor;
  std::unique_ptr<wltest::Panel> panel;
};

TEST_P(PhocMirTest, EveryFrameIsItsRecordInBlocksStandingOnThePanel) {
  EXPECT_FALSE(Sys().Fractional()) << "no fractional scales: the whole-scale path";
  ASSERT_EQ(Sys().DeviceScale().K(), K());
  StartUp(Walker(GetParam().figureB, GetParam().walkingLeft, 0.5f));
  // Sampled ticks of one walk cycle and beyond, each frame replacing the last one whole.
  for (int tick = 0; tick <= 23; ++tick) {
    if (tick > 0) Tick();
    if (tick % 6 != 0 && tick != 23) continue;
    SCOPED_TRACE("tick " + std::to_string(tick));
    const tk::Raster shot = Shot();
    ASSERT_EQ(shot.width, kWidth * K()) << "the output's own pixels";
    wltest::ExpectWalkerOnPanel(shot, K(), PanelTop());
  }
}

TEST_P(PhocMirTest, TheBalloonIsItsPicturesInBlocksWithItsOutlineClosed) {
  // Near the side it came in from, so that the balloon has room beside it.
  StartUp(
      Walker(GetParam().figureB, GetParam().walkingLeft, GetParam().walkingLeft ? 0.98f : 0.02f));
  Tick();
  ShowBalloonHere("おさんぽ、おさんぽ～");
  wltest::ExpectBalloonClosed(Shot(), K(), PanelTop());
}

using PanelGrowsTest = PhocMirTest;

TEST_P(PanelGrowsTest, APanelMadeTallerWhileRunningTakesTheWalkerUpWithIt) {
  StartUp(Walker(GetParam().figureB, GetParam().walkingLeft, 0.5f));
  Tick();
  panelHeight = 52;
  panel->SetHeight(panelHeight);
  // The compositor tells the new usable area (kept in device pixels); the next ticks hear
  // of it.
  const int usable = PanelTop();
  for (int i = 0; i < 100 && Sys().UsableHeight() != usable; ++i) Tick(), Sys().Sleep(20);
  ASSERT_EQ(Sys().UsableHeight(), usable);
  Tick();
  wltest::ExpectWalkerOnPanel(Shot(), K(), PanelTop());
}

// A pointer of the test's own (a virtual one) on the same desktops.
class PointerTest : public PhocMirTest {
 protected:
  void SetUp() override {
    PhocMirTest::SetUp();
    StartUp(Walker(false, false, 0.5f));
    Shot();
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo;
    spots = wltest::SpotsOf(PixelsOf(*frmWalker), RegionOf(mod_RGN_Proc::FrameRgn[index]));
    ASSERT_GE(spots.insideX, 0);
    // The pointer moves in the desktop's logical pixels.
    mouse = std::make_unique<wltest::VirtualPointer>(compositor->Socket(), kWidth, kHeight);
    for (int turn = 0; turn < 500 && !Sys().HasPointer(); ++turn) {
      Sys().WaitForInput(Sys().Milliseconds() + 10);
      std::vector<tk::Event> ignored;
      Sys().PollEvents(ignored);
    }
    ASSERT_TRUE(Sys().HasPointer()) << "the program took up the seat's pointer";
    Sys().Roundtrip();
  }
  void TearDown() override {
    mouse.reset();  // before its compositor goes
    PhocMirTest::TearDown();
  }
  wltest::Spots spots;
  std::unique_ptr<wltest::VirtualPointer> mouse;
};

TEST_P(PointerTest, ARightPressOnTheFigureOpensTheMenuAtThePointerAndAClickOutsideClosesIt) {
  const tk::PixelRect menu = MenuOfARightPressThenAClickAway(
      *mouse, [this] { return compositor->Screenshot(); }, spots.insideX, spots.insideY);
  const int k = K();
  ASSERT_FALSE(menu.Empty()) << "the menu was shown";
  // At the pointer (device pixels on the shot), flipped up where the panel is below it.
  EXPECT_TRUE(menu.left == spots.insideX * k || menu.right == (spots.insideX + 1) * k)
      << menu.left << ".." << menu.right;
  EXPECT_TRUE(menu.top == spots.insideY * k || menu.bottom == (spots.insideY + 1) * k)
      << menu.top << ".." << menu.bottom;
  EXPECT_GE(menu.bottom - menu.top, 40 * k) << "two entries and a separator";
  EXPECT_TRUE(wltest::MenuOn(Shot()).Empty()) << "the click outside closed it";
  EXPECT_EQ(tk::testing::LoadedForms(), 1u) << "and picked nothing";
}

std::string NameOf(const ::testing::TestParamInfo<DesktopCase>& info) {
  const DesktopCase& c = info.param;
  return std::string(c.kind == Kind::kPhoc ? "phoc" : "mir") + "_at_" + std::to_string(c.scale) +
         (c.figureB ? "_figure_b" : "_figure_a") +
         (c.walkingLeft ? "_walking_left" : "_walking_right");
}

INSTANTIATE_TEST_SUITE_P(Desktops, PhocMirTest,
                         ::testing::Values(DesktopCase{Kind::kPhoc, 1},
                                           DesktopCase{Kind::kPhoc, 2, true, true},
                                           DesktopCase{Kind::kMir, 1, true, false},
                                           DesktopCase{Kind::kMir, 2, false, true}),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Desktops, PanelGrowsTest,
                         ::testing::Values(DesktopCase{Kind::kPhoc, 2},
                                           DesktopCase{Kind::kMir, 1, true, true}),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Desktops, PointerTest,
                         ::testing::Values(DesktopCase{Kind::kPhoc, 2}, DesktopCase{Kind::kMir, 1}),
                         NameOf);

// Mir offers the layer shell only when asked to: as it starts by default, the program
// cannot stand on the panel's line, and says so.
TEST(MirWithoutLayerShellTest, TheProgramSaysSoInOneLineAndEndsWithStatusOne) {
  wltest::MirOptions options;
  options.layerShell = false;
  wltest::Mir mir(options);
  x11test::Child sanpo =
      x11test::Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", mir.Socket()}, {"DISPLAY", ""}});
  EXPECT_EQ(sanpo.Wait(10000), 1);
  EXPECT_EQ(sanpo.Stderr(), "sanpo: no display to run on: the compositor on WAYLAND_DISPLAY '" +
                                mir.Socket() + "' offers no layer shell, and DISPLAY is not set\n");
}

}  // namespace
