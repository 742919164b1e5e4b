// The design's font names on this desktop: each maps through fontconfig to the first of
// its stand-ins that is installed, with a Japanese face behind it for the characters the
// first one lacks. Opened faces are kept for the life of the connection.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/font_names.h"
#include "platform/scene.h"

namespace x11 {

using tk::FontCandidates;
using tk::FontPixels;

class Fonts {
 public:
  Fonts(Display* display, int screen, double dpi);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  float Width(const tk::FontSpec& font, std::string_view utf8);
  float Height(const tk::FontSpec& font);  // ascent plus descent
  // Draws one line whose top edge is at `top`.
  void Draw(XftDraw* draw, const XftColor& color, const tk::FontSpec& font, int x, int top,
            std::string_view utf8);
  // The family the name resolved to here, for diagnostics and tests.
  std::string Family(const tk::FontSpec& font);
  std::string FallbackFamily(const tk::FontSpec& font);

 private:
  struct Faces {
    XftFont* main = nullptr;
    XftFont* fallback = nullptr;  // for characters that `main` has no glyph for
    std::string family;
  };
  const Faces& Get(const tk::FontSpec& font);
  XftFont* Open(const std::string& familyOrPattern, const tk::FontSpec& font);
  // Splits text into runs that one face can draw, calling run(face, chars, count).
  template <class Run>
  void ForEachRun(const Faces& faces, std::string_view utf8, Run run);

  Display* display_;
  int screen_;
  double dpi_;
  std::vector<std::pair<tk::FontSpec, Faces>> cache_;
};

}  // namespace x11
