// Drawing the simulated desktop. Text is drawn as one box per character cell (the
// desktop has metrics, not glyphs), so layouts and clipping can be seen and checked.
// At a display scale k the desktop's own strokes (text boxes, frames, the caption) are
// drawn in k x k blocks, as pixel art would be enlarged, so that a desktop at k shows
// exactly what one at scale 1 shows, enlarged k times.
#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/headless/headless_system.h"

namespace headless {
namespace {

constexpr std::uint32_t kDesktop = 0xFF3A6EA5;
constexpr std::uint32_t kFrame = 0xFFD4D0C8;
constexpr std::uint32_t kCaption = 0xFF0A246A;

std::uint32_t Opaque(tk::Color c) {
  c = tk::ResolveColor(c);
  return 0xFF000000u | std::uint32_t{tk::RedOf(c)} << 16 | std::uint32_t{tk::GreenOf(c)} << 8 |
         tk::BlueOf(c);
}

// One logical pixel at (x, y) from the device origin (ox, oy): a k x k block.
void Block(tk::Canvas& c, std::int32_t ox, std::int32_t oy, std::int32_t x, std::int32_t y, int k,
           std::uint32_t argb) {
  c.Fill({ox + x * k, oy + y * k, ox + x * k + k, oy + y * k + k}, argb);
}

// A one-pixel frame just inside the logical rectangle `r`, in blocks.
void Frame(tk::Canvas& c, std::int32_t ox, std::int32_t oy, const tk::PixelRect& r, int k,
           std::uint32_t argb) {
  for (std::int32_t x = r.left; x < r.right; ++x)
    Block(c, ox, oy, x, r.top, k, argb), Block(c, ox, oy, x, r.bottom - 1, k, argb);
  for (std::int32_t y = r.top; y < r.bottom; ++y)
    Block(c, ox, oy, r.left, y, k, argb), Block(c, ox, oy, r.right - 1, y, k, argb);
}

// Each character a box in its cell: the desktop has text metrics, not glyphs. The boxes
// are laid out in logical pixels from the text's (device) top-left corner.
void Text(tk::Canvas& c, std::int32_t x, std::int32_t y, std::string_view text,
          const tk::FontSpec& font, int k, std::uint32_t argb) {
  const float em = EmPixels(font) / static_cast<float>(k);
  float pen = 0;
  for (char32_t ch : DecodeUtf8(text)) {
    const float w = IsWide(ch) ? em : em / 2;
    const auto l = static_cast<std::int32_t>(std::floor(pen));
    const auto r = static_cast<std::int32_t>(std::floor(pen + w));
    if (ch != U' ') Frame(c, x, y, {l + 1, 1, r - 1, static_cast<std::int32_t>(em) - 1}, k, argb);
    pen += w;
  }
}

void DrawScene(tk::Canvas& c, const tk::Scene& s, std::int32_t ox, std::int32_t oy, std::int32_t w,
               std::int32_t h, int k) {
  auto at = [&](const tk::PixelRect& r) {
    return tk::PixelRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
  };
  const tk::PixelRect whole{0, 0, c.Width(), c.Height()};
  c.Fill({ox, oy, ox + w, oy + h}, Opaque(s.back));
  if (s.picture) c.Picture(*s.picture, ox, oy, whole);
  for (const tk::SceneText& t : s.texts)
    Text(c, ox + t.x, oy + t.y, t.text, t.font, k, Opaque(t.color));
  for (const tk::SceneImage& i : s.images) {
    if (i.picture) c.Picture(*i.picture, ox + i.rect.left, oy + i.rect.top, at(i.rect));
  }
  for (const tk::SceneLabel& l : s.labels) {
    c.Fill(at(l.rect), Opaque(l.back));
    Text(c, ox + l.rect.left, oy + l.rect.top, l.text, l.font, k, Opaque(l.fore));
  }
  for (const tk::SceneLine& l : s.lines) {
    tk::SceneLine moved = l;
    moved.x1 += ox, moved.x2 += ox, moved.y1 += oy, moved.y2 += oy;
    c.Line(moved, Opaque(l.color));
  }
  for (const tk::SceneButton& b : s.buttons) {
    c.Fill(at(b.rect), Opaque(tk::kButtonFace));
    // A button's rectangle is whole logical pixels; its frame is drawn in them.
    const tk::PixelRect r{b.rect.left / k, b.rect.top / k, b.rect.right / k, b.rect.bottom / k};
    Frame(c, ox, oy, r, k, 0xFF000000u);
    if (b.isDefault)
      Frame(c, ox, oy, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, k, 0xFF000000u);
    Text(c, ox + b.rect.left + 4 * k, oy + b.rect.top + 4 * k, b.caption, b.font, k, 0xFF000000u);
  }
}

}  // namespace

tk::Raster HeadlessSystem::Render() const {
  tk::Raster img;
  img.width = config_.widthPx;
  img.height = config_.heightPx;
  img.pixels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height),
                    kDesktop);
  std::vector<const Window*> order;
  for (const auto& [id, w] : windows_) {
    if (w.visible) order.push_back(&w);
  }
  std::sort(order.begin(), order.end(),
            [](const Window* a, const Window* b) { return a->stacking < b->stacking; });
  for (const Window* w : order) {
    // Each window is drawn into its own client image, then copied through its outline.
    const tk::Raster client = RenderClient(w->id);
    const tk::FrameInsets in = FrameOf(w->spec.kind);
    for (std::int32_t y = w->outer.top; y < w->outer.bottom; ++y) {
      for (std::int32_t x = w->outer.left; x < w->outer.right; ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        const std::int32_t lx = x - w->outer.left, ly = y - w->outer.top;
        if (w->region && !w->region->Contains(lx, ly)) continue;
        std::uint32_t px = kFrame;
        const std::int32_t cx = lx - in.left, cy = ly - in.top;
        if (cx >= 0 && cy >= 0 && cx < client.width && cy < client.height) {
          px = client.At(cx, cy);
        } else if (ly >= 3 * config_.scale && ly < in.top) {
          px = kCaption;
        }
        img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                   static_cast<std::size_t>(x)] = px;
      }
    }
  }
  return img;
}

tk::Raster HeadlessSystem::RenderClient(tk::WindowId id) const {
  tk::Raster img;
  const Window* w = Find(id);
  if (w == nullptr) return img;
  const tk::FrameInsets in = FrameOf(w->spec.kind);
  img.width = std::max(0, w->outer.right - w->outer.left - in.left - in.right);
  img.height = std::max(0, w->outer.bottom - w->outer.top - in.top - in.bottom);
  img.pixels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height),
                    0xFF000000u);
  tk::Canvas c(img);
  DrawScene(c, w->scene, 0, 0, img.width, img.height, std::max(1, config_.scale));
  return img;
}

}  // namespace headless
