// The walker and the balloon on KWin at output scales 1, 1.25, 1.5, 1.75 and 2: drawn at
// the output's own pixels, every logical pixel a k x k block (k the scale rounded, halves
// up) with no colour that is neither the program's nor the desktop's, the figure's lowest
// row on the panel's top edge, and the balloon's outline closed without a blended pixel.
#include <algorithm>
#include <optional>

#include "kwin_fixture.h"
#include "panel_checks.h"
#include "platform/display_scale.h"
#include "platform/png/png.h"
#include "walker/frm_Version.h"

namespace {

using tk::PixelRect;
using wltest::KwinProgramTest;

struct ScaleCase {
  double scale;
  int k;
  int panel = KwinProgramTest::kPanel;
};

class KwinScaleTest : public KwinProgramTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override { StartKwin(GetParam().scale, GetParam().panel); }
};

TEST_P(KwinScaleTest, EveryFrameIsItsRecordInBlocksStandingOnThePanel) {
  const int k = GetParam().k;
  EXPECT_TRUE(Sys().Fractional()) << "KWin offers fractional scales";
  ASSERT_EQ(Sys().DeviceScale().K(), k);
  StartUp(Walker(false, false, 0.5f));
  // Past the twentieth tick the figures come round again: shown from what was kept.
  const int samples[] = {0, 7, 13, 27, 41};
  for (int tick = 0; tick <= 41; ++tick) {
    if (tick > 0) Tick();
    if (std::find(std::begin(samples), std::end(samples), tick) == std::end(samples)) continue;
    SCOPED_TRACE("tick " + std::to_string(tick));
    const tk::Raster shot = Shot();
    ASSERT_EQ(shot.width, Device(kWidth)) << "the output's own pixels";
    wltest::ExpectWalkerOnPanel(shot, k, PanelTop());
  }
}

TEST_P(KwinScaleTest, TheBalloonIsItsPicturesInBlocksWithItsOutlineClosed) {
  StartUp(Walker(false, false, 0.02f));
  Tick();
  ShowBalloonHere("おさんぽ、おさんぽ～");
  wltest::ExpectBalloonClosed(Shot(), GetParam().k, PanelTop());
}

INSTANTIATE_TEST_SUITE_P(Scales, KwinScaleTest,
                         ::testing::Values(ScaleCase{1, 1}, ScaleCase{1.25, 1}, ScaleCase{1.5, 2},
                                           ScaleCase{1.75, 2}, ScaleCase{2, 2},
                                           // 675 device rows above the panel: odd at k = 2
                                           ScaleCase{1.5, 2, 30}),
                         [](const auto& info) {
                           std::string name = std::to_string(info.param.scale);
                           name = name.substr(0, name.find_last_not_of('0') + 1);
                           if (name.back() == '.') name.pop_back();
                           for (char& c : name) c = c == '.' ? '_' : c;
                           if (info.param.panel != KwinProgramTest::kPanel) {
                             name += "_panel_" + std::to_string(info.param.panel);
                           }
                           return "at_" + name;
                         });

}  // namespace

namespace {

// The version box at 150 %: its frame of our own drawn at the output's pixels, k = 2:
// lines two device pixels wide, the caption's text with real glyphs at twice its size (not
// 2 x 2 blocks of a smaller one), and the device column its surface has beyond the frame
// (538 device pixels are 358.67 surface pixels) in the frame's face.
class KwinDialogTest : public KwinProgramTest {
 protected:
  void SetUp() override { StartKwin(1.5); }
};

constexpr std::uint32_t kCaptionBar = 0xFF0A246A;
constexpr std::uint32_t kFrameFace = 0xFFD4D0C8;
constexpr std::uint32_t kFrameDark = 0xFF808080;

TEST_F(KwinDialogTest, TheFrameIsDrawnAtTheOutputsPixels) {
  const int k = 2;
  StartUp(Walker(false, false, 0.5f));
  frm_Version->Show();
  const tk::Raster shot = Shot([](const tk::Raster& s) {
    return std::find(s.pixels.begin(), s.pixels.end(), kCaptionBar) != s.pixels.end();
  });
  PixelRect bar{shot.width, shot.height, 0, 0};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != kCaptionBar) continue;
      bar = {std::min(bar.left, x), std::min(bar.top, y), std::max(bar.right, x + 1),
             std::max(bar.bottom, y + 1)};
    }
  }
  ASSERT_FALSE(bar.Empty()) << "the version box is on the screen";
  EXPECT_EQ(bar.bottom - bar.top, 17 * k) << "the caption bar, 17 logical rows";
  // The frame: 3 logical pixels round the bar's sides and top, its outline k wide.
  const PixelRect frame{bar.left - 3 * k, bar.top - 3 * k, bar.right + 3 * k, 0};
  const int width = frame.right - frame.left;
  EXPECT_EQ(width, (263 + 6) * k) << "the client area's 263 logical pixels and the frame";
  for (int i = 0; i < k; ++i) {
    EXPECT_EQ(shot.At(frame.left + i, bar.top), kFrameDark) << i;
    EXPECT_EQ(shot.At(frame.right - 1 - i, bar.top), kFrameDark) << i;
  }
  EXPECT_EQ(shot.At(frame.left + k, bar.top), kFrameFace);
  EXPECT_EQ(shot.At(frame.right, bar.top), kFrameFace)
      << "the device column beyond the frame, in the frame's face";
  // The caption's glyphs: at twice the size, some of their 2 x 2 blocks are not one colour,
  // as they would all be if a glyph drawn at scale 1 had been enlarged.
  int blocks = 0, mixed = 0;
  for (int y = bar.top; y + 1 < bar.bottom; y += k) {
    for (int x = bar.left; x + 1 < bar.left + 120 * k; x += k) {
      const std::uint32_t p = shot.At(x, y);
      if (p == kCaptionBar && shot.At(x + 1, y) == kCaptionBar &&
          shot.At(x, y + 1) == kCaptionBar && shot.At(x + 1, y + 1) == kCaptionBar) {
        continue;
      }
      ++blocks;
      mixed += shot.At(x + 1, y) != p || shot.At(x, y + 1) != p || shot.At(x + 1, y + 1) != p;
    }
  }
  EXPECT_GT(blocks, 20) << "the caption has text";
  EXPECT_GT(mixed, blocks / 4) << "drawn with real glyphs at the output's pixels";
}

}  // namespace
