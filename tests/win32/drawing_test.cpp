// The persistent image: a scene drawn into the window's memory bitmap, which WM_PAINT and
// WM_PRINTCLIENT copy out.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app.h"
#include "real_desktop.h"
#include "test_forms.h"

namespace {

using real::dialogForm;

// The form's colour keeps blue in its high byte and red in its low one, so 0x003264C8 (blue 32,
// green 64, red C8) turns into C8, 64, 32 behind a full alpha byte.
constexpr std::uint32_t kBack = 0xFFC86432;  // &H003264C8& as 0xAARRGGBB
constexpr std::uint32_t kBlack = 0xFF000000;

tk::Picture SmallPicture() {
  auto r = std::make_shared<tk::Raster>();
  r->width = 3;
  r->height = 2;
  // Row by row from the top, three to a row: pixel (2, 1) is the sixth value, 0xFF123456.
  r->pixels = {0xFFFF0000, 0x00000000, 0xFF00FF00,  // the middle one is transparent
               0xFF0000FF, 0xFFFFFFFF, 0xFF123456};
  return r;
}

// A borderless form with a persistent image, small enough to know every pixel of: the picture in
// the corner, two black lines well below it and background everywhere else. Positions are in
// twips, 15 to a logical pixel, so 150 is column 10 and 450 is row 30.
class CanvasForm final : public tk::Form {
 public:
  CanvasForm()
      : tk::Form(TheDesign()),
        Line1(*this, {150, 450, 750, 450, 0x00000000, 1}),
        Line2(*this, {150, 750, 750, 750, 0x00000000, 2}) {}
  tk::Line Line1;  // pixels (10, 30) to (50, 30)
  tk::Line Line2;  // pixels (10, 50) to (50, 50), two wide

 private:
  static tk::FormDesign TheDesign() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    d.ShowInTaskbar = false;
    d.Left = 3000;
    d.Top = 3000;
    d.Width = 1500;  // 100 × 80 pixels at 15 twips a pixel
    d.Height = 1200;
    d.BackColor = 0x003264C8;
    d.ForeColor = 0x00000000;
    d.AutoRedraw = true;
    d.Picture = SmallPicture();
    return d;
  }
};
tk::FormInstance<CanvasForm> canvasForm;

// Pending painting has to run before the image is read, or a change just made to the form could be
// missing from it. The result is in device pixels, k to a logical pixel each way.
tk::Raster Drawn(win32::Win32System& desktop, tk::Form& form) {
  tk::DoEvents();  // paints the forms whose content changed
  return desktop.PersistentImage(form.Window());
}

TEST(Win32DrawingTest, BackgroundAndPictureAreDrawnUnscaledAtTheTopLeft) {
  win32::Win32System& desktop = real::FreshDesktop();
  const tk::Raster image = Drawn(desktop, *canvasForm);
  RECT client{};
  GetClientRect(canvasForm->hWnd(), &client);
  ASSERT_EQ(image.width, client.right);
  ASSERT_EQ(image.height, client.bottom);
  // The picture's pixels are k x k blocks.
  const int k = real::Scale();
  EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.At(k - 1, k - 1), 0xFFFF0000u);
  EXPECT_EQ(image.At(k, 0), kBack) << "a transparent pixel shows the background";
  // The first and last device pixels of the picture's block (2, 1): at k = 2 these are (4, 2) and
  // (5, 3).
  EXPECT_EQ(image.At(2 * k, k), 0xFF123456u);
  EXPECT_EQ(image.At(3 * k - 1, 2 * k - 1), 0xFF123456u);
  EXPECT_EQ(image.At(3 * k, 0), kBack);
  EXPECT_EQ(image.At(image.width - 1, image.height - 1), kBack);
}

TEST(Win32DrawingTest, LinesHaveBothEndsAndAWideLineGrowsDownwards) {
  win32::Win32System& desktop = real::FreshDesktop();
  const tk::Raster image = Drawn(desktop, *canvasForm);
  // In logical pixels, each a k x k block: (x, y) is the block's top-left device pixel.
  const int k = real::Scale();
  auto at = [&](std::int32_t x, std::int32_t y) { return image.At(x * k, y * k); };
  // The block's bottom-right device pixel. With `at` it lets an edge be tested from its nearest
  // side: at k = 2 the line's columns are 20 to 101, atEnd(9, 30) reads column 19 and at(51, 30)
  // column 102.
  auto atEnd = [&](std::int32_t x, std::int32_t y) {
    return image.At(x * k + k - 1, y * k + k - 1);
  };
  for (std::int32_t x = 10; x <= 50; ++x) EXPECT_EQ(atEnd(x, 30), kBlack) << x;
  EXPECT_EQ(atEnd(9, 30), kBack);
  EXPECT_EQ(at(51, 30), kBack);
  EXPECT_EQ(atEnd(30, 29), kBack);
  EXPECT_EQ(at(30, 31), kBack);
  // Width 2 from y = 50 fills rows 50 and 51; rows 49 and 52 stay background.
  EXPECT_EQ(atEnd(30, 49), kBack);
  EXPECT_EQ(at(30, 50), kBlack);
  EXPECT_EQ(atEnd(30, 51), kBlack);
  EXPECT_EQ(at(30, 52), kBack);
}

