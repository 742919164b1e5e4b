// The default form font on Wayland at each scale, as the window system opens it.
#include <gtest/gtest.h>

#include "platform/wayland/wl_fonts.h"
#include "support/default_font_checks.h"

namespace {

TEST(WaylandFontsTest, TheDefaultFontsAtSignsAreEmsAndTheCopyrightLineFitsAtEveryScale) {
  for (double dpi : {96.0, 120.0, 144.0, 192.0}) {
    wl::Fonts fonts(dpi);
    default_font_checks::ExpectAtSignsAreEmsAndTheCopyrightLineFits(
        dpi, [&](const tk::FontSpec& f, std::string_view text) { return fonts.Width(f, text); });
  }
}

}  // namespace
