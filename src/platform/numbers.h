// The two numeric rules every window system shares: storing a floating result into a
// whole number, and turning twips into pixels.
#pragma once

#include <cstdint>

namespace tk {

// A floating result stored into a 32-bit integer: nearest whole number, halves to even
// (the current rounding mode's nearest-even conversion, not std::round's halves-away).
std::int32_t CLng(double value);

// Twips to pixels, the one rule of every window system. Each edge of a rectangle
// (left, top, right = left + width, bottom = top + height) becomes
// floor(twips / twips per pixel), and a size is the difference of its two edges. Windows
// that share an edge in twips therefore share it in pixels, and at 15 twips per pixel the
// balloon's strip covers exactly the caps' rows 1 to 15.
std::int32_t TwipsToPixel(double twips, double twipsPerPixel);

struct TwipsRect {
  float left = 0, top = 0, width = 0, height = 0;
};
struct PixelRect;
PixelRect ToPixels(const TwipsRect& r, double twipsPerPixelX, double twipsPerPixelY);

}  // namespace tk