TEST(Win32DrawingTest, PrintedTextLiesWithinItsMeasuredBoxAndClsErasesIt) {
  win32::Win32System& desktop = real::FreshDesktop();
  canvasForm->CurrentY(0);
  const std::string text = "WWW";
  canvasForm->Print(text);
  const tk::Raster image = Drawn(desktop, *canvasForm);
  // Drawn and measured at k times the font's size.
  const int k = real::Scale();
  // The image is in device pixels, so the text must be measured with the enlarged font too.
  const tk::FontSpec font = tk::ToDevice(canvasForm->Design().Font, k);
  const auto width = static_cast<std::int32_t>(desktop.TextWidthPx(font, text));
  const auto height = static_cast<std::int32_t>(desktop.TextHeightPx(font));
  ASSERT_GT(width, 3);
  ASSERT_GT(height, 3);
  int inside = 0, outside = 0;
  // Four rows below the box are scanned to catch ink that spills out, but never as far as row 25,
  // since Line1's black at row 30 would count as text.
  for (std::int32_t y = 0; y < height + 4 && y < 25 * k; ++y) {
    for (std::int32_t x = 3 * k; x < image.width; ++x) {  // past the picture
      if (image.At(x, y) == kBack) continue;
      (x < width && y < height ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 0) << "the text was drawn";
  EXPECT_EQ(outside, 0) << "and nothing beyond its measured box";

  canvasForm->Cls();
  const tk::Raster cleared = Drawn(desktop, *canvasForm);
  for (std::int32_t x = 3 * k; x < width; ++x) EXPECT_EQ(cleared.At(x, height / 2), kBack) << x;
}

TEST(Win32DrawingTest, LabelsAreOpaqueInTheFormsColourAndSystemColoursAreWindowsOwn) {
  win32::Win32System& desktop = real::FreshDesktop();
  const tk::Raster image = Drawn(desktop, *dialogForm);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF has red in its low byte, so the channels are reassembled in the raster's order. The
  // colour is asked for at run time because it depends on the user's settings.
  const std::uint32_t faceArgb = 0xFF000000u | std::uint32_t{GetRValue(face)} << 16 |
                                 std::uint32_t{GetGValue(face)} << 8 | GetBValue(face);
  EXPECT_EQ(image.At(image.width - 1, image.height - 1), faceArgb);
  const tk::PixelRect label = real::ExpectedPixels(120, 120, 1800, 285);
  int text = 0;
  for (std::int32_t y = label.top; y < label.bottom; ++y)
    for (std::int32_t x = label.left; x < label.right; ++x) text += image.At(x, y) != faceArgb;
  EXPECT_GT(text, 0) << "the caption is drawn inside the label";
  // 870 twips is logical row 58; times k it is the top device row of that block.
  const std::int32_t lineY = tk::TwipsToPixel(870, 15) * real::Scale();
  EXPECT_EQ(image.At(image.width / 2, lineY), 0xFFFFFFFFu) << "the white line";
}

TEST(Win32DrawingTest, PaintingCopiesThePersistentImageAndAResizeRedrawsIt) {
  win32::Win32System& desktop = real::FreshDesktop();
  const tk::Raster image = Drawn(desktop, *canvasForm);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, and 32-bit rows have no padding, so bits and
  // raster share one index.
  info.bmiHeader = {
      sizeof info.bmiHeader, image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, target);
  SendMessageW(canvasForm->hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  // GDI may batch its drawing; it must be finished before the bits are read directly.
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // GDI leaves the fourth byte without a meaning in this format, so it is forced to opaque
    // before comparing.
    ASSERT_EQ(0xFF000000u | px[i], image.pixels[i]) << "pixel " << i;
  }
  // A bitmap cannot be deleted while it is selected into a device context, and its bits go with
  // it, so this follows the comparison.
  SelectObject(memory, old);
  DeleteObject(target);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  canvasForm->Width(3000);
  // Read without running events first: the new image must be complete once Width returns.
  const tk::Raster wider = desktop.PersistentImage(canvasForm->Window());
  EXPECT_EQ(wider.width, real::ExpectedPixels(3000, 3000, 3000, 1200).right -
                             real::ExpectedPixels(3000, 3000, 3000, 1200).left);
  // The added columns have the background, and the picture is back in its corner.
  EXPECT_EQ(wider.At(wider.width - 1, 0), kBack);
  EXPECT_EQ(wider.At(0, 0), 0xFFFF0000u);
}

}  // namespace
