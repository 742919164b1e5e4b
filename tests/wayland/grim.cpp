/*
 * Runs grim through the shell, parses the binary PPM it leaves in the scratch file and packs the
 * bytes into opaque pixels. A failed command, an unexpected header or a short read gives an empty
 * raster.
 */
#include "grim.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace wltest {

tk::Raster GrimShot(const std::string& socket, const std::string& scratch) {
  const std::string cmd =
      "WAYLAND_DISPLAY='" + socket + "' grim -t ppm '" + scratch + "' 2>/dev/null";
  tk::Raster img;
  if (std::system(cmd.c_str()) != 0) return img;
  std::string magic;
  int w = 0, h = 0, max = 0;
  std::vector<unsigned char> rgb;
  bool whole = false;
  {
    std::ifstream in(scratch, std::ios::binary);
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels; left unread, it would
    // shift every colour by a byte.
    in.get();
    if (magic == "P6" && w > 0 && h > 0 && w <= 16384 && h <= 16384 && max == 255) {
      rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
      in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
      whole = static_cast<bool>(in);
    }
  }
  std::remove(scratch.c_str());
  if (!whole) return img;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < img.pixels.size(); ++i) {
    // The bytes 0A 24 6A become 0xFF0A246A.
    img.pixels[i] = 0xFF000000u | std::uint32_t{rgb[i * 3]} << 16 |
                    std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  }
  return img;
}

}  // namespace wltest
