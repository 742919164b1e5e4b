// A window's persistent image: its scene drawn into a memory bitmap of the client area's
// size, which WM_PAINT copies to the screen. Pixels are plain 0xAARRGGBB words (GDI
// ignores the top byte), so the toolkit's canvas draws the flat parts (background,
// pictures, lines) directly and only text goes through GDI.
#pragma once

#include <cstdint>

#include "platform/scene.h"
#include "platform/win32/fonts.h"
#include "platform/win32/windows_header.h"

namespace win32 {

class Surface {
 public:
  Surface() = default;
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Draws `scene` afresh on a bitmap of `width` × `height` pixels.
  void Render(const tk::Scene& scene, std::int32_t width, std::int32_t height, FontCache& fonts);
  // Copies the image to `target` at its top-left; what lies beyond it is left as it is.
  void CopyTo(HDC target) const;
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The image as the toolkit's pictures are kept, every pixel opaque.
  tk::Raster Snapshot() const;

 private:
  void Resize(std::int32_t width, std::int32_t height);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// A design colour (&H00BBGGRR, or a system colour with the top bit set) as GDI takes it.
COLORREF ToColorRef(tk::Color c);

}  // namespace win32
