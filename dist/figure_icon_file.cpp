// Writes the figure icon's .ico file for the resource compiler, with all four of its
// sizes: the bytes exist only as a compile-time constant, so the build runs this to get
// them into a file.
//
//   figure_icon_file OUT.ico
#include <cstdio>
#include <fstream>

#include "walker/figure_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: figure_icon_file OUT.ico\n", stderr);
    return 2;
  }
  const auto ico = figure_icon::BuildResourceIco();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "figure_icon_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
