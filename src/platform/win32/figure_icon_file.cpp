// Writes the figure icon's .ico file for the resource compiler: the bytes exist only as a
// compile-time constant, so the build runs this to get them into a file.
//
//   figure_icon_file OUT.ico
#include <cstdio>

#include "walker/figure_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: figure_icon_file OUT.ico\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "figure_icon_file: cannot write %s\n", argv[1]);
    return 1;
  }
  const auto& ico = figure_icon::kIco;
  const bool written = std::fwrite(ico.data(), 1, ico.size(), out) == ico.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
