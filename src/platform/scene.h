// What a window shows, in pixels of its client area: the form's background, picture and
// printed text, then its controls. The toolkit keeps it; a window system only draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/region.h"

namespace tk {

// A colour as the design writes it: &H00BBGGRR, red in the lowest byte. With the top bit
// set, the low byte names a system colour instead (&H8000000F& is the button face).
using Color = std::uint32_t;
inline constexpr Color kButtonFace = 0x8000000F;
inline constexpr Color kButtonText = 0x80000012;
inline constexpr Color kWindowText = 0x80000008;
inline constexpr Color kWindowBackground = 0x80000005;
// The design's system colours as plain RGB, for window systems that have no table of
// their own.
Color ResolveColor(Color c);
inline std::uint8_t RedOf(Color c) { return static_cast<std::uint8_t>(c & 0xFF); }
inline std::uint8_t GreenOf(Color c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
inline std::uint8_t BlueOf(Color c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// A decoded picture, top row first. Each pixel is 0xAARRGGBB; alpha 0 is transparent
// (an icon's mask), 255 opaque.
struct Raster {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};
using Picture = std::shared_ptr<const Raster>;

struct FontSpec {
  std::string name = "MS Sans Serif";  // the default form font
  float sizePt = 8.25f;
  int weight = 400;
  int charset = 1;  // DEFAULT_CHARSET
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct SceneText {
  std::int32_t x = 0, y = 0;  // top-left of the text line
  std::string text;           // UTF-8
  FontSpec font;
  Color color = 0;
};

struct SceneLine {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // both ends drawn
  Color color = kWindowText;
  std::int32_t width = 1;  // pixels
};

struct SceneLabel {
  PixelRect rect;
  std::string text;
  FontSpec font;
  Color fore = kButtonText;
  Color back = kButtonFace;
};

struct SceneImage {
  PixelRect rect;
  Picture picture;  // shown unscaled at the rectangle's top-left, clipped to it
};

struct SceneButton {
  PixelRect rect;
  std::string caption;
  FontSpec font;
  bool isDefault = false;
  bool focused = false;
  int control = 0;  // reported back in a ButtonClick event
};

// Drawn in this order: background, picture, printed text, images, labels, lines (each in
// its own order), buttons.
struct Scene {
  Color back = kButtonFace;
  Picture picture;
  std::vector<SceneText> texts;
  std::vector<SceneImage> images;
  std::vector<SceneLabel> labels;
  std::vector<SceneLine> lines;
  std::vector<SceneButton> buttons;
};

}  // namespace tk
