// The message box as a scene, for window systems that draw it themselves (X11, Wayland):
// the text's lines one below the other and the OK button centred under them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/display_scale.h"
#include "platform/menu_look.h"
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

// The same as a window system that shows it at display scale k lays it out: in logical
// pixels like a form, in the menu's font, measured in that font at k times its size by
// `deviceFonts` (its Width(font, line) and Height(font) in device pixels).
template <class DeviceFonts>
MessageBoxLook LayOutMessageBoxAtScale(std::string_view text, int k, DeviceFonts& deviceFonts) {
  const FontSpec font = MenuFont();
  const FontSpec shown = ToDevice(font, k);
  return LayOutMessageBox(
      text, font,
      [&](std::string_view line) { return ToLogical(deviceFonts.Width(shown, line), k); },
      ToLogical(deviceFonts.Height(shown), k));
}

}  // namespace tk
