#include "platform/x11/x11_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/every_tick.h"
#include "platform/fontconfig/pattern_text.h"

namespace x11 {
namespace {

std::string FirstFamily(const FcPattern* p) {
  FcChar8* s = nullptr;
  if (p != nullptr && FcPatternGetString(p, FC_FAMILY, 0, &s) == FcResultMatch) {
    return reinterpret_cast<const char*>(s);
  }
  return {};
}

// Light hinting is FreeType's auto-hinter, which reads every character of a face's map
// and glyphs from all over its file before it hints the first one: for a Japanese face
// some 1.6 MB of the file brought into memory. A face with hints of its own is hinted by
// them instead, which looks the same at these sizes (docs/bench.md shows both).
void HintByTheFontsOwnHints(FcPattern* match) {
  int style = FC_HINT_FULL;
  FcBool hinting = FcTrue, ownHints = FcFalse, autohint = FcFalse;
  FcPatternGetInteger(match, FC_HINT_STYLE, 0, &style);
  FcPatternGetBool(match, FC_HINTING, 0, &hinting);
  FcPatternGetBool(match, FC_FONT_HAS_HINT, 0, &ownHints);
  FcPatternGetBool(match, FC_AUTOHINT, 0, &autohint);
  if (style != FC_HINT_SLIGHT || !hinting || !ownHints || autohint) return;
  FcPatternDel(match, FC_HINT_STYLE);
  FcPatternAddInteger(match, FC_HINT_STYLE, FC_HINT_FULL);
}

// A closed face goes at once instead of waiting in Xft's cache of unused fonts; the other
// defaults stay as the desktop's resources set them. Returns them as they reach a match,
// as text, for the key of the kept answers.
std::string SetDefaults(Display* display, int screen) {
  FcPattern* defaults = FcPatternCreate();
  XftDefaultSubstitute(display, screen, defaults);
  FcPatternDel(defaults, XFT_MAX_UNREF_FONTS);
  FcPatternAddInteger(defaults, XFT_MAX_UNREF_FONTS, 0);
  XftDefaultSet(display, defaults);  // takes the pattern
  // Bump the first number when Choose or Match decide differently.
  std::string text = "x11 choices 1 Xft " + std::to_string(XftGetVersion()) + " defaults\n";
  FcPattern* reaching = FcPatternCreate();
  XftDefaultSubstitute(display, screen, reaching);
  if (!tk::fc::WritePattern(reaching, text)) text += "unwritable\n";
  FcPatternDestroy(reaching);
  return text;
}

}  // namespace

Fonts::Fonts(Display* display, int screen, double dpi)
    : display_(display),
      screen_(screen),
      dpi_(dpi),
      choices_("x11", SetDefaults(display, screen)) {}

Fonts::~Fonts() {
  Release();
  for (auto& [spec, faces] : cache_) {
    for (Face* f : {&faces.main, &faces.fallback}) {
      if (f->match != nullptr) FcPatternDestroy(f->match);
    }
  }
}

SANPO_EVERY_TICK void Fonts::Release() {
  for (auto& [spec, faces] : cache_) {
    for (Face* f : {&faces.main, &faces.fallback}) {
      if (f->open != nullptr) XftFontClose(display_, f->open);
      f->open = nullptr;
    }
  }
}

int Fonts::OpenFaces() const {
  int n = 0;
  for (const auto& [spec, faces] : cache_)
    n += (faces.main.open != nullptr) + (faces.fallback.open != nullptr);
  return n;
}

Fonts::Face Fonts::Match(const std::string& familyOrPattern, const tk::FontSpec& font) {
  FcPattern* want = tk::FontRequest(familyOrPattern, tk::FontPixels(font.sizePt, dpi_));
  if (want == nullptr) return {};
  FcPatternAddInteger(want, FC_WEIGHT, FcWeightFromOpenType(font.weight));
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  FcResult result = FcResultNoMatch;
  Face face;
  face.match = XftFontMatch(display_, screen_, want, &result);
  FcPatternDestroy(want);
  if (face.match == nullptr) return {};
  HintByTheFontsOwnHints(face.match);
  if (FcPatternGetCharSet(face.match, FC_CHARSET, 0, &face.chars) != FcResultMatch) {
    face.chars = nullptr;
  }
  // A face that cannot be opened is no face at all.
  if (Opened(face) == nullptr) {
    FcPatternDestroy(face.match);
    return {};
  }
  return face;
}

XftFont* Fonts::Opened(Face& face) {
  if (face.open == nullptr && face.match != nullptr) {
    FcPattern* copy = FcPatternDuplicate(face.match);
    face.open = XftFontOpenPattern(display_, copy);  // takes the copy on success
    if (face.open == nullptr) FcPatternDestroy(copy);
    // A kept answer that fails to open is asked of fontconfig again.
    if (face.open == nullptr && face.kept) keptFaceFailed_ = true;
  }
  return face.open;
}

std::string Fonts::Request(const tk::FontSpec& font) const {
  return tk::fc::Request(font.name, FontPixels(font.sizePt, dpi_), font.weight);
}

Fonts::Faces& Fonts::Get(const tk::FontSpec& font) {
  for (auto& [spec, faces] : cache_) {
    if (spec == font) return faces;
  }
  const std::string request = Request(font);
  Faces faces;
  if (!FromKept(request, faces)) {
    faces = Choose(font);
    ++resolved_;
    if (faces.main.match != nullptr) {
      choices_.Keep(request, {faces.main.match, faces.fallback.match});
    }
  }
  faces.family = FirstFamily(faces.main.match);
  cache_.emplace_back(font, faces);
  return cache_.back().second;
}

bool Fonts::FromKept(const std::string& request, Faces& faces) {
  std::vector<FcPattern*> kept = choices_.Find(request);
  auto drop = [&] {
    for (FcPattern* p : kept) {
      if (p != nullptr) FcPatternDestroy(p);
    }
    if (!kept.empty()) choices_.Forget();
    return false;
  };
  if (kept.size() != 2 || kept[0] == nullptr) return drop();
  for (std::size_t i = 0; i < 2; ++i) {
    Face& f = i == 0 ? faces.main : faces.fallback;
    f.match = kept[i];
    f.kept = f.match != nullptr;
    if (f.match != nullptr &&
        FcPatternGetCharSet(f.match, FC_CHARSET, 0, &f.chars) != FcResultMatch) {
      f.chars = nullptr;
    }
  }
  // The main face is opened as a chosen one is; the Japanese one when a character needs it.
  if (Opened(faces.main) == nullptr) {
    keptFaceFailed_ = false;
    faces = Faces{};
    return drop();
  }
  return true;
}

void Fonts::ChooseAgain(const tk::FontSpec& font) {
  keptFaceFailed_ = false;
  choices_.Forget();
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first != font) continue;
    for (Face* f : {&it->second.main, &it->second.fallback}) {
      if (f->open != nullptr) XftFontClose(display_, f->open);
      if (f->match != nullptr) FcPatternDestroy(f->match);
    }
    cache_.erase(it);
    return;
  }
}

