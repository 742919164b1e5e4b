// The cost of a warm start's reading of the kept font choices: a new reader, then the
// walker's and the balloon's fonts asked of it, as a start asks them, N times over. The
// answers are kept first by a start through fontconfig. Prints the median and the quartiles
// of one reading, in microseconds.
//   kept_fonts_read CACHE_DIR [N]
#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fontconfig/font_choices.h"

namespace {

constexpr double kPixels = 11;

FcPattern* Chosen(const char* pattern) {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcPatternAddDouble(want, FC_PIXEL_SIZE, kPixels);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  return match;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  setenv("XDG_CACHE_HOME", argv[1], 1);
  const int n = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::vector<std::string> requests = {tk::fc::Request("MS Sans Serif", kPixels, 400),
                                             tk::fc::Request("ＭＳ Ｐゴシック", kPixels, 400)};
  {
    // The first start: what fontconfig chooses, kept.
    FcPattern* main = Chosen("Liberation Sans Narrow");
    FcPattern* japanese = Chosen("sans-serif:lang=ja");
    tk::fc::FontChoices first("bench", "bench choices 1\n");
    for (const std::string& r : requests) first.Keep(r, {main, japanese});
    FcPatternDestroy(main);
    FcPatternDestroy(japanese);
  }
  std::vector<double> us;
  for (int i = 0; i < n; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    std::size_t found = 0;
    {
      tk::fc::FontChoices warm("bench", "bench choices 1\n");
      for (const std::string& r : requests) {
        for (FcPattern* p : warm.Find(r)) {
          found += p != nullptr;
          if (p != nullptr) FcPatternDestroy(p);
        }
      }
    }
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                     .count());
    if (found != 4) {
      std::fprintf(stderr, "kept_fonts_read: a warm reading found %zu faces, not 4\n", found);
      return 1;
    }
  }
  std::sort(us.begin(), us.end());
  std::printf("%d readings: median %.0f us, quartiles %.0f and %.0f us\n", n, us[us.size() / 2],
              us[us.size() / 4], us[us.size() * 3 / 4]);
  return 0;
}
