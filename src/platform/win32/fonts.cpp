#include "platform/win32/fonts.h"

#include <cmath>
#include <string_view>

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

bool Installed(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &query, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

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
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT FontCache::Get(const tk::FontSpec& font) {
  const Key key{font.name, font.sizePt, font.weight, font.charset};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::wstring face = FaceToUse(font.name);
  HFONT made =
      CreateFontW(FontHeight(font.sizePt, dpiY_), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                  static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (made == nullptr) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = made;
  return made;
}

}  // namespace win32
