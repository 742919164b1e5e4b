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
  // to the same pixmap.
  void Render(Pixmap target, XftDraw* draw, int width, int height, const tk::Scene& scene);
  GC Gc() const { return gc_; }

 private:
  void Fill(Pixmap target, const tk::PixelRect& r, tk::Color color);
  void Frame(Pixmap target, const tk::PixelRect& r, tk::Color color);
  void Picture(Pixmap target, int width, int height, const tk::Raster& picture, int x, int y,
               tk::PixelRect clip);
  void Text(XftDraw* draw, const tk::FontSpec& font, tk::Color color, int x, int top,
            std::string_view text);
  void Line(Pixmap target, const tk::SceneLine& line);
  void Button(Pixmap target, XftDraw* draw, const tk::SceneButton& button);

  const Connection& c_;
  Fonts& fonts_;
  GC gc_;  // one for every pixmap: they all have the screen's depth
};

}  // namespace x11
