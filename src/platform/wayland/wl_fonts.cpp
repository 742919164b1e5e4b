#include "platform/wayland/wl_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "platform/font_names.h"

namespace wl {

Fonts::Fonts(double dpi) : dpi_(dpi) {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

Fonts::~Fonts() {
  for (auto& f : faces_) FT_Done_Face(f->face);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

Fonts::Face* Fonts::Open(const std::string& familyOrPattern, const tk::FontSpec& font) {
  if (library_ == nullptr) return nullptr;
  // "generic:lang=ja" is a pattern; anything else is a family name taken as it stands.
  const auto* text = reinterpret_cast<const FcChar8*>(familyOrPattern.c_str());
  FcPattern* want = nullptr;
  if (familyOrPattern.find(':') != std::string::npos) {
    want = FcNameParse(text);
  } else if ((want = FcPatternCreate()) != nullptr) {
    FcPatternAddString(want, FC_FAMILY, text);
  }
  if (want == nullptr) return nullptr;
  const double pixels = tk::FontPixels(font.sizePt, dpi_);
  FcPatternAddDouble(want, FC_PIXEL_SIZE, pixels);
  FcPatternAddInteger(want, FC_WEIGHT, FcWeightFromOpenType(font.weight));
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (match == nullptr) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* family = nullptr;
  Face* opened = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) == 0) {
      const auto px = static_cast<FT_UInt>(std::max(1.0, std::round(pixels)));
      if (FT_IS_SCALABLE(face)) {
        FT_Set_Pixel_Sizes(face, 0, px);
      } else if (face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
      }
      auto f = std::make_unique<Face>();
      f->face = face;
      f->ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
      f->descent = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        f->family = reinterpret_cast<const char*>(family);
      }
      opened = f.get();
      faces_.push_back(std::move(f));
    }
  }
  FcPatternDestroy(match);
  return opened;
}

const Fonts::Faces& Fonts::Get(const tk::FontSpec& font) {
  for (const auto& [spec, faces] : cache_) {
    if (spec == font) return faces;
  }
  const std::vector<std::string> candidates = tk::FontCandidates(font.name);
  Faces faces;
  for (std::size_t i = 0; i < candidates.size() && faces.main == nullptr; ++i) {
    const bool last = i + 1 == candidates.size();
    if (last || tk::FontconfigHasFamily(candidates[i])) faces.main = Open(candidates[i], font);
  }
  if (faces.main == nullptr) faces.main = Open("sans-serif", font);
  const bool serif = candidates.back().rfind("serif", 0) == 0;
  faces.fallback = Open(serif ? "serif:lang=ja" : "sans-serif:lang=ja", font);
  if (faces.fallback == nullptr) faces.fallback = faces.main;
  cache_.emplace_back(font, faces);
  return cache_.back().second;
}

const Glyph& Fonts::GlyphOf(const Faces& faces, char32_t c) {
  Face* face = faces.main;
  if (FT_Get_Char_Index(face->face, c) == 0 && faces.fallback != nullptr &&
      FT_Get_Char_Index(faces.fallback->face, c) != 0) {
    face = faces.fallback;
  }
  auto it = face->glyphs.find(c);
  if (it != face->glyphs.end()) return it->second;
  Glyph g;
  if (FT_Load_Char(face->face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g.width = static_cast<std::int32_t>(b.width);
    g.height = static_cast<std::int32_t>(b.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (std::int32_t y = 0; y < g.height; ++y) {
      const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
      for (std::int32_t x = 0; x < g.width; ++x) {
        std::uint8_t v = 0;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
          v = (row[x / 8] >> (7 - x % 8) & 1) != 0 ? 255 : 0;
        } else {
          v = row[x];
        }
        g.coverage[static_cast<std::size_t>(y * g.width + x)] = v;
      }
    }
  }
  return face->glyphs.emplace(c, std::move(g)).first->second;
}

float Fonts::Width(const tk::FontSpec& font, std::string_view utf8) {
  std::int32_t width = 0;
  Layout(font, utf8, [&](const Glyph& g, std::int32_t) { width += g.advance; });
  return static_cast<float>(width);
}

float Fonts::Height(const tk::FontSpec& font) {
  const Faces& faces = Get(font);
  return faces.main == nullptr ? 0 : static_cast<float>(faces.main->ascent + faces.main->descent);
}

std::int32_t Fonts::Ascent(const tk::FontSpec& font) {
  const Faces& faces = Get(font);
  return faces.main == nullptr ? 0 : faces.main->ascent;
}

std::string Fonts::Family(const tk::FontSpec& font) {
  const Faces& faces = Get(font);
  return faces.main == nullptr ? std::string() : faces.main->family;
}

}  // namespace wl
