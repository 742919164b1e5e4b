// The balloon on real windows: three borderless tool windows at the layout's places, the
// caps cut to their records, the strip's image, and the hide timer two seconds later.
#include <gtest/gtest.h>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "real_desktop.h"
#include "walker/frmWalker.h"

namespace {

struct Place {
  float left, top, width, height;
};

// The layout worked out from the anchor, the text's width W and the caps' old height h.
void ExpectLayout(std::int16_t side, float x, float y, float w, float h) {
  const Place l = side == 0 ? Place{x, y - h, 120, 270} : Place{x - w - 105, y - h, 105, 270};
  const Place c = side == 0 ? Place{x + 120, y - h + 10, w, 220} : Place{x - w, y - h + 10, w, 220};
  const Place r = side == 0 ? Place{x + 120 + w, y - h, 105, 270} : Place{x, y - h, 120, 270};
  EXPECT_EQ(real::WindowRect(frmL->hWnd()), real::ExpectedPixels(l.left, l.top, l.width, l.height));
  EXPECT_EQ(real::WindowRect(frmC->hWnd()), real::ExpectedPixels(c.left, c.top, c.width, c.height));
  EXPECT_EQ(real::WindowRect(frmR->hWnd()), real::ExpectedPixels(r.left, r.top, r.width, r.height));
}

void WaitForHide() {
  const std::uint64_t until = GetTickCount64() + 5000;
  while (!frmWalker->timerEnabled && GetTickCount64() < until) {
    Sleep(1);
    tk::DoEvents();
  }
}

TEST(Win32BalloonTest, TheThreeWindowsStandWhereTheLayoutPutsThemCutToTheirCaps) {
  win32::Win32System& desktop = real::FreshDesktop();
  frmWalker.Get();
  // y is 10 twips past a whole pixel, as the walker's anchor (its top + 100) always is
  // at 15 twips a pixel; the strip then covers the caps' rows 1 to 15.
  const float x = 6000, y = 9010;
  const std::string text = "ふぁいと！！";
  for (std::int16_t side : {0, 1}) {
    const float h = frmL.Loaded() ? frmL->Height() : 300;
    const std::uint64_t shownAt = GetTickCount64();
    mod_RGN_pop::ShowBalloon(text, x, y, side);
    const float w = frmC->TextWidth(text);
    ASSERT_GT(w, 0);
    EXPECT_FALSE(frmWalker->timerEnabled);
    ExpectLayout(side, x, y, w, h);

    const int k = real::Scale();
    EXPECT_EQ(real::WindowRegion(frmL->hWnd()),
              real::RectsOf(mod_RGN_pop::CapRgn[side == 0 ? 0 : 2], k));
    EXPECT_EQ(real::WindowRegion(frmR->hWnd()),
              real::RectsOf(mod_RGN_pop::CapRgn[side == 0 ? 1 : 3], k));
    EXPECT_FALSE(real::WindowRegion(frmC->hWnd()).has_value()) << "the strip is not cut";
    for (tk::Form* f : {static_cast<tk::Form*>(&*frmL), static_cast<tk::Form*>(&*frmC),
                        static_cast<tk::Form*>(&*frmR)}) {
      EXPECT_TRUE(IsWindowVisible(f->hWnd()));
      EXPECT_NE(GetWindowLongW(f->hWnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
      EXPECT_EQ(GetWindowLongW(f->hWnd(), GWL_STYLE) & WS_CAPTION, 0);
    }

    {
      // At every scale the strip covers the caps' rows 1 to 15 and meets them edge to edge.
      const tk::PixelRect cap = real::WindowRect(frmL->hWnd());
      const tk::PixelRect strip = real::WindowRect(frmC->hWnd());
      EXPECT_EQ(strip.top, cap.top + k);
      EXPECT_EQ(strip.bottom, cap.top + 16 * k);
      EXPECT_EQ(strip.left, cap.right) << "no gap on the left";
      EXPECT_EQ(strip.right, real::WindowRect(frmR->hWnd()).left) << "nor on the right";
      // The borders: black along the strip's row 0 and row 14 (the caps' rows 1 and 15).
      tk::DoEvents();
      const tk::Raster image = desktop.PersistentImage(frmC->Window());
      ASSERT_EQ(image.height, 15 * k);
      for (std::int32_t px = 0; px < image.width; ++px) {
        for (std::int32_t row = 0; row < k; ++row) {
          EXPECT_EQ(image.At(px, row), 0xFF000000u) << px;
          EXPECT_EQ(image.At(px, 14 * k + row), 0xFF000000u) << px;
        }
      }
      int ink = 0;
      for (std::int32_t py = k; py < 14 * k; ++py)
        for (std::int32_t px = 0; px < image.width; ++px) ink += image.At(px, py) != 0xFFFFFFFFu;
      EXPECT_GT(ink, 0) << "the text is printed on the white strip";
    }

    WaitForHide();
    EXPECT_TRUE(frmWalker->timerEnabled);
    EXPECT_GE(GetTickCount64() - shownAt, 1900u) << "about two seconds";
    EXPECT_FALSE(IsWindowVisible(frmL->hWnd()));
    EXPECT_FALSE(IsWindowVisible(frmC->hWnd()));
    EXPECT_FALSE(IsWindowVisible(frmR->hWnd()));
  }
}

}  // namespace