Fonts::Faces Fonts::Choose(const tk::FontSpec& font) {
  const std::vector<std::string> candidates = FontCandidates(font.name);
  Faces faces;
  for (std::size_t i = 0; i < candidates.size() && faces.main.match == nullptr; ++i) {
    const bool last = i + 1 == candidates.size();
    // A family name counts only where it is really installed; the last entry is a generic
    // pattern that fontconfig always answers.
    if (last || tk::FontconfigHasFamily(candidates[i])) faces.main = Match(candidates[i], font);
  }
  if (faces.main.match == nullptr) faces.main = Match("sans-serif", font);
  faces.fallback = Match(tk::JapaneseFacePattern(candidates), font);
  // Opened when a character needs it.
  if (faces.fallback.open != nullptr) XftFontClose(display_, faces.fallback.open);
  faces.fallback.open = nullptr;
  return faces;
}

template <class Run>
void Fonts::ForEachRun(Faces& faces, std::string_view utf8, Run run) {
  std::vector<FcChar32> chars;
  Face* current = nullptr;
  auto flush = [&] {
    if (!chars.empty() && current != nullptr) {
      if (XftFont* f = Opened(*current)) run(f, chars.data(), chars.size());
    }
    chars.clear();
  };
  auto has = [](const Face& f, FcChar32 c) {
    return f.chars != nullptr && FcCharSetHasChar(f.chars, c);
  };
  for (const char32_t ch : tk::FontconfigDecodeUtf8(utf8)) {
    const auto c = static_cast<FcChar32>(ch);
    Face* face = &faces.main;
    if (faces.fallback.match != nullptr && !has(faces.main, c) && has(faces.fallback, c)) {
      face = &faces.fallback;
    }
    if (face != current) flush(), current = face;
    chars.push_back(c);
  }
  flush();
}

float Fonts::Width(const tk::FontSpec& font, std::string_view utf8) {
  auto measure = [&] {
    Faces& faces = Get(font);
    int width = 0;
    if (faces.main.match == nullptr) return width;
    ForEachRun(faces, utf8, [&](XftFont* f, const FcChar32* s, std::size_t n) {
      XGlyphInfo info{};
      XftTextExtents32(display_, f, s, static_cast<int>(n), &info);
      width += info.xOff;
    });
    return width;
  };
  int width = measure();
  if (keptFaceFailed_) ChooseAgain(font), width = measure();
  return static_cast<float>(width);
}

float Fonts::Height(const tk::FontSpec& font) {
  Faces& faces = Get(font);
  XftFont* main = Opened(faces.main);
  return main == nullptr ? 0 : static_cast<float>(main->ascent + main->descent);
}

void Fonts::Draw(XftDraw* draw, const XftColor& color, const tk::FontSpec& font, int x, int top,
                 std::string_view utf8) {
  Faces& faces = Get(font);
  XftFont* main = Opened(faces.main);
  if (main == nullptr) return;
  const int baseline = top + main->ascent;
  int pen = x;
  ForEachRun(faces, utf8, [&](XftFont* f, const FcChar32* s, std::size_t n) {
    XftDrawString32(draw, &color, f, pen, baseline, s, static_cast<int>(n));
    XGlyphInfo info{};
    XftTextExtents32(display_, f, s, static_cast<int>(n), &info);
    pen += info.xOff;
  });
}

std::string Fonts::Family(const tk::FontSpec& font) { return Get(font).family; }
std::string Fonts::Choice(const tk::FontSpec& font) {
  std::string text;
  for (const Face* f : {&Get(font).main, &Get(font).fallback}) {
    if (f->match == nullptr || !tk::fc::WritePattern(f->match, text)) text += "noface\n";
  }
  return text;
}
std::string Fonts::FallbackFamily(const tk::FontSpec& font) {
  return FirstFamily(Get(font).fallback.match);
}

}  // namespace x11
