// Drawing a scene into a window's pixels (0xAARRGGBB, opaque): background, picture,
// printed text, images, labels, lines and buttons, in that order. The flat parts go
// through the toolkit's canvas; text is FreeType's glyphs, blended by their coverage.
#pragma once

#include <string_view>

#include "platform/scene.h"
#include "platform/wayland/wl_fonts.h"

namespace wl {

std::uint32_t Opaque(tk::Color color);

class Painter {
 public:
  explicit Painter(Fonts& fonts) : fonts_(fonts) {}

  // Draws the whole scene over `target` (its size is the window's client area), offset by
  // (ox, oy): a dialog's client area lies inside its frame.
  void Render(tk::Raster& target, const tk::Scene& scene, std::int32_t ox = 0, std::int32_t oy = 0);
  void Fill(tk::Raster& target, const tk::PixelRect& r, std::uint32_t argb);
  void Frame(tk::Raster& target, const tk::PixelRect& r, std::uint32_t argb);
  // One line of text with its top edge at `top`, clipped to `clip`.
  void Text(tk::Raster& target, const tk::FontSpec& font, std::uint32_t argb, std::int32_t x,
            std::int32_t top, std::string_view text, const tk::PixelRect& clip);
  void Line(tk::Raster& target, const tk::SceneLine& line, std::int32_t ox, std::int32_t oy);

 private:
  void Button(tk::Raster& target, const tk::SceneButton& button, std::int32_t ox, std::int32_t oy);

  Fonts& fonts_;
};

}  // namespace wl
