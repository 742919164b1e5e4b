#include "platform/win32/fonts.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/win32/made.h"
#include "platform/win32/utf16.h"

namespace win32 {
namespace {

struct Alias {
  std::wstring_view design;
  std::wstring_view english;
};
constexpr Alias kAliases[] = {
    {L"ＭＳ Ｐゴシック", L"MS PGothic"},
    {L"ＭＳ ゴシック", L"MS Gothic"},
    {L"ＭＳ Ｐ明朝", L"MS PMincho"},
    {L"ＭＳ 明朝", L"MS Mincho"},
};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one match is enough
}

std::wstring FaceOf(HDC dc, HFONT font) {
  SelectObject(dc, font);
  wchar_t name[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, name);
  return name;
}

// Whether GDI has this face, by its own name or as a substitute for another: Wine does not
// enumerate a substitute under every system locale (none under code page 932), but a font
// made by its name still answers to that name, and a missing face answers to another.
bool Installed(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &query, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  if (!found && !face.empty()) {
    query.lfHeight = -12;
    HFONT made = CreateFontIndirectW(&query);
    if (made != nullptr) {
      const HGDIOBJ old = SelectObject(screen, made);
      found = _wcsicmp(FaceOf(screen, made).c_str(), face.c_str()) == 0;
      SelectObject(screen, old);
      DeleteObject(made);
    }
  }
  ReleaseDC(nullptr, screen);
  return found;
}

// Japanese UI faces, newest first: Windows of any language normally has one of them.
constexpr std::wstring_view kJapaneseFaces[] = {L"Yu Gothic UI", L"Meiryo UI",  L"MS UI Gothic",
                                                L"Meiryo",       L"MS PGothic", L"MS Gothic"};

// GetGlyphIndices' mark for a character the face has no glyph for.
constexpr WORD kNoGlyph = 0xFFFF;
// The size at which a face's advances are read: large enough that hinting does not move
// them by a measurable part of a pixel at the sizes text is drawn.
constexpr int kDesignEm = 2048;

// The first Japanese face installed; none: GDI's font mapper picks one for the Japanese
// character set.
std::wstring JapaneseFace() {
  static const std::wstring chosen = [] {
    for (std::wstring_view face : kJapaneseFaces) {
      if (Installed(std::wstring(face))) return std::wstring(face);
    }
    return std::wstring();
  }();
  return chosen;
}

HFONT MakeFont(int height, int weight, DWORD charset, const std::wstring& face) {
  return Made(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          face.c_str()));
}

}  // namespace

DWORD CharsetToAsk(int designCharset) {
  return designCharset == DEFAULT_CHARSET ? ANSI_CHARSET : static_cast<DWORD>(designCharset);
}

int FontHeight(float sizePt, int dpiY) {
  return -static_cast<int>(std::lround(double{sizePt} * dpiY / 72.0));
}

std::wstring FaceToUse(const std::string& face) {
  const std::wstring wide = Widen(face);
  if (Installed(wide)) return wide;
  for (const Alias& a : kAliases) {
    if (a.design == wide) return std::wstring(a.english);
  }
  return wide;  // GDI's font mapper picks the nearest match
}

FontCache::~FontCache() {
  for (auto& [key, faces] : fonts_) {
    for (HFONT f : {faces.main, faces.fallback, faces.fallbackDesign}) {
      if (f != nullptr) DeleteObject(f);
    }
  }
}

HFONT FontCache::Get(const tk::FontSpec& font) { return FacesOf(font).main; }

const FontCache::Faces& FontCache::FacesOf(const tk::FontSpec& font) {
  const Key key{font.name, font.sizePt, font.weight, font.charset};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const int height = FontHeight(font.sizePt, dpiY_);
  Faces faces;
  faces.em = -height;
  faces.main = MakeFont(height, font.weight, CharsetToAsk(font.charset), FaceToUse(font.name));
  // A face asked for in the Japanese character set draws Japanese itself.
  if (font.charset != SHIFTJIS_CHARSET) {
    faces.fallback = MakeFont(height, font.weight, SHIFTJIS_CHARSET, JapaneseFace());
    faces.fallbackDesign = MakeFont(-kDesignEm, font.weight, SHIFTJIS_CHARSET, JapaneseFace());
  }
  return fonts_[key] = faces;
}

std::vector<FontCache::Run> FontCache::Runs(HDC dc, const Faces& faces, std::wstring_view text) {
  std::vector<Run> runs;
  if (text.empty()) return runs;
  std::vector<WORD> glyphs(text.size());
  SelectObject(dc, faces.main);
  const bool known = faces.fallback != nullptr &&
                     GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(),
                                      GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  for (std::size_t i = 0; i < text.size();) {
    // A surrogate pair is one character.
    const std::size_t units =
        i + 1 < text.size() && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
    const HFONT face = known && glyphs[i] == kNoGlyph ? faces.fallback : faces.main;
    if (runs.empty() || runs.back().face != face) runs.push_back({face, i, 0, {}});
    Run& run = runs.back();
    run.count += units;
    if (face == faces.fallback) {
      // The Japanese face is set at its design advances, each rounded to a whole pixel, as
      // fontconfig sets it on X11: a rasteriser's hinting may widen a glyph at small sizes.
      SelectObject(dc, faces.fallbackDesign);
      SIZE design{};
      GetTextExtentPoint32W(dc, text.data() + i, static_cast<int>(units), &design);
      run.advances.push_back(
          static_cast<INT>(std::lround(static_cast<double>(design.cx) * faces.em / kDesignEm)));
      if (units == 2) run.advances.push_back(0);
    }
    i += units;
  }
  return runs;
}

int FontCache::Width(HDC dc, const tk::FontSpec& font, std::wstring_view text) {
  int width = 0;
  for (const Run& run : Runs(dc, FacesOf(font), text)) {
    if (!run.advances.empty()) {
      for (INT a : run.advances) width += a;
      continue;
    }
    SelectObject(dc, run.face);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data() + run.first, static_cast<int>(run.count), &size);
    width += size.cx;
  }
  return width;
}

void FontCache::Draw(HDC dc, const tk::FontSpec& font, int x, int y, std::wstring_view text,
                     const RECT& clip) {
  const Faces& faces = FacesOf(font);
  // Every run stands on the main face's baseline.
  SelectObject(dc, faces.main);
  TEXTMETRICW main{};
  GetTextMetricsW(dc, &main);
  const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  int pen = x;
  for (const Run& run : Runs(dc, faces, text)) {
    SelectObject(dc, run.face);
    const int n = static_cast<int>(run.count);
    ExtTextOutW(dc, pen, y + main.tmAscent, ETO_CLIPPED, &clip, text.data() + run.first,
                static_cast<UINT>(n), run.advances.empty() ? nullptr : run.advances.data());
    if (!run.advances.empty()) {
      for (INT a : run.advances) pen += a;
    } else {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.data() + run.first, n, &size);
      pen += size.cx;
    }
  }
  SetTextAlign(dc, align);
}

std::wstring FontCache::FaceName(HDC dc, const tk::FontSpec& font) {
  return FaceOf(dc, FacesOf(font).main);
}

std::wstring FontCache::FallbackFaceName(HDC dc, const tk::FontSpec& font) {
  const Faces& faces = FacesOf(font);
  return faces.fallback == nullptr ? std::wstring() : FaceOf(dc, faces.fallback);
}

}  // namespace win32
