// The message box as a scene, for window systems that draw it themselves (X11, Wayland):
// the text's lines one below the other and the OK button centred under them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/scene.h"

namespace tk {

struct MessageBoxLook {
  Scene scene;                         // its one button is OK, the default, with the focus
  std::int32_t width = 0, height = 0;  // the client area, in pixels
  PixelRect ok;
};

// `textWidth` measures one line in `font`, `lineHeight` is the font's height, in pixels.
// The text breaks at its line feeds; carriage returns are dropped.
MessageBoxLook LayOutMessageBox(std::string_view text, const FontSpec& font,
                                const std::function<float(std::string_view)>& textWidth,
                                float lineHeight);

}  // namespace tk
