// The design's font names on this desktop: each maps through fontconfig to the first of
// its stand-ins that is installed, with a Japanese face behind it for the characters the
// first one lacks. What fontconfig chose is kept for the life of the connection, and across
// runs in the user's cache directory (fontconfig/font_choices.h); the faces themselves are
// opened when text needs them and let go of between uses, since an open Japanese face holds
// a large part of its font file in memory.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fontconfig/font_choices.h"
#include "platform/fontconfig/font_names.h"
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
  // Closes every open face; the next text opens what it needs again.
  void Release();
  int OpenFaces() const;  // for tests
  // How many font names were resolved through fontconfig rather than from the answers
  // kept by an earlier run; for tests.
  int Resolved() const { return resolved_; }
  const std::string& ChoicesFile() const { return choices_.Path(); }
  // Every property of both faces chosen for `font`, as text; for tests.
  std::string Choice(const tk::FontSpec& font);

 private:
  struct Face {
    FcPattern* match = nullptr;  // what fontconfig chose, with the desktop's settings
    FcCharSet* chars = nullptr;  // the characters it has, owned by `match`
    XftFont* open = nullptr;
    bool kept = false;  // read from the kept answers, not chosen by fontconfig in this run
  };
  struct Faces {
    Face main;
    Face fallback;  // for characters that `main` has no glyph for
    std::string family;
  };
  Faces& Get(const tk::FontSpec& font);
  Faces Choose(const tk::FontSpec& font);                   // through fontconfig
  bool FromKept(const std::string& request, Faces& faces);  // from an earlier run's answers
  // Forgets the kept answers and what was read of them for `font`, after one failed.
  void ChooseAgain(const tk::FontSpec& font);
  std::string Request(const tk::FontSpec& font) const;
  Face Match(const std::string& familyOrPattern, const tk::FontSpec& font);
  XftFont* Opened(Face& face);
  // Splits text into runs that one face can draw, calling run(face, chars, count).
  template <class Run>
  void ForEachRun(Faces& faces, std::string_view utf8, Run run);

  Display* display_;
  int screen_;
  double dpi_;
  std::vector<std::pair<tk::FontSpec, Faces>> cache_;
  tk::fc::FontChoices choices_;
  int resolved_ = 0;
  bool keptFaceFailed_ = false;
};

}  // namespace x11
