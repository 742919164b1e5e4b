/*
 * Paints a scene into a pixmap, with Xlib for shapes and pictures and Xft for text. Render first
 * picks the graphics context, visual, colormap and alpha bits for the target; the other drawing
 * methods read these shared members, so they must match the pixmap before anything is drawn. It
 * then works from back to front: background, background picture, texts, images, labels, lines,
 * buttons, later ones covering earlier ones. Labels and buttons narrow the XftDraw's clip around
 * their own text and clear it again.
 */
#include "platform/x11/x11_painter.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace x11 {
namespace {

// X requests carry positions as signed and sizes as unsigned 16-bit numbers. Clamping stops a
// wrap: a width of 70000 would arrive as 4464, but becomes 65535 here. An inverted rectangle gets
// size 0.
XRectangle ToX(const tk::PixelRect& r) {
  XRectangle x;
  x.x = static_cast<short>(std::clamp(r.left, -32768, 32767));
  x.y = static_cast<short>(std::clamp(r.top, -32768, 32767));
  x.width = static_cast<unsigned short>(std::clamp(r.right - r.left, 0, 65535));
  x.height = static_cast<unsigned short>(std::clamp(r.bottom - r.top, 0, 65535));
  return x;
}

// Rectangles that do not meet give an inverted result, right before left or bottom above top, so
// the caller tests for emptiness before using the size.
tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

Painter::Painter(const Connection& c, Fonts& fonts)
    : c_(c),
      fonts_(fonts),
      screenGc_(XCreateGC(c.display, c.root, 0, nullptr)),
      gc_(screenGc_),
      visual_(c.visual),
      colormap_(c.colormap) {
  XSetGraphicsExposures(c.display, screenGc_, False);  // copies from pixmaps never need them
}

Painter::~Painter() {
  XFreeGC(c_.display, screenGc_);
  // Render makes this context at the first ARGB target, so it may not exist. gc_ only points at
  // one of the two and is not freed itself.
  if (argbGc_ != 0) XFreeGC(c_.display, argbGc_);
}

// The alpha bits make a colour opaque on an ARGB target; for the screen's visual they are 0 and
// change nothing.
unsigned long Painter::Pixel(tk::Color color) const { return PixelOf(c_, color, visual_) | alpha_; }

void Painter::Fill(Pixmap target, const tk::PixelRect& r, tk::Color color) {
  if (r.Empty()) return;
  const XRectangle x = ToX(r);
  XSetForeground(c_.display, gc_, Pixel(color));
  XFillRectangle(c_.display, target, gc_, x.x, x.y, x.width, x.height);
}

void Painter::Frame(Pixmap target, const tk::PixelRect& r, tk::Color color) {
  // Sizes below 1 must stop here: the subtraction below would turn 0 into a huge unsigned number.
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  XSetForeground(c_.display, gc_, Pixel(color));
  // XDrawRectangle covers one pixel more than the size it is given, hence the minus 1: left 5 and
  // right 15 pass 9 and touch columns 5 to 14.
  XDrawRectangle(c_.display, target, gc_, r.left, r.top,
                 static_cast<unsigned>(r.right - r.left - 1),
                 static_cast<unsigned>(r.bottom - r.top - 1));
}

void Painter::Picture(Pixmap target, int width, int height, const tk::Raster& p, int x, int y,
                      tk::PixelRect clip) {
  clip = Intersect(Intersect(clip, {0, 0, width, height}), {x, y, x + p.width, y + p.height});
  if (clip.Empty()) return;
  const auto w = static_cast<unsigned>(clip.right - clip.left);
  const auto h = static_cast<unsigned>(clip.bottom - clip.top);
  // Read what lies below, so that transparent and half-covered pixels keep it.
  XImage* img = XGetImage(c_.display, target, clip.left, clip.top, w, h, AllPlanes, ZPixmap);
  // Without the pixels below there is nothing to blend with, so the picture is left out.
  if (img == nullptr) return;
  for (int iy = 0; iy < static_cast<int>(h); ++iy) {
    for (int ix = 0; ix < static_cast<int>(w); ++ix) {
      const std::uint32_t argb = p.At(clip.left + ix - x, clip.top + iy - y);
      const std::uint32_t a = argb >> 24;
      if (a == 0) continue;
      std::uint32_t rgb = argb & 0xFFFFFF;
      if (a < 255) {
        const std::uint32_t below = RgbOfPixel(visual_, XGetPixel(img, ix, iy));
        auto mix = [a](std::uint32_t over, std::uint32_t under, int shift) {
          const std::uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
          // Weighted by alpha and rounded to nearest: 255 over 0 at alpha 128 gives (32640 + 127)
          // / 255 = 128.
          return ((o * a + u * (255 - a) + 127) / 255) << shift;
        };
        rgb = mix(rgb, below, 16) | mix(rgb, below, 8) | mix(rgb, below, 0);
      }
      // 0xRRGGBB to the design's 0xBBGGRR, then to this visual's pixel.
      const tk::Color design = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
      XPutPixel(img, ix, iy, Pixel(design));
    }
  }
  XPutImage(c_.display, target, gc_, img, 0, 0, clip.left, clip.top, w, h);
  XDestroyImage(img);
}

void Painter::Text(XftDraw* draw, const tk::FontSpec& font, tk::Color color, int x, int top,
                   std::string_view text) {
  const tk::Color rgb = tk::ResolveColor(color);
  XRenderColor rc;
  // Times 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535.
  rc.red = static_cast<unsigned short>(tk::RedOf(rgb) * 257);
  rc.green = static_cast<unsigned short>(tk::GreenOf(rgb) * 257);
  rc.blue = static_cast<unsigned short>(tk::BlueOf(rgb) * 257);
  rc.alpha = 0xFFFF;
  XftColor xc;
  if (!XftColorAllocValue(c_.display, visual_, colormap_, &rc, &xc)) return;
  fonts_.Draw(draw, xc, font, x, top, text);
  XftColorFree(c_.display, visual_, colormap_, &xc);
}

void Painter::Line(Pixmap target, const tk::SceneLine& l) {
  XSetForeground(c_.display, gc_, Pixel(l.color));
  // A diagonal of exactly 45 degrees counts as flat and thickens downwards.
  const bool flat = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
  // A wide line grows downwards (or rightwards) from its ends, one pixel row at a time,
  // so that both ends stay where the form put them.
  for (int k = 0; k < std::max(1, l.width); ++k) {
    const int dx = flat ? 0 : k, dy = flat ? k : 0;
    if (l.x1 == l.x2 && l.y1 == l.y2) {
      XDrawPoint(c_.display, target, gc_, l.x1 + dx, l.y1 + dy);
    } else {
      XDrawLine(c_.display, target, gc_, l.x1 + dx, l.y1 + dy, l.x2 + dx, l.y2 + dy);
    }
  }
}

void Painter::Button(Pixmap target, XftDraw* draw, const tk::SceneButton& b) {
  const tk::PixelRect r = b.rect;
  Fill(target, r, tk::kButtonFace);
  Frame(target, r, tk::kButtonText);
  if (b.isDefault)
    Frame(target, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, tk::kButtonText);
  if (b.focused) {
    XSetLineAttributes(c_.display, gc_, 0, LineOnOffDash, CapButt, JoinMiter);
    Frame(target, {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, tk::kButtonText);
    // The context is shared, so later lines and frames would come out dashed without this.
    XSetLineAttributes(c_.display, gc_, 0, LineSolid, CapButt, JoinMiter);
  }
  const float w = fonts_.Width(b.font, b.caption);
  const float h = fonts_.Height(b.font);
  // A caption wider than the button gets a negative offset and loses both ends to the clip. With
  // width 100 and text 61, the offset 19.5 is cut to 19.
  const int x = r.left + static_cast<int>((static_cast<float>(r.right - r.left) - w) / 2);
  const int y = r.top + static_cast<int>((static_cast<float>(r.bottom - r.top) - h) / 2);
  XRectangle clip = ToX({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
  XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
  Text(draw, b.font, tk::kButtonText, x, y, b.caption);
  XftDrawSetClip(draw, nullptr);
}

void Painter::Render(Pixmap target, XftDraw* draw, bool argb, int width, int height,
                     const tk::Scene& s) {
  if (argb && argbGc_ == 0) {
    // A context works only with drawables of the depth it was made for, so this one is made from
    // the target, not the root.
    argbGc_ = XCreateGC(c_.display, target, 0, nullptr);
    XSetGraphicsExposures(c_.display, argbGc_, False);
  }
  gc_ = argb ? argbGc_ : screenGc_;
  visual_ = argb ? c_.argbVisual : c_.visual;
  colormap_ = argb ? c_.argbColormap : c_.colormap;
  // The bits of a pixel that no colour channel has are its alpha.
  alpha_ =
      argb ? 0xFFFFFFFFul & ~(visual_->red_mask | visual_->green_mask | visual_->blue_mask) : 0;
  const tk::PixelRect all{0, 0, width, height};
  Fill(target, all, s.back);
  if (s.picture) Picture(target, width, height, *s.picture, 0, 0, all);
  for (const tk::SceneText& t : s.texts) Text(draw, t.font, t.color, t.x, t.y, t.text);
  for (const tk::SceneImage& i : s.images) {
    // The rectangle gives both position and clip: a larger picture is cut, not scaled.
    if (i.picture) Picture(target, width, height, *i.picture, i.rect.left, i.rect.top, i.rect);
  }
  for (const tk::SceneLabel& l : s.labels) {
    Fill(target, l.rect, l.back);
    XRectangle clip = ToX(l.rect);
    XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
    Text(draw, l.font, l.fore, l.rect.left, l.rect.top, l.text);
    XftDrawSetClip(draw, nullptr);
  }
  for (const tk::SceneLine& l : s.lines) Line(target, l);
  for (const tk::SceneButton& b : s.buttons) Button(target, draw, b);
}

}  // namespace x11
