// Writes the figure icon's .ico file, for the Windows resource build, and optionally an
// enlarged preview of its two images side by side on a grey background.
//
//   make_icon ICON.ico [PREVIEW.png]
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/scene.h"
#include "walker/figure_icon.h"
#ifdef SANPO_HAVE_PNG
#include "platform/png/png.h"
#endif

namespace {

bool WriteIco(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(figure_icon::kIco.data()),
            static_cast<std::streamsize>(figure_icon::kIco.size()));
  out.close();
  return static_cast<bool>(out);
}

#ifdef SANPO_HAVE_PNG
constexpr int kScale = 8;
constexpr int kMargin = 16;
constexpr std::uint32_t kGrey = 0xFF808080;  // shows the mask, the black and the cyan apart

// Both images at the same enlargement, so that their sizes compare; bottoms aligned.
tk::Raster Preview() {
  const tk::Raster large = png::ScaleUp(*figure_icon::Picture32(), kScale);
  const tk::Raster small = png::ScaleUp(*figure_icon::Picture16(), kScale);
  tk::Raster sheet;
  sheet.width = kMargin * 3 + large.width + small.width;
  sheet.height = kMargin * 2 + large.height;
  sheet.pixels.assign(
      static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), kGrey);
  auto paste = [&sheet](const tk::Raster& image, int left, int top) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if ((image.At(x, y) >> 24) != 0)
          sheet.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) +
                       static_cast<std::size_t>(left + x)] = image.At(x, y);
  };
  paste(large, kMargin, kMargin);
  paste(small, kMargin * 2 + large.width, kMargin + large.height - small.height);
  return sheet;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s ICON.ico [PREVIEW.png]\n", argv[0]);
    return 2;
  }
  if (!WriteIco(argv[1])) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 3) {
#ifdef SANPO_HAVE_PNG
    if (!png::WritePng(Preview(), argv[2])) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
      return 1;
    }
#else
    std::fprintf(stderr, "make_icon: this build writes no PNG previews\n");
    return 1;
#endif
  }
  return 0;
}
