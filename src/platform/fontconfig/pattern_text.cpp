/*
 * Turns a fontconfig pattern into lines of text and rebuilds a pattern with the same values from
 * them. WritePattern walks the properties and has WriteValue format each value as a "v" line: the
 * encoded property name, a one-letter type, then the value's fields. ReadPattern goes the other
 * way, drawing lines from one Lines cursor that ReadValue and ReadCharSet also move on, so lines
 * must be read in the order they were written. The first malformed line ends the read and the
 * half-built pattern is destroyed.
 */
#include "platform/fontconfig/pattern_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace tk::fc {
namespace {

// Bounds that no real pattern comes near; a larger count is a damaged file.
constexpr std::size_t kMaxValues = 4096;
constexpr std::uint32_t kLastChar = 0x10FFFF;

// 64 bits need at most 16 digits, so the buffer cannot run out and the result needs no check.
std::string Hex(std::uint64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  return {buf, r.ptr};
}

// Copying the bits instead of printing a decimal loses nothing, negative zero and NaN included:
// 1.0 becomes 3ff0000000000000.
std::string Bits(double d) {
  std::uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return Hex(u);
}

// True only when the whole field is a number that fits `Int`. from_chars alone would take "12x" as
// 12; comparing its end pointer with the field's end refuses that.
template <class Int>
bool Number(std::string_view s, Int& out, int base = 10) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Infinities and NaN come through as well, so a caller that needs a range must check it.
bool Double(std::string_view s, double& out) {
  std::uint64_t u = 0;
  if (!Number(s, u, 16)) return false;
  std::memcpy(&out, &u, sizeof out);
  return true;
}

// The leaves are gathered apart from the line because their count must stand before them but is
// known only after the walk. A set holding just U+0041 adds 1 to the line and gives "leaf 0 0 0 2
// 0 0 0 0 0": base 0, with bit 1 set in word 2.
void WriteCharSet(const FcCharSet* cs, std::string& line, std::string& leaves) {
  FcChar32 map[FC_CHARSET_MAP_SIZE];
  FcChar32 next = 0;
  std::size_t count = 0;
  for (FcChar32 base = FcCharSetFirstPage(cs, map, &next); base != FC_CHARSET_DONE;
       base = FcCharSetNextPage(cs, map, &next)) {
    leaves += "leaf " + Hex(base);
    for (FcChar32 word : map) leaves += ' ' + Hex(word);
    leaves += '\n';
    ++count;
  }
  line += std::to_string(count);
}

FcCharSet* ReadCharSet(Lines& lines, std::string_view countText) {
  std::size_t count = 0;
  // A leaf covers 256 characters, so 0x110000 / 256 = 4352 leaves span all of Unicode; a larger
  // count is refused before anything is created.
  if (!Number(countText, count) || count > (kLastChar + 1) / 256) return nullptr;
  FcCharSet* cs = FcCharSetCreate();
  for (std::size_t i = 0; cs != nullptr && i < count; ++i) {
    const auto& f = lines.Next();
    FcChar32 base = 0;
    bool ok = f.size() == 2 + FC_CHARSET_MAP_SIZE && f[0] == "leaf" && Number(f[1], base, 16) &&
              base % 256 == 0 && base <= kLastChar;
    for (int w = 0; ok && w < FC_CHARSET_MAP_SIZE; ++w) {
      FcChar32 word = 0;
      ok = Number(f[static_cast<std::size_t>(2 + w)], word, 16);
      // Each pass takes the lowest set bit and then clears it, and the loop stops at zero, for
      // which __builtin_ctz is undefined. With base 0, w = 2 and word 2, the bit is 1 and the
      // character 0 + 64 + 1 = 0x41.
      for (FcChar32 bits = word; ok && bits != 0; bits &= bits - 1) {
        const auto bit = static_cast<FcChar32>(__builtin_ctz(bits));
        ok = FcCharSetAddChar(cs, base + static_cast<FcChar32>(w) * 32 + bit) != 0;
      }
    }
    // The null pointer both ends the outer loop and tells the caller of the failure.
    if (!ok) FcCharSetDestroy(cs), cs = nullptr;
  }
  return cs;
}

// One value as the rest of its line (and, for a character set, the leaf lines after it).
bool WriteValue(const FcValue& v, std::string& line, std::string& after) {
  switch (v.type) {
    case FcTypeInteger:
      line += "i " + std::to_string(v.u.i);
      return true;
    case FcTypeDouble:
      line += "d " + Bits(v.u.d);
      return true;
    case FcTypeString:
      line += "s " + Encode(reinterpret_cast<const char*>(v.u.s));
      return true;
    case FcTypeBool:
      line += "b " + std::to_string(v.u.b);
      return true;
    case FcTypeMatrix:
      line += "m " + Bits(v.u.m->xx) + ' ' + Bits(v.u.m->xy) + ' ' + Bits(v.u.m->yx) + ' ' +
              Bits(v.u.m->yy);
      return true;
    case FcTypeRange: {
      double begin = 0, end = 0;
      FcRangeGetDouble(v.u.r, &begin, &end);
      line += "r " + Bits(begin) + ' ' + Bits(end);
      return true;
    }
    case FcTypeCharSet:
      line += "c ";
      WriteCharSet(v.u.c, line, after);
      return true;
    case FcTypeLangSet: {
      line += 'l';
      // The caller owns the set that FcLangSetGetLangs returns, so it is destroyed below. A set
      // without languages leaves a bare "l", which ReadValue accepts as a line of three fields.
      FcStrSet* langs = FcLangSetGetLangs(v.u.l);
      FcStrList* list = langs != nullptr ? FcStrListCreate(langs) : nullptr;
      for (FcChar8* s = nullptr; list != nullptr && (s = FcStrListNext(list)) != nullptr;) {
        line += ' ' + Encode(reinterpret_cast<const char*>(s));
      }
      if (list != nullptr) FcStrListDone(list);
      if (langs != nullptr) FcStrSetDestroy(langs);
      return langs != nullptr;
    }
    default:
      return false;  // a FreeType face, nothing, or a type of a later fontconfig
  }
}

// Adds one value line's value to `p`.
bool ReadValue(Lines& lines, const std::vector<std::string_view>& f, FcPattern* p) {
  // The decoded name is a copy of its own, so `name` stays valid when ReadCharSet moves the cursor
  // on and the fields in `f` are replaced.
  std::string object;
  if (f.size() < 3 || f[0] != "v" || f[2].size() != 1 || !Decode(f[1], object) || object.empty()) {
    return false;
  }
  const char* name = object.c_str();
  const auto arg = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
  switch (f[2][0]) {
    case 'i': {
      int i = 0;
      return f.size() == 4 && Number(f[3], i) && FcPatternAddInteger(p, name, i);
    }
    case 'd': {
      double d = 0;
      return f.size() == 4 && Double(f[3], d) && FcPatternAddDouble(p, name, d);
    }
    case 's': {
      std::string s;
      return f.size() == 4 && Decode(f[3], s) &&
             FcPatternAddString(p, name, reinterpret_cast<const FcChar8*>(s.c_str()));
    }
    case 'b': {
      int b = 0;
      return f.size() == 4 && Number(f[3], b) && b >= FcFalse && b <= FcDontCare &&
             FcPatternAddBool(p, name, b);
    }
    case 'm': {
      FcMatrix m{};
      return f.size() == 7 && Double(f[3], m.xx) && Double(f[4], m.xy) && Double(f[5], m.yx) &&
             Double(f[6], m.yy) && FcPatternAddMatrix(p, name, &m);
    }
    case 'r': {
      double begin = 0, end = 0;
      if (f.size() != 5 || !Double(f[3], begin) || !Double(f[4], end)) return false;
      // Adding to a pattern stores a copy of the value, so the range made here is destroyed
      // whether or not the add succeeds. The character set and language set below follow the same
      // rule.
      FcRange* r = FcRangeCreateDouble(begin, end);
      const bool ok = r != nullptr && FcPatternAddRange(p, name, r);
      if (r != nullptr) FcRangeDestroy(r);
      return ok;
    }
    case 'c': {
      if (f.size() != 4) return false;
      FcCharSet* cs = ReadCharSet(lines, arg(3));  // reads on: `f` is spent
      const bool ok = cs != nullptr && FcPatternAddCharSet(p, name, cs);
      if (cs != nullptr) FcCharSetDestroy(cs);
      return ok;
    }
    case 'l': {
      FcLangSet* ls = FcLangSetCreate();
      bool ok = ls != nullptr;
      for (std::size_t i = 3; ok && i < f.size(); ++i) {
        std::string lang;
        ok = Decode(f[i], lang) && !lang.empty() &&
             FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(lang.c_str()));
      }
      ok = ok && FcPatternAddLangSet(p, name, ls);
      if (ls != nullptr) FcLangSetDestroy(ls);
      return ok;
    }
    default:
      return false;
  }
}

}  // namespace

