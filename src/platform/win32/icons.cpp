/*
 * Turns an ARGB picture into an icon by filling a 32-bit colour bitmap and a one-bit mask in one
 * pass, then joining them. An empty picture or a failed step gives null; otherwise the caller owns
 * the icon and must destroy it.
 */
#include "platform/win32/icons.h"

#include <cstdint>
#include <vector>

#include "platform/win32/made.h"

namespace win32 {

HICON MakeIcon(const tk::Raster& picture) {
  if (picture.width <= 0 || picture.height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first, as the picture
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = Made(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (colour == nullptr || bits == nullptr) return nullptr;

  // The AND mask: one bit a pixel, set where the picture is transparent; rows padded to
  // 16 bits, as CreateBitmap reads them.
  const std::size_t maskRow = static_cast<std::size_t>((picture.width + 15) / 16 * 2);
  // Zero bits mean opaque. A width of 17 gives rows of (17 + 15) / 16 * 2 = 4 bytes.
  std::vector<std::uint8_t> mask(maskRow * static_cast<std::size_t>(picture.height), 0);
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.At(x, y);
      const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                      static_cast<std::size_t>(x);
      // Where the mask bit is set, drawing by mask XORs the colour onto the screen, so anything
      // but 0 would show there.
      out[at] = (argb >> 24) == 0 ? 0 : argb;
      if ((argb >> 24) == 0) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
        mask[static_cast<std::size_t>(y) * maskRow + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP andMask = Made(CreateBitmap(picture.width, picture.height, 1, 1, mask.data()));
  if (andMask == nullptr) {
    DeleteObject(colour);
    return nullptr;
  }
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmMask = andMask;
  icon.hbmColor = colour;
  HICON made = Made(CreateIconIndirect(&icon));
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded.
  DeleteObject(andMask);
  DeleteObject(colour);
  return made;
}

}  // namespace win32
