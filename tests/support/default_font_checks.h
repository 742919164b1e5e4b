// What the default form font must measure on a desktop that chooses its faces through
// fontconfig, at resolution `dpi`: full-width signs come from the Japanese face behind it,
// one em each (as the Windows build sets them too), and the version box's copyright line
// leaves a tenth of its 2775-twip label free. `width(font, text)` is the window system's
// own measure, in device pixels.
#pragma once

#include <gtest/gtest.h>

#include "platform/fontconfig/font_names.h"
#include "platform/window_system.h"
#include "walker/frm_Version.h"

namespace default_font_checks {

template <class Width>
void ExpectAtSignsAreEmsAndTheCopyrightLineFits(double dpi, Width width) {
  const tk::FontSpec plain;
  const double em = tk::FontPixels(plain.sizePt, dpi);
  EXPECT_NEAR(width(plain, "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠"), 18 * em, 1) << dpi << " dpi";
  const double label = 2775.0 * dpi / 1440.0;
  const float text = width(plain, Frm_Version::kCopyright);
  EXPECT_GT(text, 0);
  EXPECT_LE(text, 0.9 * label) << dpi << " dpi: " << text << " px in " << label;
}

}  // namespace default_font_checks
