// The walker and the balloon on KWin at output scales 1, 1.25, 1.5, 1.75 and 2: drawn at
// the output's own pixels, every logical pixel a k x k block (k the scale rounded, halves
// up) with no colour that is neither the program's nor the desktop's, the figure's lowest
// row on the panel's top edge, and the balloon's outline closed without a blended pixel.
#include <optional>

#include <algorithm>

#include "kwin_fixture.h"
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

// Every device pixel of `box`: what `want` gives for it where it is one of ours, else the
// desktop. Counts and reports the wrong ones.
int ExpectPixels(const tk::Raster& shot, const PixelRect& box,
                 const std::function<std::optional<std::uint32_t>(int x, int y)>& want) {
  int wrong = 0;
  for (int y = std::max(0, box.top); y < std::min(shot.height, box.bottom); ++y) {
    for (int x = std::max(0, box.left); x < std::min(shot.width, box.right); ++x) {
      const std::uint32_t expected = want(x, y).value_or(wltest::kBackground);
      if (shot.At(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "device pixel " << x << "," << y << " is " << std::hex << shot.At(x, y)
                      << ", not " << expected;
      }
    }
  }
  return wrong;
}

TEST_P(KwinScaleTest, EveryFrameIsItsRecordInBlocksStandingOnThePanel) {
  const int k = GetParam().k;
  EXPECT_TRUE(Sys().Fractional()) << "KWin offers fractional scales";
  ASSERT_EQ(Sys().DeviceScale().K(), k);
  StartUp(Walker(false, false, 0.5f));
  const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
  for (int tick = 0; tick <= 13; ++tick) {
    if (tick > 0) Tick();
    if (tick % 7 != 0 && tick != 13) continue;
    SCOPED_TRACE("tick " + std::to_string(tick));
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo;
    const tk::Region outline = RegionOf(mod_RGN_Proc::FrameRgn[index]);
    const PixelRect at = PixelsOf(*frmWalker);  // logical
    const tk::Raster shot = Shot();
    ASSERT_EQ(shot.width, Device(kWidth)) << "the output's own pixels";
    // Where k does not divide the panel's top edge, every window stands the remainder
    // lower than k times its logical place.
    const int shift = PanelTop() % k;
    EXPECT_EQ(at.bottom * k + shift, PanelTop()) << "the window ends where the panel begins";
    const int wrong =
        ExpectPixels(shot, {0, PanelTop() - 64 * k, shot.width, PanelTop()},
                     [&](int x, int y) -> std::optional<std::uint32_t> {
                       const int lx = x / k, ly = (y - shift) / k;
                       if (at.Contains(lx, ly) && outline.Contains(lx - at.left, ly - at.top))
                         return colour;
                       return std::nullopt;
                     });
    EXPECT_EQ(wrong, 0);
    int lowest = -1;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = at.left * k; x < at.right * k; ++x) {
        if (shot.At(x, y) == colour) lowest = y;
      }
    }
    EXPECT_EQ(lowest, PanelTop() - 1) << "the figure's lowest row is on the panel's top edge";
    EXPECT_EQ(shot.At(at.left * k + 5, PanelTop()), wltest::kBar) << "the panel is untouched";
  }
}

TEST_P(KwinScaleTest, TheBalloonIsItsPicturesInBlocksWithItsOutlineClosed) {
  const int k = GetParam().k;
  StartUp(Walker(false, false, 0.02f));
  Tick();
  ShowBalloonHere("おさんぽ、おさんぽ～");
  const PixelRect pl = PixelsOf(*frmL), pc = PixelsOf(*frmC), pr = PixelsOf(*frmR);
  const PixelRect walker = PixelsOf(*frmWalker);
  const tk::Region left = RegionOf(mod_RGN_pop::CapRgn[0]);
  const tk::Region right = RegionOf(mod_RGN_pop::CapRgn[1]);
  const tk::Picture leftPicture = frmC->Picture1(0).Picture();
  const tk::Picture rightPicture = frmC->Picture1(1).Picture();
  ASSERT_TRUE(leftPicture && rightPicture);
  const tk::Raster shot = Shot();
  const int shift = PanelTop() % k;  // every window stands that much lower
  const PixelRect box{pl.left * k, pl.top * k + shift, pr.right * k, pl.bottom * k + shift};
  // The caps exactly, each pixel a block; the strip's pixels grey (white, black, or the
  // text's shades of grey), never a mix with the desktop's blue.
  // The strip's own pixels are looked at below.
  int wrong = ExpectPixels(shot, box, [&](int x, int y) -> std::optional<std::uint32_t> {
    const int lx = x / k, ly = (y - shift) / k;
    auto cap = [&](const PixelRect& at, const tk::Region& outline,
                   const tk::Picture& picture) -> std::optional<std::uint32_t> {
      if (!at.Contains(lx, ly) || !outline.Contains(lx - at.left, ly - at.top)) return std::nullopt;
      return picture->At(lx - at.left, ly - at.top) | 0xFF000000u;
    };
    if (auto c = cap(pl, left, leftPicture)) return c;
    if (auto c = cap(pr, right, rightPicture)) return c;
    if (pc.Contains(lx, ly) || walker.Contains(lx, ly)) return shot.At(x, y);
    return std::nullopt;
  });
  for (int y = pc.top * k + shift; y < pc.bottom * k + shift; ++y) {
    for (int x = pc.left * k; x < pc.right * k; ++x) {
      const std::uint32_t p = shot.At(x, y);
      const bool grey = (p >> 16 & 0xFF) == (p >> 8 & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF);
      if (!grey && ++wrong <= 5) ADD_FAILURE() << "strip pixel " << x << "," << y << std::hex << p;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Closed: no white pixel touches the desktop.
  int leaks = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if ((shot.At(x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (shot.At(x + dx, y + dy) == wltest::kBackground && ++leaks <= 5) {
          ADD_FAILURE() << "white at " << x << "," << y << " touches the desktop";
        }
      }
    }
  }
  EXPECT_EQ(leaks, 0);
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
