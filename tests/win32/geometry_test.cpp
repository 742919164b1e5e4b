// Window rectangles on real windows: the toolkit's edge rule, the dialog frame, the screen
// and the walker's place on the baseline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "real_desktop.h"
#include "test_forms.h"
#include "walker/frmWalker.h"

namespace {

using real::dialogForm;
using real::plainForm;

TEST(Win32GeometryTest, TheScreenIsWindowsOwnWithItsScaleFromTheDotsPerInch) {
  win32::Win32System& desktop = real::FreshDesktop();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const tk::ScreenMetrics m = desktop.Screen();
  EXPECT_EQ(m.widthPx, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(m.heightPx, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(m.scale, tk::ScaleForDpi(dpi)) << dpi << " dpi";
  EXPECT_EQ(tk::Screen.TwipsPerPixelX(), 15) << "the program's pixels are always 15 twips";
  EXPECT_EQ(tk::Screen.Width(), static_cast<float>(m.widthPx / m.scale * 15));
  EXPECT_EQ(desktop.SystemMetric(SM_CYCAPTION), GetSystemMetrics(SM_CYCAPTION));
  RECT area{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(desktop.SystemMetric(SM_CYFULLSCREEN) + desktop.SystemMetric(SM_CYCAPTION), area.bottom)
      << "the two metrics add up to the work area's bottom edge";
}

TEST(Win32GeometryTest, WindowRectanglesFollowTheEdgeRule) {
  real::FreshDesktop();
  struct Case {
    float left, top, width, height;
  };
  // Edges on, just before and just after whole pixels; off screen; below zero.
  const Case cases[] = {
      {2130, 6270, 480, 480},      {2144.9f, 6284.9f, 375, 375}, {2145, 6285, 375, 375},
      {-30000, -30000, 1560, 300}, {-7.5f, -0.5f, 120, 270},     {1234.5f, 100, 5640.25f, 220},
      {15359, 10919, 105, 270},
  };
  const HWND hwnd = plainForm->hWnd();
  for (const Case& c : cases) {
    plainForm->Move(c.left, c.top, c.width, c.height);
    EXPECT_EQ(real::WindowRect(hwnd), real::ExpectedPixels(c.left, c.top, c.width, c.height))
        << c.left << ", " << c.top << ", " << c.width << " x " << c.height;
  }
}

TEST(Win32GeometryTest, TheDialogsClientAreaIsItsDesignSizeInsideWindowsOwnFrame) {
  win32::Win32System& desktop = real::FreshDesktop();
  const HWND hwnd = dialogForm->hWnd();
  const tk::FrameInsets in = desktop.Insets(tk::WindowKind::FixedDialog);
  RECT frame{0, 0, 100, 100};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  EXPECT_EQ(in.left, -frame.left);
  EXPECT_EQ(in.top, -frame.top);
  EXPECT_EQ(in.right, frame.right - 100);
  EXPECT_EQ(in.bottom, frame.bottom - 100);
  EXPECT_GT(in.top, in.bottom) << "the caption bar is above the client area";
  const tk::FrameInsets none = desktop.Insets(tk::WindowKind::Borderless);
  EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);

  // The client area is exactly k times the design's 263 x 75 logical pixels, at k times
  // its logical place, whatever Windows' frame is in logical pixels; the frame is
  // Windows' own around it.
  const int k = real::Scale();
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 263 * k);
  EXPECT_EQ(client.bottom, 75 * k);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const tk::PixelRect outer = real::ExpectedPixels(dialogForm->Left(), dialogForm->Top(),
                                                   dialogForm->Width(), dialogForm->Height());
  const tk::FrameInsets logical = tk::ToLogical(in, k);
  EXPECT_EQ(origin.x, outer.left + logical.left * k);
  EXPECT_EQ(origin.y, outer.top + logical.top * k);
  const tk::PixelRect at = real::WindowRect(hwnd);
  EXPECT_EQ(at.right - at.left, 263 * k + in.left + in.right);
  EXPECT_EQ(at.bottom - at.top, 75 * k + in.top + in.bottom);
}

TEST(Win32GeometryTest, TheDialogIsCentredOnTheScreen) {
  real::FreshDesktop();
  const tk::PixelRect at = real::WindowRect(dialogForm->hWnd());
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(std::abs((at.left + at.right) - width), 2 * real::Scale());
  EXPECT_LE(std::abs((at.top + at.bottom) - height), 2 * real::Scale());
}

// Wine without a taskbar reports a full-screen client area as tall as the whole screen,
// so Windows' own two metrics add up to a line below the screen; the toolkit's answer is
// the work area's bottom edge, here the screen's.
TEST(Win32GeometryTest, TheWalkerStandsOnTheWorkAreasBottomEdge) {
  real::FreshDesktop();
  const HWND hwnd = frmWalker->hWnd();
  RECT area{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  const std::int32_t groundPx = area.bottom;
  const int k = real::Scale();
  EXPECT_EQ(mod_Sub::GetGroundY(), groundPx / k * 15);
  const tk::PixelRect at = real::WindowRect(hwnd);
  // Shown the remainder of the ground modulo k lower than k times its logical place.
  tk::PixelRect expected = real::ExpectedPixels(frmWalker->Left(), frmWalker->Top(),
                                                frmWalker->Width(), frmWalker->Height());
  const std::int32_t shift = tk::GroundShift(groundPx, k);
  expected.top += shift;
  expected.bottom += shift;
  EXPECT_EQ(at, expected);
  EXPECT_EQ(at.bottom, groundPx) << "the feet are on the baseline";
  EXPECT_EQ(at.bottom - at.top, (mod_Sub::FigureBase == 0 ? 32 : 25) * k);
}

TEST(Win32GeometryTest, TheWalkerIsABorderlessToolWindowShownWithoutTakingTheFocus) {
  real::FreshDesktop();
  const HWND hwnd = frmWalker->hWnd();
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0) << "no taskbar button";
  EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_EQ(style & WS_CAPTION, 0) << "no caption bar";
  EXPECT_EQ(style & (WS_THICKFRAME | WS_BORDER | WS_DLGFRAME | WS_SYSMENU), 0);
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "set-up runs on a hidden window";
  EXPECT_TRUE(real::WindowRegion(hwnd).has_value()) << "cut to its first frame by set-up";

  const HWND before = GetForegroundWindow();
  frmWalker->Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetForegroundWindow(), before);
  EXPECT_NE(GetActiveWindow(), hwnd);
}

TEST(Win32GeometryTest, TheDialogHasACloseBoxOnlyAndNoTaskbarButton) {
  real::FreshDesktop();
  const HWND hwnd = dialogForm->hWnd();
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(exStyle & WS_EX_DLGMODALFRAME, 0);
  EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0);
  // An owned window has no taskbar button; its owner is never shown.
  const HWND owner = GetWindow(hwnd, GW_OWNER);
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));
  wchar_t caption[64] = {};
  GetWindowTextW(hwnd, caption, 63);
  EXPECT_STREQ(caption, L"DialogForm");
}

}  // namespace

