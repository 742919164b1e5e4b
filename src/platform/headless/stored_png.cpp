// PNG files without libpng: the image data goes into zlib's stored (uncompressed) blocks,
// which every reader accepts. Larger files, the same pictures.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/png.h"

namespace headless {
namespace {

// The table is built once, on the first call. The value is inverted on entry and again on return,
// so passing an earlier result as `crc` continues the same checksum over the next piece of data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Highest byte first, the order PNG uses for its numbers and zlib for its checksum.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the body alone, while the CRC covers the type and the body but not the length.
// An empty body, as in IEND, still gets all three fields.
void Chunk(std::vector<std::uint8_t>& file, const char* type,
           const std::vector<std::uint8_t>& body) {
  PutU32(file, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  file.insert(file.end(), typed.begin(), typed.end());
  PutU32(file, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored blocks of at most 65535 bytes each.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
  // The zlib header for deflate; read as one big-endian number, 0x7801 is 30721 = 31 * 991, and
  // readers check that it divides by 31.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t at = 0;
  // The body runs at least once, so empty input still yields the final block a stream must have.
  // 70000 bytes make two blocks, of 65535 and 4465.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement as a check: 65535 is written FF FF 00
    // 00.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
  for (std::uint8_t byte : raw) {
    // Reducing at every byte keeps both sums below 65521, so they cannot overflow and each fits
    // its 16-bit half of the result.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, b << 16 | a);
  return z;
}

}  // namespace

bool WritePng(const tk::Raster& image, const std::string& path) {
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(image.height) *
              (1 + static_cast<std::size_t>(image.width) * 4));
  for (std::int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // no filter
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.At(x, y);
      // The raster holds alpha in the top byte but PNG wants it last: 0x80FF4020 is written FF 40
      // 20 80.
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
      raw.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", Stored(raw));
  Chunk(file, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose stands first so that the file is closed even after a short write; its own result counts
  // too, since buffered bytes may fail only then.
  return std::fclose(f) == 0 && written;
}

}  // namespace headless
