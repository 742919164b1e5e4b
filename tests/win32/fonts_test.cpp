// The design fonts on this system: a face without Japanese glyphs (the default form font,
// MS Sans Serif) measures and draws them in the Japanese face behind it, as a Japanese
// desktop sets them, at every scale; the copyright line fits its label with room to spare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "real_desktop.h"
//
#include "platform/win32/fonts.h"
#include "platform/win32/utf16.h"
#include "walker/frm_Version.h"

namespace {

constexpr const wchar_t* kAtSigns = L"＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠";

// A memory DC and the fonts at one scale, as the window system makes them.
class Fonts {
 public:
  explicit Fonts(int dpi) : dc_(CreateCompatibleDC(nullptr)), cache_(dpi) {}
  ~Fonts() { DeleteDC(dc_); }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  int Width(const tk::FontSpec& f, const std::wstring& text) { return cache_.Width(dc_, f, text); }
  win32::FontCache& Cache() { return cache_; }
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  win32::FontCache cache_;
};

// The Japanese faces set full-width signs one em wide: the font's pixel size, as X11
// measures the same faces through fontconfig.
TEST(Win32FontsTest, EighteenAtSignsInTheDefaultFontAreEighteenEmsAtEveryScale) {
  for (int dpi : {96, 120, 144, 192}) {
    Fonts fonts(dpi);
    const tk::FontSpec plain;  // the default form font
    const int em = -win32::FontHeight(plain.sizePt, dpi);
    const std::wstring behind = fonts.Cache().FallbackFaceName(fonts.Dc(), plain);
    EXPECT_NE(behind, L"") << "a Japanese face behind";
    // The test's set-up makes MS UI Gothic stand for the face X11 falls back to here.
    if (const char* x11 = std::getenv("SANPO_JAPANESE_FACE")) {
      EXPECT_EQ(behind, L"MS UI Gothic") << "standing for " << x11;
    }
    EXPECT_NEAR(fonts.Width(plain, kAtSigns), 18 * em, 1) << dpi << " dpi";
    EXPECT_EQ(fonts.Width(plain, L"＠"), em) << dpi << " dpi";
    // Mixed text: the Latin letters stay in the main face.
    EXPECT_EQ(fonts.Width(plain, L"abc＠"), fonts.Width(plain, L"abc") + em);
  }
}

// The run under a system locale of its own says which (SANPO_CODE_PAGE, SANPO_LCID): the
// checks here are worth nothing if Wine fell back to another.
TEST(Win32FontsTest, TheSystemLocaleIsTheOneTheRunAsksFor) {
  if (const char* codePage = std::getenv("SANPO_CODE_PAGE")) {
    EXPECT_EQ(GetACP(), std::strtoul(codePage, nullptr, 10));
  }
  if (const char* lcid = std::getenv("SANPO_LCID")) {
    EXPECT_EQ(GetUserDefaultLCID(), std::strtoul(lcid, nullptr, 16));
  }
}

// The design's Latin fonts keep a Latin face under every system locale: asked in the
// default character set, a Japanese system would map them to its Japanese face, whose
// full-width signs are hinted wider than an em and whose letters are not the design's.
TEST(Win32FontsTest, TheLatinDesignFontsKeepALatinFaceWithTheJapaneseOneBehindIt) {
  const tk::FontSpec latin[] = {
      tk::FontSpec{},                                  // the default form font
      tk::FontSpec{"Times New Roman", 9.75f, 700, 0},  // the version label's
  };
  for (int dpi : {96, 144}) {
    Fonts fonts(dpi);
    for (const tk::FontSpec& f : latin) {
      SCOPED_TRACE(f.name + " at " + std::to_string(dpi) + " dpi");
      SelectObject(fonts.Dc(), fonts.Cache().Get(f));
      EXPECT_EQ(GetTextCharset(fonts.Dc()), ANSI_CHARSET);
      WORD glyphs[2] = {};
      GetGlyphIndicesW(fonts.Dc(), L"＠さ", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
      EXPECT_EQ(glyphs[0], 0xFFFF) << "no full-width at sign";
      EXPECT_EQ(glyphs[1], 0xFFFF) << "no kana";
      EXPECT_NE(fonts.Cache().FallbackFaceName(fonts.Dc(), f), L"");
      // Kana and full-width signs from the face behind, at one em each.
      const int em = -win32::FontHeight(f.sizePt, dpi);
      EXPECT_EQ(fonts.Width(f, L"Version ＠"), fonts.Width(f, L"Version ") + em);
    }
  }
}

TEST(Win32FontsTest, TheTalkBandOfTheWalkerIsEighteenEms) {
  real::FreshDesktop();
  const float twips = frmWalker->TextWidth("＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠");
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Measured at k times the size, at 96 dots per inch, and divided back by k.
  const int k = tk::ScaleForDpi(dpi);
  const float em = static_cast<float>(-win32::FontHeight(8.25f * static_cast<float>(k), 96)) /
                   static_cast<float>(k);
  EXPECT_NEAR(twips / 15, 18 * em, 1);
}

TEST(Win32FontsTest, AJapaneseDesignFaceDrawsItsOwnCharacters) {
  Fonts fonts(96);
  const tk::FontSpec balloon{"ＭＳ Ｐゴシック", 8.25f, 400, 128};
  EXPECT_EQ(fonts.Cache().FallbackFaceName(fonts.Dc(), balloon), L"");
  EXPECT_GT(fonts.Width(balloon, L"こんにちは"), fonts.Width(balloon, L"こん"));
  EXPECT_EQ(fonts.Width(balloon, L""), 0);
}

// The copyright line in the default font, held to its label's width at each scale; the
// label is 2775 twips wide, the text must leave a tenth of it free. At scale k the label is
// k device pixels to each of its 185 and the text is drawn at k times its size.
TEST(Win32FontsTest, TheCopyrightLineFitsItsLabelWithRoomToSpareAtEveryScale) {
  const std::wstring line = win32::Widen(Frm_Version::kCopyright);
  for (int dpi : {96, 120, 144, 192, 288}) {
    const int k = tk::ScaleForDpi(dpi);
    Fonts fonts(96);
    const double label = 2775.0 / 15 * k;
    const int text = fonts.Width(tk::ToDevice(tk::FontSpec{}, k), line);
    EXPECT_GT(text, 0);
    EXPECT_LE(text, 0.9 * label) << dpi << " dpi: " << text << " px in " << label;
  }
}

// What the box shows: the label's whole text, none of it cut off at the label's edge.
TEST(Win32FontsTest, TheVersionBoxShowsTheWholeCopyrightLine) {
  win32::Win32System& desktop = real::FreshDesktop();
  frm_Version->Show();
  tk::DoEvents();
  const tk::Raster image = desktop.PersistentImage(frm_Version->Window());
  // The label reaches a little past the client area's bottom edge.
  const int k = real::Scale();
  const tk::PixelRect label{frm_Version->PixelX(780) * k, frm_Version->PixelY(930) * k,
                            frm_Version->PixelX(780 + 2775) * k,
                            std::min(image.height, frm_Version->PixelY(930 + 225) * k)};
  // The label's rightmost tenth holds no text: only its background.
  const std::uint32_t back = image.At(label.right - 1, label.top);
  ASSERT_LE(label.right, image.width);
  int inked = 0;
  for (int y = label.top; y < label.bottom; ++y) {
    for (int x = label.right - (label.right - label.left) / 10; x < label.right; ++x) {
      if (image.At(x, y) != back) ++inked;
    }
  }
  EXPECT_EQ(inked, 0);
  frm_Version.Unload();
}

}  // namespace