// Where the taskbar lies: the work area's bottom edge is the baseline, also when the
// taskbar is at the top; a change of the work area reaches the toolkit and the next step
// puts the walker on it.
TEST(Win32GeometryTest, TheBaselineIsTheWorkAreasBottomWhereverTheTaskbarIs) {
  win32::Win32System& desktop = real::FreshDesktop();
  RECT original{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &original, 0));
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* where;
    RECT area;
  };
  const Case cases[] = {
      {"bottom", {0, 0, w, h - 40}},
      {"top", {0, 40, w, h}},
      {"left", {60, 0, w, h}},
      {"a taller one at the bottom", {0, 0, w, h - 72}},
      // Bottoms no multiple of 2 and of 3: the feet touch them to the device pixel.
      {"a 41-pixel one at the bottom", {0, 0, w, h - 41}},
      {"a 52-pixel one at the bottom", {0, 0, w, h - 52}},
  };
  tk::testing::ScriptRandom({0.0f, 0.25f, 0.25f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f});
  FrmWalker& walker = program_state::StartLikeMain();
  for (const Case& c : cases) {
    RECT area = c.area;
    ASSERT_TRUE(
        SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
        << c.where;
    real::PumpFor(50);
    EXPECT_EQ(desktop.SystemMetric(SM_CYFULLSCREEN) + desktop.SystemMetric(SM_CYCAPTION),
              c.area.bottom)
        << c.where;
    tk::testing::ScriptRandom({0.5f});
    mod_Sub::WalkStep();
    EXPECT_EQ(real::WindowRect(walker.hWnd()).bottom, c.area.bottom) << c.where;
  }
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &original, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
  real::PumpFor(20);
}
