// GDI fonts for the designs' font specs, made once and kept for the life of the process.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/scene.h"
#include "platform/win32/windows_header.h"

namespace win32 {

// Each design font is a face and, behind it, a Japanese face for the characters the first
// one lacks (as a Japanese desktop would set them): text is measured and drawn in runs,
// each in the face that has its glyphs.
class FontCache {
 public:
  explicit FontCache(int dpiY) : dpiY_(dpiY) {}
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  HFONT Get(const tk::FontSpec& font);  // the face itself, for controls that draw themselves
  // The width of one line in pixels.
  int Width(HDC dc, const tk::FontSpec& font, std::wstring_view text);
  // Draws one line with its top-left at x, y in the DC's text colour, clipped to `clip`.
  void Draw(HDC dc, const tk::FontSpec& font, int x, int y, std::wstring_view text,
            const RECT& clip);
  // The faces a design font stands for here, for tests and diagnostics.
  std::wstring FaceName(HDC dc, const tk::FontSpec& font);
  std::wstring FallbackFaceName(HDC dc, const tk::FontSpec& font);

 private:
  struct Faces {
    HFONT main = nullptr;
    HFONT fallback = nullptr;        // null where the main face is itself a Japanese one
    HFONT fallbackDesign = nullptr;  // the same face at kDesignEm pixels, for its advances
    int em = 0;                      // pixels
  };
  // A run of text and where each of its UTF-16 units moves the pen (the second half of a
  // surrogate pair moves it by 0).
  struct Run {
    HFONT face;
    std::size_t first, count;
    std::vector<INT> advances;  // empty: the face's own, as GDI sets them
  };
  const Faces& FacesOf(const tk::FontSpec& font);
  // The stretches of text that one face draws, in order.
  std::vector<Run> Runs(HDC dc, const Faces& faces, std::wstring_view text);

  using Key = std::tuple<std::string, float, int, int>;
  int dpiY_;
  std::map<Key, Faces> fonts_;
};

// The character set a design font is asked in. The default set is the system locale's
// own, and on a Japanese system GDI maps a Latin face asked in it to a Japanese one (whose
// full-width signs are hinted wider than an em, and whose Latin letters differ from the
// design's); in the Western set the face stays Latin under every locale, and the Japanese
// face behind it draws what it lacks.
DWORD CharsetToAsk(int designCharset);

// The character height GDI is asked for: the point size at `dpiY`, negative
// so that it measures the glyphs without their internal leading.
int FontHeight(float sizePt, int dpiY);

// The face to ask GDI for: the design's own when it is installed, else its English name
// (the Japanese designs name their faces in Japanese, which not every system matches).
std::wstring FaceToUse(const std::string& face);

}  // namespace win32
