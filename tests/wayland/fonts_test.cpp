// The default form font on Wayland at each scale, as the window system opens it: the
// full-width signs come from the Japanese face behind it, one em each (as on X11 and
// Windows), and the version box's copyright line leaves a tenth of its 2775-twip label free.
#include <gtest/gtest.h>

#include "platform/font_names.h"
#include "platform/wayland/wl_fonts.h"
#include "walker/frm_Version.h"

namespace {

TEST(WaylandFontsTest, TheDefaultFontsAtSignsAreEmsAndTheCopyrightLineFitsAtEveryScale) {
  for (double dpi : {96.0, 120.0, 144.0, 192.0}) {
    wl::Fonts fonts(dpi);
    const tk::FontSpec plain;
    const double em = tk::FontPixels(plain.sizePt, dpi);
    EXPECT_NEAR(fonts.Width(plain, "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠"), 18 * em, 1)
        << dpi << " dpi";
    const double label = 2775.0 * dpi / 1440.0;
    const float text = fonts.Width(plain, Frm_Version::kCopyright);
    EXPECT_GT(text, 0);
    EXPECT_LE(text, 0.9 * label) << dpi << " dpi: " << text << " px in " << label;
  }
}

}  // namespace
