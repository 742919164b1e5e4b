// The PNG writer that needs no libpng, read back by libpng: every kind of picture it meets
// must come back pixel for pixel, whichever of its repeats and codes the data calls for.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/png/png.h"

namespace {

tk::Raster Make(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel) {
  tk::Raster r;
  r.width = width;
  r.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) r.pixels.push_back(pixel(x, y));
  return r;
}

// A fixed sequence of well-mixed numbers, so that noise has no repeats to find.
std::uint32_t Noise(int x, int y) {
  std::uint32_t v =
      static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 12;
  return v | 0xFF000000u;  // opaque: a reader may change the colour under full transparency
}

struct Case {
  const char* name;
  tk::Raster image;
};

TEST(BuiltinPngTest, EveryPictureReadsBackPixelForPixel) {
  const Case cases[] = {
      {"one pixel", Make(1, 1, [](int, int) { return 0xFF123456u; })},
      {"transparent", Make(5, 3, [](int x, int) { return x % 2 == 0 ? 0u : 0xFF00FFFFu; })},
      {"flat, runs longer than one repeat can say",
       Make(300, 7, [](int, int) { return 0xFFC0C0C0u; })},
      {"noise: bytes of every value, few repeats", Make(61, 13, Noise)},
      {"rows repeated, each row noise", Make(97, 9, [](int x, int) { return Noise(x, 0); })},
      {"stripes two pixels wide",
       Make(40, 4, [](int x, int) { return x % 4 < 2 ? 0xFF000000u : 0xFFFFFFFFu; })},
      {"rows too long to repeat from", Make(9000, 2, [](int x, int) { return Noise(x / 3, 0); })},
      {"half transparent", Make(16, 16,
                                [](int x, int y) {
                                  return static_cast<std::uint32_t>(x * 16 + y) << 24 | 0x00336699u;
                                })},
  };
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                     ("builtin-png-" + std::to_string(getpid()) + ".png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(png::WritePng(c.image, file.string()));
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&read, file.c_str()), 0) << read.message;
    read.format = PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> argb(PNG_IMAGE_SIZE(read));
    ASSERT_NE(png_image_finish_read(&read, nullptr, argb.data(), 0, nullptr), 0) << read.message;
    ASSERT_EQ(static_cast<int>(read.width), c.image.width);
    ASSERT_EQ(static_cast<int>(read.height), c.image.height);
    int wrong = 0;
    for (std::size_t i = 0; i < c.image.pixels.size(); ++i) {
      const std::uint32_t got = std::uint32_t{argb[4 * i]} << 24 |
                                std::uint32_t{argb[4 * i + 1]} << 16 |
                                std::uint32_t{argb[4 * i + 2]} << 8 | argb[4 * i + 3];
      const std::uint32_t want = c.image.pixels[i];
      // Under full transparency only the transparency counts.
      const bool same = (want >> 24) == 0 ? (got >> 24) == 0 : got == want;
      if (!same && ++wrong <= 3) ADD_FAILURE() << "pixel " << i << ": " << std::hex << got;
    }
    EXPECT_EQ(wrong, 0);
  }
  std::filesystem::remove(file);
}

TEST(BuiltinPngTest, EnlargedPixelsShrinkToAFewPerCent) {
  // What the installed icons are: a few colours, each pixel a block of 8 x 8.
  const tk::Raster image = png::ScaleUp(
      Make(32, 32, [](int x, int y) { return (x * y) % 5 == 0 ? 0xFF00FFFFu : 0xFF000000u; }), 8);
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                     ("builtin-png-size-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(png::WritePng(image, file.string()));
  EXPECT_LT(std::filesystem::file_size(file), image.pixels.size() * 4 / 20);
  std::filesystem::remove(file);
}

}  // namespace
