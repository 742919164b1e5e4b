// Where a test's pointer presses on the walker: a pixel of its window inside the figure's
// outline with figure pixels all round (a pointer a pixel off still hits), and one of the
// window outside the outline.
#pragma once

#include "platform/region.h"

namespace wltest {

struct Spots {
  int insideX = -1, insideY = -1, outsideX = -1, outsideY = -1;
};

inline Spots SpotsOf(const tk::PixelRect& at, const tk::Region& outline) {
  Spots s;
  for (int y = 1; y + 1 < at.bottom - at.top && s.insideX < 0; ++y) {
    for (int x = 1; x + 1 < at.right - at.left && s.insideX < 0; ++x) {
      bool solid = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) solid = solid && outline.Contains(x + dx, y + dy);
      if (solid) s.insideX = at.left + x, s.insideY = at.top + y;
    }
  }
  for (int y = 0; y < at.bottom - at.top && s.outsideX < 0; ++y) {
    for (int x = 0; x < at.right - at.left && s.outsideX < 0; ++x) {
      if (!outline.Contains(x, y)) s.outsideX = at.left + x, s.outsideY = at.top + y;
    }
  }
  return s;
}

}  // namespace wltest
