// Drawing a scene's flat parts (fills, pictures, lines) into a block of 32-bit pixels that
// a window system owns: the headless desktop's images, a Win32 window's memory bitmap, a
// shared-memory buffer. Text stays with each window system, which has its own glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/region.h"
#include "platform/scene.h"

namespace tk {

class Canvas {
 public:
  // `height` rows of `stride` pixels (stride ≥ width), each 0xAARRGGBB; nothing is drawn
  // outside the `width` × `height` block or outside `clip`.
  Canvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
         const PixelRect& clip);
  Canvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride)
      : Canvas(pixels, width, height, stride, {0, 0, width, height}) {}
  // The whole of a raster.
  explicit Canvas(Raster& image)
      : Canvas(image.pixels.data(), image.width, image.height,
               static_cast<std::size_t>(image.width)) {}

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  void Put(std::int32_t x, std::int32_t y, std::uint32_t argb);
  void Fill(const PixelRect& r, std::uint32_t argb);
  // The one-pixel border just inside `r`.
  void Frame(const PixelRect& r, std::uint32_t argb);
  // `picture` with its top-left at (left, top); its transparent pixels (alpha 0) leave the
  // canvas as it is, the others are drawn opaque. Only the part inside `within` is drawn.
  void Picture(const Raster& picture, std::int32_t left, std::int32_t top, const PixelRect& within);
  // Both ends are drawn. A wider line grows downwards, or to the right when it is steep.
  void Line(const SceneLine& line, std::uint32_t argb);

 private:
  std::uint32_t* pixels_;
  std::int32_t width_;
  std::int32_t height_;
  std::size_t stride_;
  PixelRect clip_;
};

}  // namespace tk
