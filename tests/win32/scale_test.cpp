// A window moved to a monitor of another scale: Windows sends it WM_DPICHANGED, and every
// window of the program takes the new scale, its rectangle, outline and drawing. Wine has
// one scale for every monitor, so the test sends the message itself, as Windows would.
#include <gtest/gtest.h>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "real_desktop.h"
#include "walker/frmWalker.h"

namespace {

// The walker and a balloon beside it, as the program shows them, at the present scale.
void ExpectShownAtScale(win32::Win32System& desktop, int k) {
  ASSERT_EQ(real::Scale(), k);
  const int frame = mod_Sub::FigureBase + mod_Sub::FrameNo + (mod_Sub::Speed < 0 ? 40 : 0);
  EXPECT_EQ(real::WindowRect(frmWalker->hWnd()),
            real::ExpectedPixels(frmWalker->Left(), frmWalker->Top(), frmWalker->Width(),
                                 frmWalker->Height()));
  EXPECT_EQ(real::WindowRegion(frmWalker->hWnd()), real::RectsOf(mod_RGN_Proc::FrameRgn[frame], k));
  EXPECT_EQ(real::WindowRegion(frmL->hWnd()), real::RectsOf(mod_RGN_pop::CapRgn[0], k));
  EXPECT_EQ(real::WindowRegion(frmR->hWnd()), real::RectsOf(mod_RGN_pop::CapRgn[1], k));
  const tk::PixelRect cap = real::WindowRect(frmL->hWnd());
  const tk::PixelRect strip = real::WindowRect(frmC->hWnd());
  EXPECT_EQ(cap.bottom - cap.top, 18 * k);
  EXPECT_EQ(strip.top, cap.top + k);
  EXPECT_EQ(strip.left, cap.right) << "the balloon's windows meet edge to edge";
  EXPECT_EQ(strip.right, real::WindowRect(frmR->hWnd()).left);
  const tk::Raster image = desktop.PersistentImage(frmC->Window());
  ASSERT_EQ(image.height, 15 * k);
  // The text at k times its size: ink down to where a glyph of that size reaches.
  int lowestInk = -1;
  for (std::int32_t y = k; y < 14 * k; ++y)
    for (std::int32_t x = 0; x < image.width; ++x)
      if (image.At(x, y) != 0xFFFFFFFFu) lowestInk = y;
  EXPECT_GT(lowestInk, 8 * k) << "the glyphs are k times as tall";
}

void SendDpi(HWND hwnd, int dpi) {
  RECT suggested{};
  GetWindowRect(hwnd, &suggested);
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  tk::DoEvents();  // the toolkit hears of the new scale and shows every window at it
  tk::DoEvents();
}

TEST(Win32ScaleTest, OnWmDpiChangedEveryWindowTakesTheNewScale) {
  win32::Win32System& desktop = real::FreshDesktop();
  tk::testing::ScriptRandom({0.0f, 0.0f, 0.0f, 0.3f, 0.0f, 0.5f, 0.5f, 0.5f});
  program_state::StartLikeMain();
  mod_RGN_pop::ShowBalloon("ふぁいと！！", frmWalker->Left() + 480, frmWalker->Top() + 100, 0);
  tk::DoEvents();
  const int k = real::Scale();
  const float twipsWide = tk::Screen.Width();
  ExpectShownAtScale(desktop, k);

  const int other = k == 1 ? 2 : 1;
  SendDpi(frmWalker->hWnd(), 96 * other);
  {
    SCOPED_TRACE("after the move to a monitor of the other scale");
    ExpectShownAtScale(desktop, other);
    EXPECT_EQ(frmWalker->Width(), 480) << "the program's twips stay as they were";
    EXPECT_EQ(tk::Screen.Width(), static_cast<float>(GetSystemMetrics(SM_CXSCREEN) / other * 15));
  }
  SendDpi(frmC->hWnd(), 96 * k);
  {
    SCOPED_TRACE("and back");
    ExpectShownAtScale(desktop, k);
    EXPECT_EQ(tk::Screen.Width(), twipsWide);
  }
  SendDpi(frmWalker->hWnd(), 96 * k + 20);  // another dpi of the same scale: nothing moves
  ExpectShownAtScale(desktop, k);
}

}  // namespace
