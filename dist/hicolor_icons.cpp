// Writes the figure at the sizes of the hicolor icon theme, for installing: the file
// SIZExSIZE/apps/sanpo.png under FOLDER for every size given. Each size is a drawn image
// enlarged by a whole factor, every pixel a square block, so that the figure stays as
// crisp as it was drawn: the largest image whose side divides the size, of the theme's
// outlined 16 and 48 pixel figures and the figure icon's 32 pixel one.
//
//   hicolor_icons FOLDER SIZE...
//   hicolor_icons --preview PICTURE.png SIZE...
//
// The preview shows the given sizes at their own size on a dark panel and on a light one,
// then enlarged four times on the same two, to see that each reads on both.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/png/png.h"
#include "theme_icons.h"
#include "walker/figure_icon.h"

namespace {

tk::Raster FromRows(std::span<const std::string_view> rows) {
  tk::Raster image;
  image.width = image.height = static_cast<std::int32_t>(rows.size());
  for (const std::string_view row : rows) {
    for (const char letter : row) {
      image.pixels.push_back(letter == figure_icon::kTransparent
                                 ? 0u
                                 : 0xFF000000u |
                                       figure_icon::kPalette[figure_icon::kLetters.find(letter)]);
    }
  }
  return image;
}

// The image to enlarge to `size` pixels, or none when no whole factor gets there.
const tk::Raster* SourceFor(int size) {
  static const tk::Raster medium = FromRows(theme_icons::kMedium);
  static const tk::Raster small = FromRows(theme_icons::kSmall);
  for (const tk::Raster* image : {&medium, figure_icon::Picture32().get(), &small}) {
    if (size % image->width == 0) return image;
  }
  return nullptr;
}

// A size from the command line, or 0 after saying why not.
int SizeOf(const std::string& text) {
  std::size_t used = 0;
  int size = 0;
  try {
    size = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || size <= 0) {
    std::fprintf(stderr, "hicolor_icons: '%s' is not a size in pixels\n", text.c_str());
    return 0;
  }
  if (SourceFor(size) == nullptr) {
    std::fprintf(stderr, "hicolor_icons: no image of the icon enlarges to %d pixels\n", size);
    return 0;
  }
  return size;
}

tk::Raster IconOf(int size) {
  const tk::Raster* source = SourceFor(size);
  return png::ScaleUp(*source, size / source->width);
}

bool WriteIcon(const std::filesystem::path& folder, int size) {
  const std::string side = std::to_string(size);
  const std::filesystem::path dir = folder / (side + "x" + side) / "apps";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::filesystem::path file = dir / "sanpo.png";
  if (error || !png::WritePng(IconOf(size), file.string())) {
    std::fprintf(stderr, "hicolor_icons: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

// Two panels as desktops paint them, dark and light, each holding the icons side by side.
tk::Raster Preview(const std::vector<int>& sizes) {
  constexpr int kGap = 8;
  constexpr int kEnlarged = 4;
  constexpr std::uint32_t kPanels[] = {0xFF2B2B2B, 0xFFEFEFEF};
  int rowWidth = kGap, rowHeight = 0;
  for (const int size : sizes) {
    rowWidth += size + kGap;
    rowHeight = std::max(rowHeight, size);
  }
  int enlargedWidth = kGap;
  for (const int size : sizes) {
    if (size <= 48) enlargedWidth += size * kEnlarged + kGap;
  }
  tk::Raster sheet;
  sheet.width = std::max(rowWidth, enlargedWidth) * 2;
  sheet.height = kGap * 2 + rowHeight + kGap + 48 * kEnlarged + kGap;
  sheet.pixels.assign(
      static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 0);
  const int half = sheet.width / 2;
  for (int panel = 0; panel < 2; ++panel) {
    for (int y = 0; y < sheet.height; ++y)
      for (int x = panel * half; x < (panel + 1) * half; ++x)
        sheet.pixels[static_cast<std::size_t>(y * sheet.width + x)] = kPanels[panel];
    auto paste = [&sheet](const tk::Raster& image, int left, int bottom) {
      const int top = bottom - image.height;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
          if ((image.At(x, y) >> 24) != 0)
            sheet.pixels[static_cast<std::size_t>((top + y) * sheet.width + left + x)] =
                image.At(x, y);
    };
    int left = panel * half + kGap;
    for (const int size : sizes) {
      paste(IconOf(size), left, kGap + rowHeight);
      left += size + kGap;
    }
    left = panel * half + kGap;
    for (const int size : sizes) {
      if (size > 48) continue;
      paste(png::ScaleUp(IconOf(size), kEnlarged), left, sheet.height - kGap);
      left += size * kEnlarged + kGap;
    }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(
        "usage: hicolor_icons FOLDER SIZE...\n       hicolor_icons --preview PICTURE.png SIZE...\n",
        stderr);
    return 2;
  }
  const bool preview = std::string(argv[1]) == "--preview";
  const int first = preview ? 3 : 2;
  if (argc <= first) {
    std::fputs("hicolor_icons: no size given\n", stderr);
    return 2;
  }
  std::vector<int> sizes;
  for (int i = first; i < argc; ++i) {
    const int size = SizeOf(argv[i]);
    if (size == 0) return 1;
    sizes.push_back(size);
  }
  if (preview) {
    if (png::WritePng(Preview(sizes), argv[2])) return 0;
    std::fprintf(stderr, "hicolor_icons: cannot write %s\n", argv[2]);
    return 1;
  }
  for (const int size : sizes) {
    if (!WriteIcon(argv[1], size)) return 1;
  }
  return 0;
}
