// Feeds arbitrary text to the reader of the kept font choices, once as it stands and once
// with its checks made again (so that the fuzzer gets past them to the values), and asks it
// for the walker's and the balloon's fonts. Whatever it hands out must be a face at the size
// asked for, and what it keeps of it, written back and read again, gives the same faces or
// none.
// "@context@" in the input stands for the context of this process's requests.
#include <fontconfig/fontconfig.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fontconfig/font_choices.h"
#include "platform/fontconfig/pattern_text.h"
#include "support/resigned_font_choices.h"

namespace {

constexpr double kPixels = 11;

std::string WithContext(std::string text, const std::string& context) {
  for (std::size_t at; (at = text.find("@context@")) != std::string::npos;) {
    text.replace(at, 9, context);
  }
  return text;
}

// The faces found for `request`, as text; aborts on one that is not what was asked for.
std::string Found(tk::fc::FontChoices& choices, const std::string& request,
                  std::vector<FcPattern*>& found) {
  found = choices.Find(request);
  std::string text;
  for (const FcPattern* p : found) {
    if (p == nullptr) {
      text += "noface\n";
      continue;
    }
    int index = -1;
    double pixels = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &index) != FcResultMatch || index < 0 ||
        FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch || pixels != kPixels) {
      std::abort();
    }
    if (!tk::fc::WritePattern(p, text)) std::abort();
  }
  return text;
}

void Release(std::vector<FcPattern*>& patterns) {
  for (FcPattern* p : patterns) {
    if (p != nullptr) FcPatternDestroy(p);
  }
  patterns.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Where the kept file is written, and a configuration of the machine's font directories
  // alone, so that an answer from them can be read back (the system's rules would leave
  // some of what fontconfig's parser allocates unfreed, a leak of its own).
  std::string dir = (std::filesystem::temp_directory_path() / "sanpo-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  std::ofstream(dir + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     << "  <dir>/usr/share/fonts</dir>\n"
                                     << "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                                     << "  <cachedir>" << dir << "/fontconfig</cachedir>\n"
                                     << "</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
  if (!FcInit()) std::abort();
  static const std::string made = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> requests = {tk::fc::Request("MS Sans Serif", kPixels, 400),
                                             tk::fc::Request("ＭＳ Ｐゴシック", kPixels, 400)};
  for (const bool resign : {false, true}) {
    tk::fc::FontChoices choices("fuzz", "fuzz choices 1\n");
    std::string text = WithContext(input, choices.FileContext());
    if (resign) text = fontchoices::Resigned(text);
    choices.Read(text, false);
    for (const std::string& request : requests) {
      std::vector<FcPattern*> found;
      const std::string faces = Found(choices, request, found);
      if (resign && !found.empty() && found[0] != nullptr) {
        // Kept again and read back: the same faces.
        std::vector<const FcPattern*> keep(found.begin(), found.end());
        std::error_code ignored;
        std::filesystem::remove(choices.Path(), ignored);  // not an earlier input's file
        choices.Keep(request, keep);
        std::ifstream in(choices.Path(), std::ios::binary);
        std::stringstream written;
        written << in.rdbuf();
        tk::fc::FontChoices again("fuzz", "fuzz choices 1\n");
        again.Read(written.str(), false);
        std::vector<FcPattern*> back;
        // Empty where a face lies outside fontconfig's directories: then it is not used.
        const std::string read = Found(again, request, back);
        if (!read.empty() && read != faces) std::abort();
        Release(back);
      }
      Release(found);
    }
  }
  return 0;
}
