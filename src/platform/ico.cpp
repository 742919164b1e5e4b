#include "platform/ico.h"

#include <memory>
#include <optional>

#include "platform/little_endian.h"

namespace tk {
namespace {

// A byte range that answers reads only inside itself. Offsets are 64-bit so that a
// 32-bit offset plus a length cannot wrap round.
struct Bytes {
  const std::uint8_t* data;
  std::uint64_t size;
  bool Has(std::uint64_t at, std::uint64_t length) const {
    return at <= size && length <= size - at;
  }
  std::uint8_t U8(std::uint64_t at) const { return data[at]; }
  std::uint16_t U16(std::uint64_t at) const { return le::U16(data + at); }
  std::uint32_t U32(std::uint64_t at) const { return le::U32(data + at); }
};

using ico::kDirectoryBytes;
using ico::kEntryBytes;
constexpr std::uint64_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

std::optional<Bytes> FindImage(const Bytes& file, int side) {
  if (!file.Has(0, kDirectoryBytes)) return std::nullopt;
  if (file.U16(0) != 0 || file.U16(2) != 1) return std::nullopt;  // 2 would be a cursor
  const std::uint64_t count = file.U16(4);
  if (count == 0 || !file.Has(kDirectoryBytes, count * kEntryBytes)) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = kDirectoryBytes + i * kEntryBytes;
    // A size byte of 0 stands for 256, which a byte cannot hold.
    const int width = file.U8(at) == 0 ? 256 : file.U8(at);
    const int height = file.U8(at + 1) == 0 ? 256 : file.U8(at + 1);
    if (width != side || height != side) continue;
    const std::uint64_t length = file.U32(at + 8);
    const std::uint64_t offset = file.U32(at + 12);
    if (!file.Has(offset, length)) return std::nullopt;
    return Bytes{file.data + offset, length};
  }
  return std::nullopt;
}

struct Layout {
  int bits = 0;
  std::uint64_t paletteAt = 0, colours = 0;
  std::uint64_t pixelsAt = 0, pixelRow = 0;
  std::uint64_t maskAt = 0, maskRow = 0;
};

std::optional<Layout> ReadHeader(const Bytes& image, int side) {
  if (!image.Has(0, kInfoHeaderBytes)) return std::nullopt;
  const std::uint64_t headerBytes = image.U32(0);  // a PNG image's signature fails here
  if (headerBytes < kInfoHeaderBytes) return std::nullopt;
  // The height counts the colour rows and the mask rows; a negative (top-down) one is
  // no icon image.
  if (image.U32(4) != static_cast<std::uint32_t>(side) ||
      image.U32(8) != static_cast<std::uint32_t>(2 * side) || image.U16(12) != 1 ||
      image.U32(16) != kUncompressed) {
    return std::nullopt;
  }
  Layout l;
  l.bits = image.U16(14);
  const std::uint64_t coloursUsed = image.U32(32);
  if (l.bits == 4 || l.bits == 8) {
    const std::uint64_t most = std::uint64_t{1} << l.bits;
    if (coloursUsed > most) return std::nullopt;
    l.colours = coloursUsed == 0 ? most : coloursUsed;
  } else if (l.bits == 24 || l.bits == 32) {
    if (coloursUsed > 256) return std::nullopt;
    l.colours = coloursUsed;  // a table that only advises the display; skipped
  } else {
    return std::nullopt;
  }
  const auto rows = static_cast<std::uint64_t>(side);
  l.paletteAt = headerBytes;
  l.pixelsAt = l.paletteAt + 4 * l.colours;
  l.pixelRow = (rows * static_cast<std::uint64_t>(l.bits) + 31) / 32 * 4;
  l.maskAt = l.pixelsAt + l.pixelRow * rows;
  l.maskRow = (rows + 31) / 32 * 4;
  if (!image.Has(0, l.maskAt + l.maskRow * rows)) return std::nullopt;
  return l;
}

// 0x00RRGGBB of a palette entry or of a stored blue, green, red triple.
std::uint32_t Rgb(const Bytes& b, std::uint64_t at) {
  return std::uint32_t{b.U8(at + 2)} << 16 | std::uint32_t{b.U8(at + 1)} << 8 | b.U8(at);
}

}  // namespace

Picture LoadIcon(const std::uint8_t* data, std::size_t size, int side) {
  if (data == nullptr || side <= 0 || side > 256) return nullptr;
  const std::optional<Bytes> image = FindImage(Bytes{data, size}, side);
  if (!image) return nullptr;
  const std::optional<Layout> layout = ReadHeader(*image, side);
  if (!layout) return nullptr;
  const Layout& l = *layout;
  const auto n = static_cast<std::uint64_t>(side);

  // An old 32-bit image leaves every alpha byte 0 and relies on its mask alone.
  bool ownAlpha = false;
  if (l.bits == 32) {
    for (std::uint64_t i = 0; i < n * n && !ownAlpha; ++i) {
      ownAlpha = image->U8(l.pixelsAt + (i / n) * l.pixelRow + (i % n) * 4 + 3) != 0;
    }
  }

  auto raster = std::make_shared<Raster>();
  raster->width = side;
  raster->height = side;
  raster->pixels.resize(static_cast<std::size_t>(n * n));
  for (std::uint64_t y = 0; y < n; ++y) {
    const std::uint64_t stored = n - 1 - y;  // bottom-up
    const std::uint64_t row = l.pixelsAt + stored * l.pixelRow;
    const std::uint64_t maskRow = l.maskAt + stored * l.maskRow;
    for (std::uint64_t x = 0; x < n; ++x) {
      std::uint32_t argb = 0;
      std::uint32_t alpha = 0xFF;
      if (l.bits == 4 || l.bits == 8) {
        const std::uint8_t packed = image->U8(row + x * static_cast<std::uint64_t>(l.bits) / 8);
        const std::uint64_t index = l.bits == 8 ? packed : x % 2 == 0 ? packed >> 4 : packed & 0xF;
        if (index >= l.colours) return nullptr;
        argb = Rgb(*image, l.paletteAt + 4 * index);
      } else {
        const std::uint64_t at = row + x * static_cast<std::uint64_t>(l.bits) / 8;
        argb = Rgb(*image, at);
        if (ownAlpha) alpha = image->U8(at + 3);
      }
      const bool masked = (image->U8(maskRow + x / 8) >> (7 - x % 8) & 1) != 0;
      raster->pixels[static_cast<std::size_t>(y * n + x)] = masked ? 0 : alpha << 24 | argb;
    }
  }
  return raster;
}

}  // namespace tk
