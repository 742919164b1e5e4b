#include "platform/x11/x11_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace x11 {
namespace {

std::string FirstFamily(XftFont* f) {
  FcChar8* s = nullptr;
  if (f != nullptr && FcPatternGetString(f->pattern, FC_FAMILY, 0, &s) == FcResultMatch) {
    return reinterpret_cast<const char*>(s);
  }
  return {};
}

}  // namespace

Fonts::Fonts(Display* display, int screen, double dpi)
    : display_(display), screen_(screen), dpi_(dpi) {}

Fonts::~Fonts() {
  for (auto& [spec, faces] : cache_) {
    if (faces.fallback != nullptr && faces.fallback != faces.main) {
      XftFontClose(display_, faces.fallback);
    }
    if (faces.main != nullptr) XftFontClose(display_, faces.main);
  }
}

XftFont* Fonts::Open(const std::string& familyOrPattern, const tk::FontSpec& font) {
  // "generic:lang=ja" is a pattern; anything else is a family name taken as it stands
  // (a pattern would read a hyphen in a name as a size).
  const auto* text = reinterpret_cast<const FcChar8*>(familyOrPattern.c_str());
  FcPattern* want = nullptr;
  if (familyOrPattern.find(':') != std::string::npos) {
    want = FcNameParse(text);
  } else if ((want = FcPatternCreate()) != nullptr) {
    FcPatternAddString(want, FC_FAMILY, text);
  }
  if (want == nullptr) return nullptr;
  FcPatternAddDouble(want, FC_PIXEL_SIZE, FontPixels(font.sizePt, dpi_));
  FcPatternAddInteger(want, FC_WEIGHT, FcWeightFromOpenType(font.weight));
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  FcResult result = FcResultNoMatch;
  FcPattern* match = XftFontMatch(display_, screen_, want, &result);
  FcPatternDestroy(want);
  if (match == nullptr) return nullptr;
  XftFont* f = XftFontOpenPattern(display_, match);  // takes the pattern on success
  if (f == nullptr) FcPatternDestroy(match);
  return f;
}

const Fonts::Faces& Fonts::Get(const tk::FontSpec& font) {
  for (const auto& [spec, faces] : cache_) {
    if (spec == font) return faces;
  }
  const std::vector<std::string> candidates = FontCandidates(font.name);
  Faces faces;
  for (std::size_t i = 0; i < candidates.size() && faces.main == nullptr; ++i) {
    const bool last = i + 1 == candidates.size();
    // A family name counts only where it is really installed; the last entry is a generic
    // pattern that fontconfig always answers.
    if (last || tk::FontconfigHasFamily(candidates[i])) faces.main = Open(candidates[i], font);
  }
  if (faces.main == nullptr) faces.main = Open("sans-serif", font);
  faces.family = FirstFamily(faces.main);
  const bool serif = candidates.back().rfind("serif", 0) == 0;
  faces.fallback = Open(serif ? "serif:lang=ja" : "sans-serif:lang=ja", font);
  if (faces.fallback == nullptr) faces.fallback = faces.main;
  cache_.emplace_back(font, faces);
  return cache_.back().second;
}

template <class Run>
void Fonts::ForEachRun(const Faces& faces, std::string_view utf8, Run run) {
  std::vector<FcChar32> chars;
  XftFont* current = nullptr;
  auto flush = [&] {
    if (!chars.empty() && current != nullptr) run(current, chars.data(), chars.size());
    chars.clear();
  };
  const auto* p = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 c = 0;
    int used = FcUtf8ToUcs4(p, &c, left);
    if (used <= 0) c = 0xFFFD, used = 1;  // a broken byte stands for one replacement mark
    p += used;
    left -= used;
    XftFont* face = faces.main;
    if (faces.fallback != nullptr && !XftCharExists(display_, faces.main, c) &&
        XftCharExists(display_, faces.fallback, c)) {
      face = faces.fallback;
    }
    if (face != current) flush(), current = face;
    chars.push_back(c);
  }
  flush();
}

float Fonts::Width(const tk::FontSpec& font, std::string_view utf8) {
  const Faces& faces = Get(font);
  if (faces.main == nullptr) return 0;
  int width = 0;
  ForEachRun(faces, utf8, [&](XftFont* f, const FcChar32* s, std::size_t n) {
    XGlyphInfo info{};
    XftTextExtents32(display_, f, s, static_cast<int>(n), &info);
    width += info.xOff;
  });
  return static_cast<float>(width);
}

float Fonts::Height(const tk::FontSpec& font) {
  const Faces& faces = Get(font);
  return faces.main == nullptr ? 0 : static_cast<float>(faces.main->ascent + faces.main->descent);
}

void Fonts::Draw(XftDraw* draw, const XftColor& color, const tk::FontSpec& font, int x, int top,
                 std::string_view utf8) {
  const Faces& faces = Get(font);
  if (faces.main == nullptr) return;
  const int baseline = top + faces.main->ascent;
  int pen = x;
  ForEachRun(faces, utf8, [&](XftFont* f, const FcChar32* s, std::size_t n) {
    XftDrawString32(draw, &color, f, pen, baseline, s, static_cast<int>(n));
    XGlyphInfo info{};
    XftTextExtents32(display_, f, s, static_cast<int>(n), &info);
    pen += info.xOff;
  });
}

std::string Fonts::Family(const tk::FontSpec& font) { return Get(font).family; }
std::string Fonts::FallbackFamily(const tk::FontSpec& font) {
  return FirstFamily(Get(font).fallback);
}

}  // namespace x11
