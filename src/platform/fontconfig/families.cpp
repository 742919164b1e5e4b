/*
 * Uses Fontconfig to look up installed families, decode UTF-8 and build font requests. The
 * functions share no state of their own, and lookups use Fontconfig's current configuration.
 */
#include <fontconfig/fontconfig.h>

#include "platform/fontconfig/font_names.h"

namespace tk {

bool FontconfigHasFamily(const std::string& family) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  // Listing returns only fonts that match the pattern, whereas FcFontMatch would substitute
  // another family for a missing one.
  FcFontSet* set = FcFontList(nullptr, p, os);
  const bool found = set != nullptr && set->nfont > 0;
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return found;
}

std::u32string FontconfigDecodeUtf8(std::string_view utf8) {
  std::u32string out;
  const auto* p = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 c = 0;
    int used = FcUtf8ToUcs4(p, &c, left);
    // Advancing by one byte after an error also guarantees that the loop ends.
    if (used <= 0) c = 0xFFFD, used = 1;  // a broken byte stands for one replacement mark
    p += used;
    left -= used;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

// The caller owns the returned pattern and must handle null. A candidate with a colon is parsed as
// a Fontconfig pattern; any other is added as a literal family name, so a hyphen in it is not read
// as introducing a size.
FcPattern* FontRequest(const std::string& candidate, double pixels) {
  const auto* text = reinterpret_cast<const FcChar8*>(candidate.c_str());
  FcPattern* want = nullptr;
  if (candidate.find(':') != std::string::npos) {
    want = FcNameParse(text);
  } else if ((want = FcPatternCreate()) != nullptr) {
    FcPatternAddString(want, FC_FAMILY, text);
  }
  if (want != nullptr) FcPatternAddDouble(want, FC_PIXEL_SIZE, pixels);
  return want;
}

}  // namespace tk
