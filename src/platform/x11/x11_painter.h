// Drawing a scene into a window's pixmap, its persistent image: background, picture,
// printed text, images, labels, lines and buttons, in that order.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string_view>

#include "platform/scene.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"

namespace x11 {

class Painter {
 public:
  Painter(const Connection& c, Fonts& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the whole scene over `target`, `width` × `height` pixels; `draw` renders text
  // to the same pixmap. A target of the visual with alpha (`argb`) gets every pixel opaque.
  void Render(Pixmap target, XftDraw* draw, bool argb, int width, int height,
              const tk::Scene& scene);

 private:
  void Fill(Pixmap target, const tk::PixelRect& r, tk::Color color);
  void Frame(Pixmap target, const tk::PixelRect& r, tk::Color color);
  void Picture(Pixmap target, int width, int height, const tk::Raster& picture, int x, int y,
               tk::PixelRect clip);
  void Text(XftDraw* draw, const tk::FontSpec& font, tk::Color color, int x, int top,
            std::string_view text);
  void Line(Pixmap target, const tk::SceneLine& line);
  void Button(Pixmap target, XftDraw* draw, const tk::SceneButton& button);

  // A design colour as a pixel of the current target.
  unsigned long Pixel(tk::Color color) const;

  const Connection& c_;
  Fonts& fonts_;
  GC screenGc_;    // for pixmaps of the screen's depth
  GC argbGc_ = 0;  // for pixmaps of the visual with alpha, made with the first
  // The target of the Render under way: its context, visual, colormap and alpha bits.
  GC gc_;
  Visual* visual_;
  Colormap colormap_;
  unsigned long alpha_ = 0;
};

}  // namespace x11
