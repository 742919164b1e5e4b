#include "platform/win32/surface.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/utf16.h"

namespace win32 {
namespace {

std::uint32_t ToPixel(tk::Color c) {
  const COLORREF ref = ToColorRef(c);
  return std::uint32_t{GetRValue(ref)} << 16 | std::uint32_t{GetGValue(ref)} << 8 | GetBValue(ref);
}

RECT ToRect(const tk::PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

COLORREF ToColorRef(tk::Color c) {
  if ((c & 0x80000000u) != 0) return GetSysColor(static_cast<int>(c & 0xFF));
  return static_cast<COLORREF>(c & 0xFFFFFF);
}

Surface::~Surface() {
  if (dc_ == nullptr) return;
  SelectObject(dc_, original_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void Surface::Resize(std::int32_t width, std::int32_t height) {
  if (dc_ != nullptr && width == width_ && height == height_) return;
  if (dc_ == nullptr) {
    dc_ = CreateCompatibleDC(nullptr);
  } else {
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max(1, width);
  info.bmiHeader.biHeight = -std::max(1, height);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<std::uint32_t*>(bits);
  original_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
}

void Surface::Put(std::int32_t x, std::int32_t y, std::uint32_t rgb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
        static_cast<std::size_t>(x)] = rgb;
}

void Surface::Fill(const tk::PixelRect& r, std::uint32_t rgb) {
  for (std::int32_t y = std::max(0, r.top); y < std::min(height_, r.bottom); ++y)
    for (std::int32_t x = std::max(0, r.left); x < std::min(width_, r.right); ++x) Put(x, y, rgb);
}

void Surface::DrawPicture(const tk::Raster& picture, const tk::PixelRect& clip) {
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.At(x, y);
      const std::int32_t px = clip.left + x, py = clip.top + y;
      if ((argb >> 24) != 0 && clip.Contains(px, py)) Put(px, py, argb & 0xFFFFFF);
    }
  }
}

// Both ends are drawn; a wider line grows downwards (or to the right when it is steep),
// as the toolkit's other window systems draw it.
void Surface::DrawLine(const tk::SceneLine& l) {
  const std::uint32_t rgb = ToPixel(l.color);
  std::int32_t x = l.x1, y = l.y1;
  const std::int32_t dx = std::abs(l.x2 - l.x1), dy = -std::abs(l.y2 - l.y1);
  const std::int32_t sx = l.x1 < l.x2 ? 1 : -1, sy = l.y1 < l.y2 ? 1 : -1;
  const std::int32_t w = std::max(1, l.width);
  std::int32_t err = dx + dy;
  for (;;) {
    for (std::int32_t k = 0; k < w; ++k) dx >= -dy ? Put(x, y + k, rgb) : Put(x + k, y, rgb);
    if (x == l.x2 && y == l.y2) break;
    const std::int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

void Surface::Render(const tk::Scene& scene, std::int32_t width, std::int32_t height,
                     FontCache& fonts) {
  Resize(width, height);
  const tk::PixelRect whole{0, 0, width_, height_};
  Fill(whole, ToPixel(scene.back));
  if (scene.picture) DrawPicture(*scene.picture, whole);

  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  for (const tk::SceneText& t : scene.texts) {
    const std::wstring text = Widen(t.text);
    SelectObject(dc_, fonts.Get(t.font));
    SetTextColor(dc_, ToColorRef(t.color));
    TextOutW(dc_, t.x, t.y, text.c_str(), static_cast<int>(text.size()));
  }
  GdiFlush();  // GDI's text is in the bitmap before its bits are written directly

  for (const tk::SceneImage& i : scene.images) {
    if (i.picture) DrawPicture(*i.picture, i.rect);
  }
  for (const tk::SceneLabel& l : scene.labels) {
    Fill(l.rect, ToPixel(l.back));
    GdiFlush();
    const std::wstring text = Widen(l.text);
    RECT r = ToRect(l.rect);
    SelectObject(dc_, fonts.Get(l.font));
    SetTextColor(dc_, ToColorRef(l.fore));
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
  }
  for (const tk::SceneLine& l : scene.lines) DrawLine(l);
  // Buttons are real child windows; they draw themselves.
}

void Surface::CopyTo(HDC target) const {
  if (dc_ != nullptr) BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
}

tk::Raster Surface::Snapshot() const {
  tk::Raster r;
  r.width = width_;
  r.height = height_;
  r.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  GdiFlush();
  for (std::size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = 0xFF000000u | bits_[i];
  return r;
}

}  // namespace win32
