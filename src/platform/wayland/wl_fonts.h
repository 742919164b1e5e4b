// Text on Wayland: the design's font names through fontconfig to the same faces as on X11
// (with the same Japanese face behind them), rendered by FreeType into our own buffers.
// What fontconfig chose is kept across runs as on X11 (fontconfig/font_choices.h); the
// rendered glyphs and each face's metrics for the life of the window system. The faces
// themselves are opened when a glyph not yet rendered needs them and let go of between
// uses, as on X11, since an open Japanese face holds a large part of its file in memory.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fontconfig/font_choices.h"
#include "platform/fontconfig/font_names.h"
#include "platform/scene.h"

namespace wl {

// One rendered glyph: coverage 0..255, row by row, placed relative to the pen on the
// baseline.
struct Glyph {
  std::int32_t width = 0, height = 0;
  std::int32_t left = 0, top = 0;  // from the pen to the bitmap's top-left; top is upwards
  std::int32_t advance = 0;        // whole pixels
  std::vector<std::uint8_t> coverage;
};

class Fonts {
 public:
  explicit Fonts(double dpi);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  float Width(const tk::FontSpec& font, std::string_view utf8);
  float Height(const tk::FontSpec& font);  // ascent plus descent
  std::int32_t Ascent(const tk::FontSpec& font);
  // Calls put(glyph, penX) for each character of one line starting at pen 0.
  template <class Put>
  void Layout(const tk::FontSpec& font, std::string_view utf8, Put put);
  // The family the name resolved to here, for diagnostics and tests.
  std::string Family(const tk::FontSpec& font);
  // How many font names were resolved through fontconfig rather than from the answers
  // kept by an earlier run; for tests.
  int Resolved() const { return resolved_; }
  // Closes every open face; the next glyph not yet rendered opens what it needs again.
  void Release();
  int OpenFaces() const;  // for tests

 private:
  struct Face {
    FT_Face face = nullptr;  // open only while text needs it
    std::string file;
    int index = 0;
    double pixels = 0;
    std::int32_t ascent = 0, descent = 0;
    std::string family;
    std::map<char32_t, Glyph> glyphs;
  };
  struct Faces {
    Face* main = nullptr;
    Face* fallback = nullptr;                 // for characters that `main` has no glyph for
    std::map<char32_t, const Glyph*> chosen;  // each character's glyph, from either face
  };
  Faces& Get(const tk::FontSpec& font);
  bool FromKept(const std::string& request, double pixels, Faces& faces);
  // The face fontconfig matched: opened `now` (the main face, whose metrics every line
  // needs), or only once a character needs it (the fallback, which many texts never use:
  // two Japanese faces open at once held twice the memory).
  Face* Open(const FcPattern* match, double pixels, bool now);
  // Opens the face again if it was let go of; false if its file cannot be read now.
  bool Ensure(Face& face);
  // Opens `face` at its size; nothing if the file cannot be read.
  FT_Face Load(const std::string& file, int index, double pixels);
  const Glyph& GlyphOf(Faces& faces, char32_t c);

  double dpi_;
  FT_Library library_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  bool someOpen_ = false;  // a face opened since the last Release
  std::vector<std::pair<tk::FontSpec, Faces>> cache_;
  tk::fc::FontChoices choices_;
  int resolved_ = 0;
};

template <class Put>
void Fonts::Layout(const tk::FontSpec& font, std::string_view utf8, Put put) {
  Faces& faces = Get(font);
  if (faces.main == nullptr) return;
  std::int32_t pen = 0;
  for (char32_t c : tk::FontconfigDecodeUtf8(utf8)) {
    const Glyph& g = GlyphOf(faces, c);
    put(g, pen);
    pen += g.advance;
  }
}

}  // namespace wl
