#include "platform/numbers.h"

#include <cmath>
#include <limits>

#include "platform/every_tick.h"
#include "platform/region.h"

namespace tk {

std::int32_t CLng(double value) {
  const double nearest = std::nearbyint(value);  // follows the rounding mode: nearest-even
  // An out-of-range store is an overflow in the design's terms; no caller comes near it,
  // so it is clamped rather than left undefined.
  if (!(nearest >= std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (nearest > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(nearest);
}

std::int32_t TwipsToPixel(double twips, double twipsPerPixel) {
  const double p = std::floor(twips / twipsPerPixel);
  if (!(p >= -1e9)) return -1000000000;  // far off screen, NaN included
  if (p > 1e9) return 1000000000;
  return static_cast<std::int32_t>(p);
}

SANPO_EVERY_TICK PixelRect ToPixels(const TwipsRect& r, double tx, double ty) {
  return PixelRect{TwipsToPixel(r.left, tx), TwipsToPixel(r.top, ty),
                   TwipsToPixel(double{r.left} + double{r.width}, tx),
                   TwipsToPixel(double{r.top} + double{r.height}, ty)};
}

}  // namespace tk
