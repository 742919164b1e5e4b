// GDI fonts for the designs' font specs, made once and kept for the life of the process.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/scene.h"
#include "platform/win32/windows_header.h"

namespace win32 {

class FontCache {
 public:
  explicit FontCache(int dpiY) : dpiY_(dpiY) {}
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  HFONT Get(const tk::FontSpec& font);

 private:
  using Key = std::tuple<std::string, float, int, int>;
  int dpiY_;
  std::map<Key, HFONT> fonts_;
};

// The character height GDI is asked for: the point size at this screen's scale, negative
// so that it measures the glyphs without their internal leading.
int FontHeight(float sizePt, int dpiY);

// The face to ask GDI for: the design's own when it is installed, else its English name
// (the Japanese designs name their faces in Japanese, which not every system matches).
std::wstring FaceToUse(const std::string& face);

}  // namespace win32
