// Shaping on real windows: Windows must hold exactly the record's rectangles afterwards,
// each edge multiplied by the display scale.
#include <gtest/gtest.h>

#include "real_desktop.h"
#include "shape/mod_RGN_Data.h"
#include "test_forms.h"

namespace {

using real::plainForm;

TEST(Win32ShapingTest, EveryFrameRecordComesBackFromWindowsRectangleForRectangle) {
  real::FreshDesktop();
  mod_RGN_Data::LoadFrames();
  const HWND hwnd = plainForm->hWnd();
  for (std::int32_t index = 0; index < 80; ++index) {
    mod_RGN_Proc::SetWindowShape(index, *plainForm);
    const auto held = real::WindowRegion(hwnd);
    ASSERT_TRUE(held.has_value()) << "frame " << index;
    EXPECT_EQ(*held, real::RectsOf(mod_RGN_Proc::FrameRgn[index], real::Scale()))
        << "frame " << index;
  }
}

TEST(Win32ShapingTest, EveryCapRecordComesBackFromWindowsRectangleForRectangle) {
  real::FreshDesktop();
  mod_RGN_pop::LoadCaps();
  const HWND hwnd = plainForm->hWnd();
  for (std::int32_t index = 0; index < 4; ++index) {
    mod_RGN_pop::SetCapShape(index, *plainForm);
    const auto held = real::WindowRegion(hwnd);
    ASSERT_TRUE(held.has_value()) << "cap " << index;
    EXPECT_EQ(*held, real::RectsOf(mod_RGN_pop::CapRgn[index], real::Scale())) << "cap " << index;
  }
}

TEST(Win32ShapingTest, ANewShapeReplacesTheOldOneAndTheSameIndexGivesTheSameOutline) {
  real::FreshDesktop();
  mod_RGN_Data::LoadFrames();
  const HWND hwnd = plainForm->hWnd();
  mod_RGN_Proc::SetWindowShape(11, *plainForm);  // the narrow passing pose
  mod_RGN_Proc::SetWindowShape(0, *plainForm);   // legs spread wide
  const auto first = real::WindowRegion(hwnd);
  mod_RGN_Proc::SetWindowShape(0, *plainForm);
  EXPECT_EQ(real::WindowRegion(hwnd), first);
  EXPECT_EQ(*first, real::RectsOf(mod_RGN_Proc::FrameRgn[0], real::Scale()));
}

TEST(Win32ShapingTest, OnlyTheOutlineTakesPresses) {
  real::FreshDesktop();
  mod_RGN_Data::LoadFrames();
  plainForm->Move(1500, 1500);
  plainForm->Show();
  mod_RGN_Proc::SetWindowShape(0, *plainForm);
  real::PumpFor(50);
  const tk::PixelRect at = real::WindowRect(plainForm->hWnd());
  // Record 0: the head covers columns 12 to 19 of rows 4 and 5; the top two rows are empty.
  // Each logical pixel is k x k: the last device pixel of a block counts as much as the first.
  const int k = real::Scale();
  EXPECT_EQ(WindowFromPoint({at.left + 15 * k, at.top + 4 * k}), plainForm->hWnd());
  EXPECT_EQ(WindowFromPoint({at.left + 19 * k + k - 1, at.top + 5 * k + k - 1}), plainForm->hWnd());
  EXPECT_NE(WindowFromPoint({at.left + 15 * k, at.top + 2 * k - 1}), plainForm->hWnd());
  EXPECT_NE(WindowFromPoint({at.left + 2 * k, at.top + 20 * k}), plainForm->hWnd());
}

}  // namespace
