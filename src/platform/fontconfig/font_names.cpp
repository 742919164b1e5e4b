/*
 * Looks a design's font name up in a fixed table of aliases, and falls back to the name itself
 * with a generic family behind it. The resulting list also decides the Japanese face, which is
 * read off its last entry, so the two functions must agree on what stands there.
 */
#include "platform/fontconfig/font_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tk {
namespace {

struct Alias {
  std::vector<std::string_view> names;  // how designs write it
  // The generic family must stay last: JapaneseFacePattern looks at nothing else.
  std::vector<std::string> candidates;
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> table = {
      {{"ＭＳ Ｐゴシック", "MS PGothic"},
       {"MS PGothic", "IPAPGothic", "VL PGothic", "Noto Sans CJK JP", "sans-serif:lang=ja"}},
      {{"ＭＳ ゴシック", "MS Gothic"},
       {"MS Gothic", "IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP", "monospace:lang=ja"}},
      {{"ＭＳ Ｐ明朝", "MS PMincho"},
       {"MS PMincho", "IPAPMincho", "Noto Serif CJK JP", "serif:lang=ja"}},
      {{"ＭＳ 明朝", "MS Mincho"},
       {"MS Mincho", "IPAMincho", "Noto Serif CJK JP", "serif:lang=ja"}},
      {{"MS UI Gothic"},
       {"MS UI Gothic", "IPAPGothic", "VL PGothic", "Noto Sans CJK JP", "sans-serif:lang=ja"}},
      {{"Times New Roman"}, {"Times New Roman", "Liberation Serif", "serif"}},
      // MS Sans Serif at 8 pt sets narrower than Arial at the same size; a narrow stand-in
      // keeps a line that fits its label on Windows inside it here too.
      {{"MS Sans Serif", "Microsoft Sans Serif"},
       {"Microsoft Sans Serif", "Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans",
        "sans-serif"}},
      {{"Arial"}, {"Arial", "Liberation Sans", "sans-serif"}},
  };
  return table;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: tolower on a negative char, as UTF-8 bytes can be, is undefined.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::string> FontCandidates(std::string_view designName) {
  for (const Alias& a : Aliases()) {
    for (std::string_view n : a.names) {
      if (SameName(n, designName)) return a.candidates;
    }
  }
  if (designName.empty()) return {"sans-serif"};
  return {std::string(designName), "sans-serif"};
}

std::string JapaneseFacePattern(const std::vector<std::string>& candidates) {
  // Matches only at position 0, so "sans-serif" does not count as serif; "MS Mincho" ends in
  // "serif:lang=ja" and does, while "MS Gothic" ends in "monospace:lang=ja" and gets sans-serif.
  const bool serif = !candidates.empty() && candidates.back().rfind("serif", 0) == 0;
  return serif ? "serif:lang=ja" : "sans-serif:lang=ja";
}

double FontPixels(float points, double dpi) {
  // 10 points at 96 dpi make 13.33, hence 13 pixels; tiny sizes stop at 1.
  return std::max(1.0, std::round(double{points} * dpi / 72.0));
}

}  // namespace tk
