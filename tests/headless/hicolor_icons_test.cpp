// The installed icons: the hicolor_icons program run for real, its PNG files read back
// with libpng and held pixel by pixel to the drawn rows they come from; and the drawn
// rows themselves, whose black never meets the panel behind them.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "theme_icons.h"
#include "walker/figure_icon.h"

namespace {

namespace fs = std::filesystem;

int RunGenerator(const std::string& arguments) {
  std::string command = "'";
  command += SANPO_HICOLOR_ICONS;
  command += "' ";
  command += arguments;
  command += " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The generator's arguments: the folder as one shell word, then `rest`. Appended, not
// prefixed: GCC 12 at -O3 takes a literal prefixed to a temporary string for an
// overlapping copy (-Wrestrict).
std::string Into(const fs::path& dir, std::string_view rest) {
  std::string arguments = "'";
  arguments += dir.string();
  arguments += "' ";
  arguments += rest;
  return arguments;
}

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> argb;  // A, R, G, B per pixel
};

bool ReadPng(const fs::path& path, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_ARGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.argb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr) != 0;
}

// What a pixel of the drawn rows is as 0xAARRGGBB: transparent, or opaque in its colour.
std::uint32_t Expected(char letter) {
  if (letter == figure_icon::kTransparent) return 0;
  return 0xFF000000u | figure_icon::kPalette[figure_icon::kLetters.find(letter)];
}

class HicolorIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: ctest runs them side by side.
    dir_ = fs::path(::testing::TempDir()) /
           ("hicolor-icons-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

struct SizeCase {
  int size;
  std::span<const std::string_view> rows;  // the drawn image it comes from
};

TEST_F(HicolorIconsTest, EverySizeIsADrawnImageEnlargedPixelForPixel) {
  const SizeCase cases[] = {{16, theme_icons::kSmall},  {32, figure_icon::kLarge},
                            {48, theme_icons::kMedium}, {64, figure_icon::kLarge},
                            {128, figure_icon::kLarge}, {256, figure_icon::kLarge}};
  ASSERT_EQ(RunGenerator(Into(dir_, "16 32 48 64 128 256")), 0);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    const fs::path file =
        dir_ / (std::to_string(c.size) + "x" + std::to_string(c.size)) / "apps" / "sanpo.png";
    Png png;
    ASSERT_TRUE(ReadPng(file, png)) << file;
    ASSERT_EQ(png.width, c.size);
    ASSERT_EQ(png.height, c.size);
    const int factor = c.size / static_cast<int>(c.rows.size());
    int wrong = 0;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const std::uint8_t* p = &png.argb[static_cast<std::size_t>(y * c.size + x) * 4];
        const std::uint32_t got =
            std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        const char letter =
            c.rows[static_cast<std::size_t>(y / factor)][static_cast<std::size_t>(x / factor)];
        if (got != Expected(letter) && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(HicolorIconsTest, ASizeNoWholeFactorReachesIsRefusedAndWritesNothingForIt) {
  EXPECT_EQ(RunGenerator(Into(dir_, "24")), 1);
  EXPECT_FALSE(fs::exists(dir_ / "24x24"));
  EXPECT_EQ(RunGenerator(Into(dir_, "16 24")), 1);
  EXPECT_FALSE(fs::exists(dir_ / "16x16")) << "nothing written when one size is refused";
}

TEST_F(HicolorIconsTest, ThePreviewIsOnePictureOfTheGivenSizes) {
  const fs::path file = dir_ / "preview.png";
  fs::create_directories(dir_);
  ASSERT_EQ(RunGenerator("--preview '" + file.string() + "' 16 48"), 0);
  Png png;
  ASSERT_TRUE(ReadPng(file, png));
  EXPECT_GT(png.width, 2 * (16 + 48 * 4));
  EXPECT_EQ(RunGenerator("--preview '" + file.string() + "'"), 2) << "no size";
  EXPECT_EQ(RunGenerator("--preview '" + file.string() + "' 20"), 1);
}

// On a dark panel the black fill vanishes and only the outline shows the figure: it must
// be closed, every black pixel with outline or black on all eight sides, the image's
// edge counting as panel; and outline only where it borders the figure.
struct DrawnCase {
  const char* what;
  std::span<const std::string_view> rows;
};

class OutlineTest : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(OutlineTest, TheBlackFigureIsClosedInItsCyanOutline) {
  const std::span<const std::string_view> rows = GetParam().rows;
  const int side = static_cast<int>(rows.size());
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= side || y >= side) return '.';
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  };
  int black = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const char here = at(x, y);
      ASSERT_TRUE(here == 'K' || here == 'C' || here == '.') << x << "," << y;
      bool touchesPanel = false, touchesBlack = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          touchesPanel = touchesPanel || at(x + dx, y + dy) == '.';
          touchesBlack = touchesBlack || at(x + dx, y + dy) == 'K';
        }
      }
      if (here == 'K') {
        ++black;
        EXPECT_FALSE(touchesPanel) << "black meets the panel at " << x << "," << y;
      }
      if (here == 'C') {
        EXPECT_TRUE(touchesBlack) << "outline off the figure at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, side * side / 10) << "a figure, not a stroke";
}

INSTANTIATE_TEST_SUITE_P(Drawn, OutlineTest,
                         ::testing::Values(DrawnCase{"theme16", theme_icons::kSmall},
                                           DrawnCase{"icon32", figure_icon::kLarge},
                                           DrawnCase{"theme48", theme_icons::kMedium}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(HicolorIconsTest, BadArgumentsAreRefused) {
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"", 2},                        // no folder, no size
      {Into(dir_, ""), 2},            // no size
      {Into(dir_, "32px"), 1},        // not a number
      {Into(dir_, "0"), 1},           // not a size
      {Into(dir_, "-16"), 1},         // not a size
      {"/proc/no-icons-here 32", 1},  // a folder that cannot be made
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunGenerator(c.arguments), c.status) << c.arguments;
  }
}

}  // namespace
