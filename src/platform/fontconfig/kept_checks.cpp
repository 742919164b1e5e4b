#include "platform/fontconfig/kept_checks.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/fontconfig/cache_file.h"

namespace tk::fc {
namespace {

// 64-bit FNV-1a: damage, not forgery, is what it has to catch.
std::uint64_t Fnv1a(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

// FreeType reading from a descriptor already checked to be a regular file.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                     unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 is success
  const ssize_t n =
      pread(static_cast<int>(stream->descriptor.value), buffer, count, static_cast<off_t>(offset));
  return n < 0 ? 0 : static_cast<unsigned long>(n);
}

// How a numeric property's values may lie.
struct Range {
  const char* object;
  double low, high;
  bool wholeOnly;  // an integer in the pattern, never a double
};

// Fontconfig's own bounds (fontconfig.h), and for the rest far beyond any desktop's.
constexpr Range kRanges[] = {
    {FC_INDEX, 0, INT_MAX, true},
    {FC_WEIGHT, FC_WEIGHT_THIN, FC_WEIGHT_EXTRABLACK, false},
    {FC_WIDTH, FC_WIDTH_ULTRACONDENSED, FC_WIDTH_ULTRAEXPANDED, false},
    {FC_SLANT, FC_SLANT_ROMAN, FC_SLANT_OBLIQUE, true},
    {FC_SPACING, FC_PROPORTIONAL, FC_CHARCELL, true},
    {FC_RGBA, FC_RGBA_UNKNOWN, FC_RGBA_NONE, true},
    {FC_HINT_STYLE, FC_HINT_NONE, FC_HINT_FULL, true},
    {FC_LCD_FILTER, FC_LCD_NONE, FC_LCD_LEGACY, true},
    {FC_DPI, 1, 10000, false},
    {FC_SCALE, 1.0 / 64, 64, false},
    {FC_SIZE, 1.0 / 64, 10000, false},
    {FC_PIXEL_SIZE, 1, 10000, false},
};

// A transformation that neither blows a glyph up nor flattens it away.
constexpr double kMatrixLimit = 8;
constexpr double kLeastDeterminant = 1.0 / 64;

bool InRange(double v, const Range& r) { return std::isfinite(v) && v >= r.low && v <= r.high; }

// Every value of the object within its range; false too for a value of another type.
bool ValuesInRange(const FcPattern* p, const Range& r, int& count) {
  count = 0;
  FcValue v{};
  for (int id = 0; FcPatternGet(p, r.object, id, &v) == FcResultMatch; ++id, ++count) {
    switch (v.type) {
      case FcTypeInteger:
        if (!InRange(v.u.i, r)) return false;
        break;
      case FcTypeDouble:
        if (r.wholeOnly || !InRange(v.u.d, r)) return false;
        break;
      case FcTypeRange: {
        double begin = 0, end = 0;
        if (r.wholeOnly || !FcRangeGetDouble(v.u.r, &begin, &end) || !InRange(begin, r) ||
            !InRange(end, r) || begin > end) {
          return false;
        }
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

bool MatricesSane(const FcPattern* p) {
  FcValue v{};
  for (int id = 0; FcPatternGet(p, FC_MATRIX, id, &v) == FcResultMatch; ++id) {
    if (v.type != FcTypeMatrix) return false;
    const FcMatrix& m = *v.u.m;
    for (const double e : {m.xx, m.xy, m.yx, m.yy}) {
      if (!std::isfinite(e) || std::fabs(e) > kMatrixLimit) return false;
    }
    if (std::fabs(m.xx * m.yy - m.xy * m.yx) < kLeastDeterminant) return false;
  }
  return true;
}

// The only value of a property, as a number; false where there is none or more than one.
bool OnlyNumber(const FcPattern* p, const char* object, double& out) {
  FcValue v{}, second{};
  if (FcPatternGet(p, object, 0, &v) != FcResultMatch ||
      FcPatternGet(p, object, 1, &second) == FcResultMatch) {
    return false;
  }
  if (v.type == FcTypeInteger) out = v.u.i;
  if (v.type == FcTypeDouble) out = v.u.d;
  return v.type == FcTypeInteger || v.type == FcTypeDouble;
}

}  // namespace

std::string AnswerCheck(std::string_view context, std::string_view request,
                        std::string_view lines) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::string_view part :
       {context, std::string_view("\n"), request, std::string_view("\n"), lines}) {
    h = Fnv1a(h, part);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kDigits[h & 15];
  return out;
}

FaceCounts::~FaceCounts() {
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool FaceCounts::Regular(const std::string& path) {
  const auto known = regular_.find(path);
  if (known != regular_.end()) return known->second;
  off_t size = 0;
  const int fd = OpenRegular(path, true, size);
  if (fd >= 0) close(fd);
  return regular_.emplace(path, fd >= 0).first->second;
}

long FaceCounts::Of(const std::string& path) {
  const auto known = counts_.find(path);
  if (known != counts_.end()) return known->second;
  if (!tried_) {
    tried_ = true;
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  long count = 0;
  off_t size = 0;
  const int fd = library_ == nullptr ? -1 : OpenRegular(path, true, size);
  if (fd >= 0) {
    FT_StreamRec stream{};
    stream.descriptor.value = fd;
    stream.size = static_cast<unsigned long>(size);
    stream.read = ReadAt;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    FT_Face face = nullptr;
    // A negative index only counts the faces.
    if (FT_Open_Face(library_, &args, -1, &face) == 0) {
      count = face->num_faces;
      FT_Done_Face(face);
    }
    close(fd);
  }
  counts_.emplace(path, count);
  return count;
}

bool PlausibleAnswer(const FcPattern* p, double pixels, FaceCounts& faces) {
  for (const Range& r : kRanges) {
    int count = 0;
    if (!ValuesInRange(p, r, count)) return false;
  }
  if (!MatricesSane(p)) return false;
  double index = 0, shown = 0;
  FcChar8* file = nullptr;
  if (!OnlyNumber(p, FC_INDEX, index) || !OnlyNumber(p, FC_PIXEL_SIZE, shown) ||
      FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) {
    return false;
  }
  // The face within a regular file. Every font file has a first face, so only a later one
  // asks FreeType for the count; a named instance of a variable face lies in the upper bits,
  // and FreeType refuses one the face lacks.
  const std::string path = reinterpret_cast<const char*>(file);
  const long face = static_cast<long>(index) & 0xFFFF;
  if (!faces.Regular(path) || (face > 0 && face >= faces.Of(path))) return false;
  // Requests are for whole pixels, which fontconfig hands on exactly.
  if (shown != pixels) return false;
  // Fontconfig gives the point size from the pixel size, resolution and scale.
  double points = 0, dpi = 0, scale = 0;
  if (OnlyNumber(p, FC_SIZE, points) && OnlyNumber(p, FC_DPI, dpi) &&
      OnlyNumber(p, FC_SCALE, scale) &&
      std::fabs(points * dpi * scale / 72 - shown) > 1e-6 * shown) {
    return false;
  }
  return true;
}

}  // namespace tk::fc
