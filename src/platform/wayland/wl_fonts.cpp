/*
 * Turns a font request into a main face and a fallback face, and characters into coverage bitmaps
 * that are rendered once and then kept. Get is the way in for measuring and layout: it looks in
 * cache_, then among the answers kept by earlier runs, and only then asks fontconfig. The Face
 * objects in faces_ live as long as Fonts, and cache_ points into them; only the FreeType handle
 * inside comes and goes, closed by Release and reopened by Ensure. Metrics and glyphs are copied
 * out of the handle, so text already seen needs no open face.
 */
#include "platform/wayland/wl_fonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/fontconfig/font_names.h"
#include "platform/fontconfig/pattern_text.h"

namespace wl {
namespace {

// What fontconfig adds to every request here, as text, for the key of the kept answers.
std::string Context() {
  // Bump the first number when Get or Match decide differently.
  std::string text = "wayland choices 1 defaults\n";
  // An empty pattern, so that after the substitution it holds nothing but the defaults themselves.
  FcPattern* defaults = FcPatternCreate();
  FcDefaultSubstitute(defaults);
  if (!tk::fc::WritePattern(defaults, text)) text += "unwritable\n";
  FcPatternDestroy(defaults);
  return text;
}

}  // namespace

Fonts::Fonts(double dpi) : dpi_(dpi), choices_("wayland", Context()) {
  // Without the library Load and Open give nothing, so each font measures zero and draws no
  // glyphs.
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

Fonts::~Fonts() {
  // The faces go first: FT_Done_FreeType frees those still open, and closing them afterwards would
  // touch freed memory.
  Release();
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

void Fonts::Release() {
  // Called every tick: a glance, where no face was opened since the last time.
  if (!someOpen_) return;
  someOpen_ = false;
  // Only the handles are closed. The Face objects stay where they are, with their glyphs and
  // metrics, so pointers held in cache_ remain good.
  for (auto& f : faces_) {
    if (f->face != nullptr) FT_Done_Face(f->face);
    f->face = nullptr;
  }
}

int Fonts::OpenFaces() const {
  int n = 0;
  for (const auto& f : faces_) n += f->face != nullptr;
  return n;
}

FT_Face Fonts::Load(const std::string& file, int index, double pixels) {
  FT_Face face = nullptr;
  if (library_ == nullptr || FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
  someOpen_ = true;
  // Whole pixels and never 0: 12.5 becomes 13, and 0.3 becomes 1.
  const auto px = static_cast<FT_UInt>(std::max(1.0, std::round(pixels)));
  if (FT_IS_SCALABLE(face)) {
    FT_Set_Pixel_Sizes(face, 0, px);
  } else if (face->num_fixed_sizes > 0) {
    // A bitmap-only face cannot be scaled, so its first size is taken whatever was asked for.
    FT_Select_Size(face, 0);
  }
  return face;
}

// Opens at the file, index and size recorded by Open, so glyphs rendered after a Release match
// those from before it.
bool Fonts::Ensure(Face& f) {
  if (f.face == nullptr) f.face = Load(f.file, f.index, f.pixels);
  return f.face != nullptr;
}

// Copies what it needs out of `match`, which stays the caller's to destroy. With `now` false the
// file is only checked for being readable, and ascent and descent stay 0; Height and Ascent read
// them from the main face alone.
Fonts::Face* Fonts::Open(const FcPattern* match, double pixels, bool now) {
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* family = nullptr;
  if (library_ == nullptr || match == nullptr ||
      FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    return nullptr;
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  const char* path = reinterpret_cast<const char*>(file);
  FT_Face face = nullptr;
  if (now) {
    face = Load(path, index, pixels);
    if (face == nullptr) return nullptr;
  } else if (access(path, R_OK) != 0) {
    return nullptr;
  }
  auto f = std::make_unique<Face>();
  f->face = face;
  f->file = path;
  f->index = index;
  f->pixels = pixels;
  if (face != nullptr) {
    // FreeType counts in 64ths of a pixel; adding 63 rounds up, so no line is too short. An
    // ascender of 833 gives 896 >> 6 = 14. The descender is negative below the baseline, hence the
    // sign: -200 gives 4.
    f->ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
    f->descent = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
  }
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
    f->family = reinterpret_cast<const char*>(family);
  }
  // Held by pointer, so a Face keeps its address when the vector grows.
  faces_.push_back(std::move(f));
  return faces_.back().get();
}

bool Fonts::FromKept(const std::string& request, double pixels, Faces& faces) {
  std::vector<FcPattern*> kept = choices_.Find(request);
  // Two patterns, main and fallback, as Get keeps them. A null second one means that the main face
  // serves as its own fallback.
  bool ok = kept.size() == 2 && kept[0] != nullptr;
  if (ok) {
    faces.main = Open(kept[0], pixels, true);
    faces.fallback = kept[1] != nullptr ? Open(kept[1], pixels, false) : faces.main;
    // A kept face that fails to open is asked of fontconfig again.
    ok = faces.main != nullptr && faces.fallback != nullptr;
  }
  for (FcPattern* p : kept) {
    if (p != nullptr) FcPatternDestroy(p);
  }
  if (!ok && !kept.empty()) choices_.Forget();
  return ok;
}

// The reference points into a vector that grows with each new font, so it must not be held across
// a Get for another one. A font that found no face is remembered as well, and not looked up again.
Fonts::Faces& Fonts::Get(const tk::FontSpec& font) {
  for (auto& [spec, faces] : cache_) {
    if (spec == font) return faces;
  }
  const double pixels = tk::FontPixels(font.sizePt, dpi_);
  const std::string request = tk::fc::Request(font.name, pixels, font.weight);
  Faces faces;
  if (!FromKept(request, pixels, faces)) {
    ++resolved_;
    faces = {};
    // Leaves the match in `chosen` for the caller to destroy, freeing the one there before; a
    // match whose face does not open is freed here and leaves null.
    auto choose = [&](const std::string& familyOrPattern, FcPattern*& chosen, bool now) -> Face* {
      FcPattern* want = tk::FontRequest(familyOrPattern, pixels);
      if (want == nullptr) return nullptr;
      FcPatternAddInteger(want, FC_WEIGHT, FcWeightFromOpenType(font.weight));
      FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
      FcConfigSubstitute(nullptr, want, FcMatchPattern);
      FcDefaultSubstitute(want);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(nullptr, want, &result);
      FcPatternDestroy(want);
      Face* face = Open(match, pixels, now);
      if (face == nullptr && match != nullptr) FcPatternDestroy(match), match = nullptr;
      if (chosen != nullptr) FcPatternDestroy(chosen);
      chosen = match;
      return face;
    };
    FcPattern* mainMatch = nullptr;
    FcPattern* fallbackMatch = nullptr;
    const std::vector<std::string> candidates = tk::FontCandidates(font.name);
    for (std::size_t i = 0; i < candidates.size() && faces.main == nullptr; ++i) {
      const bool last = i + 1 == candidates.size();
      // Fontconfig answers an unknown family with some other font, so a candidate is asked for
      // only if it is installed. The last one is tried regardless.
      if (last || tk::FontconfigHasFamily(candidates[i])) {
        faces.main = choose(candidates[i], mainMatch, true);
      }
    }
    if (faces.main == nullptr) faces.main = choose("sans-serif", mainMatch, true);
    faces.fallback = choose(tk::JapaneseFacePattern(candidates), fallbackMatch, false);
    // Comes before the main face steps in for a missing fallback, so that the gap itself is kept
    // as null and FromKept can read it back.
    if (faces.main != nullptr) choices_.Keep(request, {mainMatch, fallbackMatch});
    if (faces.fallback == nullptr) faces.fallback = faces.main;
    for (FcPattern* p : {mainMatch, fallbackMatch}) {
      if (p != nullptr) FcPatternDestroy(p);
    }
  }
  cache_.emplace_back(font, faces);
  return cache_.back().second;
}

// The fallback is used only if the main face lacks the character and the fallback has it. If
// neither has it, the main face draws its own sign for a missing glyph.
const Glyph& Fonts::GlyphOf(Faces& faces, char32_t c) {
  if (auto known = faces.chosen.find(c); known != faces.chosen.end()) return *known->second;
  Face* face = faces.main;
  const bool mainOpen = Ensure(*face);
  if ((!mainOpen || FT_Get_Char_Index(face->face, c) == 0) && faces.fallback != nullptr &&
      Ensure(*faces.fallback) && FT_Get_Char_Index(faces.fallback->face, c) != 0) {
    face = faces.fallback;
  }
  auto it = face->glyphs.find(c);
  if (it != face->glyphs.end()) return *(faces.chosen[c] = &it->second);
  Glyph g;
  // A face whose file went away since it was chosen renders nothing: an empty glyph.
  if (face->face != nullptr &&
      FT_Load_Char(face->face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g.width = static_cast<std::int32_t>(b.width);
    g.height = static_cast<std::int32_t>(b.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Rounds to the nearest pixel: 480 (7.5 pixels) gives 8, 474 gives 7.
    g.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (std::int32_t y = 0; y < g.height; ++y) {
      // Steps by the pitch, not the width, as rows may be padded.
      const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
      for (std::int32_t x = 0; x < g.width; ++x) {
        std::uint8_t v = 0;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
          // One bit per pixel, the highest bit leftmost: x = 10 reads bit 5 of byte 1.
          v = (row[x / 8] >> (7 - x % 8) & 1) != 0 ? 255 : 0;
        } else {
          v = row[x];
        }
        g.coverage[static_cast<std::size_t>(y * g.width + x)] = v;
      }
    }
  }
  // Map entries do not move when others are added, so `chosen` can point at this one.
  const Glyph& kept = face->glyphs.emplace(c, std::move(g)).first->second;
  faces.chosen[c] = &kept;
  return kept;
}

// Adds up the advances from the same Layout that gives the pen positions, so measured and laid-out
// text agree.
float Fonts::Width(const tk::FontSpec& font, std::string_view utf8) {
  std::int32_t width = 0;
  Layout(font, utf8, [&](const Glyph& g, std::int32_t) { width += g.advance; });
  return static_cast<float>(width);
}

float Fonts::Height(const tk::FontSpec& font) {
  Faces& faces = Get(font);
  return faces.main == nullptr ? 0 : static_cast<float>(faces.main->ascent + faces.main->descent);
}

std::int32_t Fonts::Ascent(const tk::FontSpec& font) {
  Faces& faces = Get(font);
  return faces.main == nullptr ? 0 : faces.main->ascent;
}

std::string Fonts::Family(const tk::FontSpec& font) {
  Faces& faces = Get(font);
  return faces.main == nullptr ? std::string() : faces.main->family;
}

}  // namespace wl
