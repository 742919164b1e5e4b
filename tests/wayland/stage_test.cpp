// The stage's windows on a headless sway, each outline a window shows kept as a surface
// of its own: a window repainted shows its new picture even on outlines it showed
// before, windows shown later are above and one shown again comes to the top, nothing
// shows outside the stage, and what is kept stays bounded: one surface for each of the
// walker's figures, and no more than the limit for a window that never shows an outline
// twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

using tk::PixelRect;
using wltest::ProgramTest;

constexpr tk::Color kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class StageTest : public wltest::ProgramTest {
 protected:
  // A borderless window painted plainly in `colour`, shown at `at` (the toolkit's pixels),
  // cut to `outline` (its own pixels; none: the whole window).
  tk::WindowId Show(const PixelRect& at, tk::Color colour,
                    const std::vector<PixelRect>& outline = {}) {
    const tk::WindowId id = Sys().CreateWindow(tk::WindowSpec{});
    Sys().SetWindowRect(id, at);
    if (!outline.empty()) Cut(id, outline);
    Paint(id, colour);
    Sys().SetVisible(id, true);
    return id;
  }
  void Paint(tk::WindowId id, tk::Color colour) {
    tk::Scene scene;
    scene.back = colour;
    Sys().Paint(id, scene);
  }
  void Cut(tk::WindowId id, const std::vector<PixelRect>& outline) {
    tk::Region r;
    r.rects = outline;
    Sys().SetWindowRegion(id, &r);
  }
  // The desktop's own colour, where nothing of ours is.
  static std::uint32_t Desktop(const tk::Raster& shot) { return shot.At(2, 2); }
  // How many pixels of `r` (clipped to the shot) are not `argb`.
  static int Others(const tk::Raster& shot, const PixelRect& r, std::uint32_t argb) {
    int n = 0;
    for (std::int32_t y = std::max(0, r.top); y < std::min(shot.height, r.bottom); ++y) {
      for (std::int32_t x = std::max(0, r.left); x < std::min(shot.width, r.right); ++x) {
        n += shot.At(x, y) != argb ? 1 : 0;
      }
    }
    return n;
  }
  std::int32_t StageTop() { return Sys().StageTop(); }
};

// Two outlines taken in turn as the window steps along, as the walker's figures are; then
// a new picture: every shot shows the picture of the moment inside the outline of the
// moment and the desktop in the rest of the window.
TEST_F(StageTest, ARepaintedWindowShowsItsNewPictureOnOutlinesItShowedBefore) {
  const std::vector<PixelRect> upper{{0, 0, 20, 10}}, lower{{0, 10, 20, 20}, {5, 5, 15, 10}};
  const std::int32_t top = StageTop() + 30;
  const tk::WindowId id = Show({100, top, 120, top + 20}, kRed, upper);
  tk::Color colour = kRed;
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step == 6) colour = kBlue, Paint(id, kBlue);
    const std::vector<PixelRect>& outline = step % 2 == 0 ? upper : lower;
    const std::int32_t left = 100 + step / 2;  // each outline seen again at another place
    Sys().SetWindowRect(id, {left, top, left + 20, top + 20});
    Cut(id, outline);
    const tk::Raster shot = Shot();
    const std::uint32_t desktop = Desktop(shot);
    const std::uint32_t inside = wl::Opaque(colour);
    std::vector<std::uint8_t> in(20 * 20, 0);
    for (const PixelRect& r : outline) {
      for (std::int32_t y = r.top; y < r.bottom; ++y)
        for (std::int32_t x = r.left; x < r.right; ++x)
          in[static_cast<std::size_t>(y * 20 + x)] = 1;
    }
    int wrong = 0;
    for (std::int32_t y = 0; y < 20; ++y) {
      for (std::int32_t x = 0; x < 20; ++x) {
        const bool filled = in[static_cast<std::size_t>(y * 20 + x)] != 0;
        wrong += shot.At(left + x, top + y) != (filled ? inside : desktop) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
    // And nothing of the window is left where it stood a step before.
    EXPECT_EQ(Others(shot, {90, top, 100 + step / 2, top + 20}, desktop), 0);
  }
}

TEST_F(StageTest, WindowsShownLaterAreAboveAndOneShownAgainComesToTheTop) {
  const std::int32_t top = StageTop() + 10;
  const tk::WindowId red = Show({100, top, 140, top + 40}, kRed);
  Show({120, top + 10, 160, top + 50}, kGreen);
  const PixelRect both{120, top + 10, 140, top + 40};
  tk::Raster shot = Shot();
  EXPECT_EQ(Others(shot, both, wl::Opaque(kGreen)), 0) << "the later one above";
  Sys().SetVisible(red, true);
  shot = Shot();
  EXPECT_EQ(Others(shot, both, wl::Opaque(kRed)), 0) << "shown again: on top";
  EXPECT_EQ(Others(shot, {140, top + 10, 160, top + 50}, wl::Opaque(kGreen)), 0);
  Sys().SetVisible(red, false);
  shot = Shot();
  EXPECT_EQ(Others(shot, both, wl::Opaque(kGreen)), 0) << "hidden: the other one shows";
  EXPECT_EQ(Others(shot, {100, top, 120, top + 40}, Desktop(shot)), 0) << "and the desktop";
}

