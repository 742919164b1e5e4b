/*
 * Breaks the message into lines, stacks them below the top margin and puts an OK button under
 * them, returning the scene together with the sizes the window needs. Everything is in the unit
 * that textWidth and lineHeight use, so the caller decides the scale.
 */
#include "platform/message_box_look.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tk {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  // Starting with one line means empty text still takes up a line, and "a\n" gives two.
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == '\n') {
      out.emplace_back();
    } else if (ch != '\r') {
      out.back().push_back(ch);
    }
  }
  return out;
}

}  // namespace

MessageBoxLook LayOutMessageBox(std::string_view text, const FontSpec& font,
                                const std::function<float(std::string_view)>& textWidth,
                                float lineHeight) {
  const std::vector<std::string> lines = Lines(text);
  const auto lineStep = static_cast<std::int32_t>(std::ceil(lineHeight));
  float widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, textWidth(l));
  constexpr std::int32_t kMargin = 16, kButtonW = 75, kButtonH = 23, kGap = 14;
  MessageBoxLook look;
  look.width =
      std::max({160, kButtonW + 2 * kMargin, static_cast<std::int32_t>(widest) + 2 * kMargin});
  const std::int32_t textBottom = kMargin + lineStep * static_cast<std::int32_t>(lines.size());
  // Two lines of height 12.3 step by 13, so the text ends at 42 and the box is 93 high.
  look.height = textBottom + kGap + kButtonH + kGap;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    look.scene.texts.push_back(
        {kMargin, kMargin + lineStep * static_cast<std::int32_t>(i), lines[i], font, kButtonText});
  }
  // The two halved edges differ by exactly 75 whether the width is odd or even: 160 gives 42 and
  // 117.
  look.ok = {(look.width - kButtonW) / 2, textBottom + kGap, (look.width + kButtonW) / 2,
             textBottom + kGap + kButtonH};
  SceneButton ok;
  ok.rect = look.ok;
  ok.caption = "OK";
  ok.font = font;
  ok.isDefault = true;
  ok.focused = true;
  look.scene.buttons.push_back(ok);
  return look;
}

}  // namespace tk
