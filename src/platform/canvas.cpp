/*
 * Rasterises rectangles, pictures and lines straight into a caller's pixel block. The constructor
 * cuts the clip down to the block once, so later writes need testing against the clip alone: Fill
 * narrows its loop bounds to it, while the other shapes go through Put pixel by pixel.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace tk {

Canvas::Canvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
               const PixelRect& clip)
    : pixels_(pixels),
      width_(width),
      height_(height),
      stride_(stride),
      clip_{std::max(0, clip.left), std::max(0, clip.top), std::min(width, clip.right),
            std::min(height, clip.bottom)} {}

void Canvas::Put(std::int32_t x, std::int32_t y, std::uint32_t argb) {
  if (!clip_.Contains(x, y)) return;
  pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x)] = argb;
}

void Canvas::Fill(const PixelRect& r, std::uint32_t argb) {
  for (std::int32_t y = std::max(r.top, clip_.top); y < std::min(r.bottom, clip_.bottom); ++y)
    for (std::int32_t x = std::max(r.left, clip_.left); x < std::min(r.right, clip_.right); ++x)
      pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x)] = argb;
}

void Canvas::Frame(const PixelRect& r, std::uint32_t argb) {
  // Right and bottom are exclusive, hence the - 1. Corners are written twice, which is harmless
  // because Put replaces rather than blends.
  for (std::int32_t x = r.left; x < r.right; ++x) Put(x, r.top, argb), Put(x, r.bottom - 1, argb);
  for (std::int32_t y = r.top; y < r.bottom; ++y) Put(r.left, y, argb), Put(r.right - 1, y, argb);
}

void Canvas::Picture(const Raster& picture, std::int32_t left, std::int32_t top,
                     const PixelRect& within) {
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.At(x, y);
      if ((argb >> 24) != 0 && within.Contains(left + x, top + y))
        Put(left + x, top + y, argb | 0xFF000000u);
    }
  }
}

// Bresenham's algorithm, with dy kept negative so that one error term serves every direction. From
// (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
void Canvas::Line(const SceneLine& l, std::uint32_t argb) {
  std::int32_t x = l.x1, y = l.y1;
  const std::int32_t dx = std::abs(l.x2 - l.x1), dy = -std::abs(l.y2 - l.y1);
  const std::int32_t sx = l.x1 < l.x2 ? 1 : -1, sy = l.y1 < l.y2 ? 1 : -1;
  const std::int32_t w = std::max(1, l.width);
  std::int32_t err = dx + dy;
  for (;;) {
    for (std::int32_t k = 0; k < w; ++k) dx >= -dy ? Put(x, y + k, argb) : Put(x + k, y, argb);
    // Tested after drawing, so a line of no length still leaves its pixel.
    if (x == l.x2 && y == l.y2) break;
    const std::int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

}  // namespace tk