TEST_F(StageTest, NothingShowsOutsideTheStage) {
  const std::int32_t stageTop = StageTop();
  // Half past the output's left edge, and reaching above the stage's top.
  const tk::WindowId left = Show({-10, stageTop + 20, 10, stageTop + 40}, kRed);
  Show({200, stageTop - 6, 220, stageTop + 14}, kGreen);
  tk::Raster shot = Shot();
  EXPECT_EQ(Others(shot, {0, stageTop + 20, 10, stageTop + 40}, wl::Opaque(kRed)), 0);
  EXPECT_EQ(Others(shot, {200, stageTop - 10, 220, stageTop}, Desktop(shot)), 0)
      << "above the stage";
  EXPECT_EQ(Others(shot, {200, stageTop, 220, stageTop + 14}, wl::Opaque(kGreen)), 0);
  // Wholly past the edge, then back on the stage.
  Sys().SetWindowRect(left, {-30, stageTop + 20, -10, stageTop + 40});
  shot = Shot();
  EXPECT_EQ(Others(shot, {0, stageTop + 20, 10, stageTop + 40}, Desktop(shot)), 0);
  Sys().SetWindowRect(left, {50, stageTop + 20, 70, stageTop + 40});
  shot = Shot();
  EXPECT_EQ(Others(shot, {50, stageTop + 20, 70, stageTop + 40}, wl::Opaque(kRed)), 0);
}

// Past the output's left edge a pixel a step, its outline changing at every step, as the
// walker leaves: each step shows exactly the columns still on the stage, each the right
// part of the outline of the moment, whichever buffer of what size it is drawn into.
TEST_F(StageTest, AWindowLeavingPastTheEdgeShowsItsCutOutlineAtEveryStep) {
  const std::int32_t top = StageTop() + 20;
  const std::vector<PixelRect> a{{0, 0, 24, 12}}, b{{0, 12, 24, 24}, {4, 4, 20, 12}};
  const tk::WindowId id = Show({0, top, 24, top + 24}, kRed, a);
  for (int step = 0; step < 22; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::vector<PixelRect>& outline = step % 2 == 0 ? a : b;
    Sys().SetWindowRect(id, {-step, top, 24 - step, top + 24});
    Cut(id, outline);
    const tk::Raster shot = Shot();
    int wrong = 0;
    for (std::int32_t y = 0; y < 24; ++y) {
      for (std::int32_t x = 0; x < 24 - step; ++x) {
        bool inside = false;
        for (const PixelRect& r : outline) inside = inside || r.Contains(x + step, y);
        wrong += shot.At(x, top + y) != (inside ? wl::Opaque(kRed) : Desktop(shot)) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Others(shot, {24 - step, top, 40, top + 24}, Desktop(shot)), 0);
  }
}

TEST_F(StageTest, AWindowOfEverNewOutlinesKeepsNoMoreThanTheLimitAndShowsTheLast) {
  const std::int32_t top = StageTop() + 10;
  const tk::WindowId id = Show({300, top, 330, top + 30}, kRed);
  std::size_t most = 0;
  std::vector<PixelRect> last;
  for (int i = 0; i < 300; ++i) {
    last = {{0, 0, 1 + i % 30, 1 + i / 30}};
    Cut(id, last);
    Sys().WaitForInput(0);  // the frame goes out
    most = std::max(most, Sys().KeptSprites(id));
  }
  EXPECT_GT(most, 20u);
  EXPECT_LE(most, 128u);
  const tk::Raster shot = Shot();
  EXPECT_EQ(Others(shot, {300, top, 300 + last[0].right, top + last[0].bottom}, wl::Opaque(kRed)),
            0);
  EXPECT_EQ(Others(shot, {300 + last[0].right, top, 330, top + 30}, Desktop(shot)), 0);
  EXPECT_EQ(Others(shot, {300, top + last[0].bottom, 330, top + 30}, Desktop(shot)), 0);
}

// A lap of the walker's twenty figures: one kept surface each, and after it, nothing new
// is made however long it walks.
TEST_F(ProgramTest, TheWalkerKeepsOneSurfaceForEachFigureAndMakesNoMore) {
  StartUp(Walker(false, false, 0.2f));
  for (int tick = 0; tick < 25; ++tick) Tick(), Sys().WaitForInput(0);
  const tk::WindowId walker = frmWalker->Window();
  EXPECT_EQ(Sys().KeptSprites(walker), 20u);
  const std::size_t bytes = Sys().StageBufferBytes();
  for (int tick = 0; tick < 60; ++tick) Tick(), Sys().WaitForInput(0);
  EXPECT_EQ(Sys().KeptSprites(walker), 20u);
  EXPECT_EQ(Sys().StageBufferBytes(), bytes);
}

}  // namespace
