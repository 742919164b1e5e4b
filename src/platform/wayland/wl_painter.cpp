/*
 * Paints back to front straight into the caller's raster: Render fills the background first, and
 * each later layer overwrites or blends with the pixels already there. That fill matters beyond
 * looks, since text is mixed on the assumption that what lies under it is opaque. The offset is
 * added to each item as it is drawn, so the scene itself stays unchanged. Buttons are composed
 * from the same Fill, Frame and Text calls that are offered to callers.
 */
#include "platform/wayland/wl_painter.h"

#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wl {
namespace {

// Rectangles that don't meet come back inverted, not normalised: spans 0..10 and 20..30 give left
// 20, right 10.
tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

tk::PixelRect Moved(const tk::PixelRect& r, std::int32_t dx, std::int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Checks no bounds, so the caller must have clipped x and y to the raster.
std::uint32_t& At(tk::Raster& t, std::int32_t x, std::int32_t y) {
  return t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                  static_cast<std::size_t>(x)];
}

// `over` laid on the opaque `under` with coverage `a` (0..255).
std::uint32_t Mix(std::uint32_t over, std::uint32_t under, std::uint32_t a) {
  // Adding 127 rounds to nearest: 200 over 100 at coverage 66 is 32100 / 255, which gives 126
  // where plain division gives 125. Coverage 0 and 255 return `under` and `over` exactly.
  auto channel = [&](int shift) {
    const std::uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    return ((o * a + u * (255 - a) + 127) / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

std::uint32_t Opaque(tk::Color c) {
  c = tk::ResolveColor(c);
  return 0xFF000000u | std::uint32_t{tk::RedOf(c)} << 16 | std::uint32_t{tk::GreenOf(c)} << 8 |
         tk::BlueOf(c);
}

void Painter::Fill(tk::Raster& t, const tk::PixelRect& r, std::uint32_t argb) {
  tk::Canvas(t).Fill(r, argb);
}

void Painter::Frame(tk::Raster& t, const tk::PixelRect& r, std::uint32_t argb) {
  tk::Canvas(t).Frame(r, argb);
}

void Painter::Text(tk::Raster& t, const tk::FontSpec& font, std::uint32_t argb, std::int32_t x,
                   std::int32_t top, std::string_view text, const tk::PixelRect& clip) {
  // Narrowed to the raster because At relies on it, even when the caller's clip reaches past the
  // edge.
  const tk::PixelRect c = Intersect(clip, {0, 0, t.width, t.height});
  const std::int32_t baseline = top + fonts_.Ascent(font);
  fonts_.Layout(font, text, [&](const Glyph& g, std::int32_t pen) {
    // Rows grow downwards while g.top counts up from the baseline: with the baseline at 22 and
    // g.top 9, the glyph starts at row 13.
    const std::int32_t gx = x + pen + g.left, gy = baseline - g.top;
    for (std::int32_t iy = 0; iy < g.height; ++iy) {
      for (std::int32_t ix = 0; ix < g.width; ++ix) {
        const std::uint8_t a = g.coverage[static_cast<std::size_t>(iy * g.width + ix)];
        if (a == 0 || !c.Contains(gx + ix, gy + iy)) continue;
        std::uint32_t& px = At(t, gx + ix, gy + iy);
        px = Mix(argb, px, a);
      }
    }
  });
}

void Painter::Line(tk::Raster& t, const tk::SceneLine& l, std::int32_t ox, std::int32_t oy) {
  tk::SceneLine moved = l;
  moved.x1 += ox, moved.x2 += ox, moved.y1 += oy, moved.y2 += oy;
  tk::Canvas(t).Line(moved, Opaque(l.color));
}

void Painter::Button(tk::Raster& t, const tk::SceneButton& b, std::int32_t ox, std::int32_t oy) {
  const tk::PixelRect r = Moved(b.rect, ox, oy);
  const std::uint32_t text = Opaque(tk::kButtonText);
  Fill(t, r, Opaque(tk::kButtonFace));
  Frame(t, r, text);
  if (b.isDefault) Frame(t, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, text);
  if (b.focused) {
    // The focus mark: a dotted rectangle inside the frame.
    const tk::PixelRect f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    // Right and bottom are exclusive, hence the - 1 for the far edges; a span of 4..10 gets dots
    // at 4, 6 and 8.
    for (std::int32_t x = f.left; x < f.right; x += 2) {
      Fill(t, {x, f.top, x + 1, f.top + 1}, text);
      Fill(t, {x, f.bottom - 1, x + 1, f.bottom}, text);
    }
    for (std::int32_t y = f.top; y < f.bottom; y += 2) {
      Fill(t, {f.left, y, f.left + 1, y + 1}, text);
      Fill(t, {f.right - 1, y, f.right, y + 1}, text);
    }
  }
  const float w = fonts_.Width(b.font, b.caption);
  const float h = fonts_.Height(b.font);
  // A caption wider than the button gives a negative half: 60 in 50 starts 5 pixels left of it,
  // and the clip below cuts both ends.
  const auto x = r.left + static_cast<std::int32_t>((static_cast<float>(r.right - r.left) - w) / 2);
  const auto y = r.top + static_cast<std::int32_t>((static_cast<float>(r.bottom - r.top) - h) / 2);
  Text(t, b.font, text, x, y, b.caption, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
}

void Painter::Render(tk::Raster& t, const tk::Scene& s, std::int32_t ox, std::int32_t oy) {
  const tk::PixelRect all{0, 0, t.width, t.height};
  Fill(t, all, Opaque(s.back));
  tk::Canvas canvas(t);
  if (s.picture) canvas.Picture(*s.picture, ox, oy, all);
  for (const tk::SceneText& x : s.texts)
    Text(t, x.font, Opaque(x.color), ox + x.x, oy + x.y, x.text, all);
  for (const tk::SceneImage& i : s.images) {
    if (i.picture)
      canvas.Picture(*i.picture, ox + i.rect.left, oy + i.rect.top, Moved(i.rect, ox, oy));
  }
  // Each label covers what was drawn beneath its rectangle, and its text is cut to that rectangle,
  // unlike the printed text above.
  for (const tk::SceneLabel& l : s.labels) {
    const tk::PixelRect r = Moved(l.rect, ox, oy);
    Fill(t, r, Opaque(l.back));
    Text(t, l.font, Opaque(l.fore), r.left, r.top, l.text, r);
  }
  for (const tk::SceneLine& l : s.lines) Line(t, l, ox, oy);
  for (const tk::SceneButton& b : s.buttons) Button(t, b, ox, oy);
}

}  // namespace wl
