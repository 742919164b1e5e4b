// Writes the figure icon at the sizes of the hicolor icon theme, for installing: the file
// SIZExSIZE/apps/sanpo.png under FOLDER for every size given. Each size is one of the
// icon's own images enlarged by a whole factor, every pixel a square block, so that the
// figure stays as crisp as it was drawn: the largest image whose side divides the size.
//
//   hicolor_icons FOLDER SIZE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/headless/png.h"
#include "walker/figure_icon.h"

namespace {

// The image to enlarge to `size` pixels, or none when no whole factor gets there.
tk::Picture SourceFor(int size) {
  for (const tk::Picture& image : {figure_icon::Picture32(), figure_icon::Picture16()}) {
    if (size % image->width == 0) return image;
  }
  return nullptr;
}

bool WriteIcon(const std::filesystem::path& folder, const std::string& sizeText) {
  std::size_t used = 0;
  int size = 0;
  try {
    size = std::stoi(sizeText, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != sizeText.size() || size <= 0) {
    std::fprintf(stderr, "hicolor_icons: '%s' is not a size in pixels\n", sizeText.c_str());
    return false;
  }
  const tk::Picture source = SourceFor(size);
  if (!source) {
    std::fprintf(stderr, "hicolor_icons: no image of the icon enlarges to %d pixels\n", size);
    return false;
  }
  const std::filesystem::path dir = folder / (sizeText + "x" + sizeText) / "apps";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::filesystem::path file = dir / "sanpo.png";
  if (error ||
      !headless::WritePng(headless::ScaleUp(*source, size / source->width), file.string())) {
    std::fprintf(stderr, "hicolor_icons: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: hicolor_icons FOLDER SIZE...\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (!WriteIcon(argv[1], argv[i])) return 1;
  }
  return 0;
}
