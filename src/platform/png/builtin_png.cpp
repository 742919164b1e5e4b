// PNG files without libpng. The image data is deflated with the format's fixed codes and
// repeats found only one pixel or one row back: enough for pictures made of flat runs and
// enlarged pixels, which shrink to a few per cent, and small enough to need no library.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png/png.h"

namespace png {
namespace {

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

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& file, const char* type,
           const std::vector<std::uint8_t>& body) {
  PutU32(file, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  file.insert(file.end(), typed.begin(), typed.end());
  PutU32(file, Crc32(typed.data(), typed.size()));
}

// Writes bits least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    for (int i = 0; i < count; ++i) {
      byte_ |= static_cast<std::uint8_t>(((bits >> i) & 1) << used_);
      if (++used_ == 8) Flush();
    }
  }
  // A Huffman code goes most significant bit first.
  void PutCode(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Put(code >> i, 1);
  }
  void Flush() {
    if (used_ == 0) return;
    out_.push_back(byte_);
    byte_ = 0;
    used_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint8_t byte_ = 0;
  int used_ = 0;
};

// The fixed literal/length code (RFC 1951, 3.2.6).
void PutSymbol(BitWriter& bits, int symbol) {
  if (symbol < 144) {
    bits.PutCode(static_cast<std::uint32_t>(0x30 + symbol), 8);
  } else if (symbol < 256) {
    bits.PutCode(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
  } else if (symbol < 280) {
    bits.PutCode(static_cast<std::uint32_t>(symbol - 256), 7);
  } else {
    bits.PutCode(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
  }
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;

void PutMatch(BitWriter& bits, int length, int distance) {
  int l = 28;
  while (kLengthBase[static_cast<std::size_t>(l)] > length) --l;
  PutSymbol(bits, 257 + l);
  bits.Put(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
           kLengthExtra[static_cast<std::size_t>(l)]);
  int d = 29;
  while (kDistanceBase[static_cast<std::size_t>(d)] > distance) --d;
  bits.PutCode(static_cast<std::uint32_t>(d), 5);
  bits.Put(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
           kDistanceExtra[static_cast<std::size_t>(d)]);
}

// A zlib stream of one block in the fixed codes. At each byte the longer of two repeats is
// taken, of the pixel before (`pixelBytes` back) or of the row above (`rowBytes` back),
// or else the byte itself.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw, std::size_t pixelBytes,
                                   std::size_t rowBytes) {
  std::vector<std::uint8_t> z = {0x78, 0x01};
  BitWriter bits(z);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed codes
  std::size_t at = 0;
  while (at < raw.size()) {
    int best = 0;
    std::size_t bestDistance = 0;
    for (const std::size_t distance : {pixelBytes, rowBytes}) {
      if (distance == 0 || distance > at || distance > kMaxDistance) continue;
      int length = 0;
      while (length < kMaxMatch && at + static_cast<std::size_t>(length) < raw.size() &&
             raw[at + static_cast<std::size_t>(length)] ==
                 raw[at + static_cast<std::size_t>(length) - distance]) {
        ++length;
      }
      if (length > best) best = length, bestDistance = distance;
    }
    if (best >= kMinMatch) {
      PutMatch(bits, best, static_cast<int>(bestDistance));
      at += static_cast<std::size_t>(best);
    } else {
      PutSymbol(bits, raw[at]);
      ++at;
    }
  }
  PutSymbol(bits, 256);  // end of block
  bits.Flush();
  std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
  for (std::uint8_t byte : raw) {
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
  Chunk(file, "IDAT", Deflated(raw, 4, 1 + static_cast<std::size_t>(image.width) * 4));
  Chunk(file, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace png
