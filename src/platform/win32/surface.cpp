/*
 * Keeps a window's image in a 32-bit bitmap reached two ways: the canvas writes its bits directly,
 * and GDI draws text through the memory DC. Render sizes the bitmap, then paints back to front:
 * background, picture, texts, images, labels, lines. Without bits_ there is no image, so Render
 * and CopyTo draw nothing and Snapshot returns an empty raster.
 */
#include "platform/win32/surface.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/win32/made.h"
#include "platform/win32/utf16.h"

namespace win32 {
namespace {

// COLORREF holds red in the low byte, the bitmap's words hold it in the third: pure red 0x0000FF
// becomes 0xFF0000.
std::uint32_t ToPixel(tk::Color c) {
  const COLORREF ref = ToColorRef(c);
  return std::uint32_t{GetRValue(ref)} << 16 | std::uint32_t{GetGValue(ref)} << 8 | GetBValue(ref);
}

RECT ToRect(const tk::PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

COLORREF ToColorRef(tk::Color c) {
  // With the top bit set, the low byte is a system colour index: 0x8000000F asks for
  // GetSysColor(15).
  if ((c & 0x80000000u) != 0) return GetSysColor(static_cast<int>(c & 0xFF));
  return static_cast<COLORREF>(c & 0xFFFFFF);
}

Surface::~Surface() {
  if (dc_ == nullptr) return;
  if (bitmap_ != nullptr) {
    // GDI does not delete a bitmap that is still selected into a DC, so the original goes back
    // first.
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
  }
  DeleteDC(dc_);
}

void Surface::Resize(std::int32_t width, std::int32_t height) {
  if (bits_ != nullptr && width == width_ && height == height_) return;
  if (dc_ == nullptr) {
    dc_ = Made(CreateCompatibleDC(nullptr), kNoPersistentImage, "Can't create AutoRedraw image");
    if (dc_ == nullptr) return;
  }
  if (bitmap_ != nullptr) {
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }
  bits_ = nullptr;
  // Cleared before the new bitmap is made, so that a failure leaves an image of size 0 and the
  // next Render tries again.
  width_ = height_ = 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // A DIB section cannot have a zero side, so an empty client area gets one pixel, while width_
  // and height_ still record the 0 asked for.
  info.bmiHeader.biWidth = std::max(1, width);
  info.bmiHeader.biHeight = -std::max(1, height);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = Made(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0),
                 kNoPersistentImage, "Can't create AutoRedraw image");
  if (bitmap_ == nullptr || bits == nullptr) return;  // nothing is drawn until one is made
  bits_ = static_cast<std::uint32_t*>(bits);
  original_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
}

void Surface::Render(const tk::Scene& scene, std::int32_t width, std::int32_t height,
                     FontCache& fonts) {
  Resize(width, height);
  if (bits_ == nullptr) return;
  tk::Canvas canvas(bits_, width_, height_, static_cast<std::size_t>(width_));
  const tk::PixelRect whole{0, 0, width_, height_};
  canvas.Fill(whole, ToPixel(scene.back));
  if (scene.picture) canvas.Picture(*scene.picture, 0, 0, whole);

  SetBkMode(dc_, TRANSPARENT);
  const RECT all = ToRect(whole);
  for (const tk::SceneText& t : scene.texts) {
    SetTextColor(dc_, ToColorRef(t.color));
    fonts.Draw(dc_, t.font, t.x, t.y, Widen(t.text), all);
  }
  GdiFlush();  // GDI's text is in the bitmap before its bits are written directly

  for (const tk::SceneImage& i : scene.images) {
    if (i.picture) canvas.Picture(*i.picture, i.rect.left, i.rect.top, i.rect);
  }
  for (const tk::SceneLabel& l : scene.labels) {
    canvas.Fill(l.rect, ToPixel(l.back));
    GdiFlush();
    SetTextColor(dc_, ToColorRef(l.fore));
    fonts.Draw(dc_, l.font, l.rect.left, l.rect.top, Widen(l.text), ToRect(l.rect));
    // The next label's fill and the lines write the bits directly, so this text must have landed
    // first to be covered in the right order.
    GdiFlush();
  }
  for (const tk::SceneLine& l : scene.lines) canvas.Line(l, ToPixel(l.color));
  // Buttons are real child windows; they draw themselves.
}

void Surface::CopyTo(HDC target) const {
  if (bits_ != nullptr) BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
}

tk::Raster Surface::Snapshot() const {
  tk::Raster r;
  if (bits_ == nullptr) return r;
  r.width = width_;
  r.height = height_;
  r.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  GdiFlush();
  // ToPixel leaves the top byte 0, which would read as transparent in a raster, so alpha is forced
  // to 0xFF.
  for (std::size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = 0xFF000000u | bits_[i];
  return r;
}

}  // namespace win32