// "A B%" becomes "A%20B%25". Bytes from 0x80 up pass unchanged, so UTF-8 stays as it is; the cast
// to unsigned char matters there, as a negative char would compare below 0x20 and be escaped.
std::string Encode(std::string_view raw) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size());
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Replaces what `raw` held; after a failure it keeps the part decoded so far.
bool Decode(std::string_view text, std::string& raw) {
  raw.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      raw += text[i];
      continue;
    }
    unsigned c = 0;
    // Two characters must follow the '%', so a text ending in "%2" fails before substr could hand
    // over a shortened escape.
    if (i + 2 >= text.size() || !Number(text.substr(i + 1, 2), c, 16)) return false;
    raw += static_cast<char>(c);
    i += 2;
  }
  return true;
}

// Stores views, not copies, so the text must outlive this object. A final newline adds no empty
// line: "a\nb\n" gives two lines, while "a\n\nb" gives three.
Lines::Lines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines_.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Two spaces in a row, or one at the end, yield an empty field; that is how an empty string value
// keeps its place as the fourth field. An empty line gives one empty field, whereas the end of the
// text gives none.
const std::vector<std::string_view>& Lines::Next() {
  fields_.clear();
  if (AtEnd()) return fields_;
  std::string_view line = lines_[at_++];
  for (;;) {
    const std::size_t space = line.find(' ');
    fields_.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields_;
}

bool WritePattern(const FcPattern* p, std::string& out) {
  // Built aside and appended at the end, so that a failure halfway leaves `out` untouched.
  std::string text = "face\n";
  FcPatternIter it;
  FcPatternIterStart(p, &it);
  for (bool more = FcPatternIterIsValid(p, &it); more; more = FcPatternIterNext(p, &it)) {
    const std::string object = Encode(FcPatternIterGetObject(p, &it));
    const int count = FcPatternIterValueCount(p, &it);
    for (int i = 0; i < count; ++i) {
      FcValue v{};
      // The value still belongs to the pattern and is not destroyed here. Passing no binding
      // pointer means that a value's binding is not recorded.
      if (FcPatternIterGetValue(p, &it, i, &v, nullptr) != FcResultMatch) return false;
      std::string line = "v " + object + ' ', after;
      if (!WriteValue(v, line, after)) return false;
      text += line + '\n' + after;
    }
  }
  out += text + "end\n";
  return true;
}

FcPattern* ReadPattern(Lines& lines) {
  FcPattern* p = FcPatternCreate();
  for (std::size_t n = 0; p != nullptr; ++n) {
    // "end" is tested before the limit, so exactly kMaxValues values still pass. When the lines
    // run out, the empty field list fails in ReadValue and the result is nullptr.
    const auto& f = lines.Next();
    if (f.size() == 1 && f[0] == "end") return p;
    if (n == kMaxValues || !ReadValue(lines, f, p)) break;
  }
  if (p != nullptr) FcPatternDestroy(p);
  return nullptr;
}

}  // namespace tk::fc
