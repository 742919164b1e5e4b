// The balloon on sway: three windows side by side drawn as one shape, the caps' outlines
// cut out of the desktop with no dark corners, the strip's lines closing the outline
// between the caps, the text drawn on white; and the desktop changing while the program
// runs: a taller bar, or an output of another size, and the walker follows. At an output
// scale of 2 the same holds for the shot's 2 x 2 blocks.
#include "program_fixture.h"

namespace {

using tk::PixelRect;
using wltest::ProgramTest;

constexpr const char* kText = "おさんぽ、おさんぽ～";

struct SideCase {
  bool walkingLeft;
  int leftCap, rightCap;  // cap records of frmL and frmR
  int scale = 1;
};

class BalloonTest : public ProgramTest, public ::testing::WithParamInterface<SideCase> {
 protected:
  wltest::SwayOptions Desktop() override {
    wltest::SwayOptions o;
    o.scale = GetParam().scale;
    return o;
  }
  void SetUp() override {
    ProgramTest::SetUp();
    StartUp(Walker(false, GetParam().walkingLeft, GetParam().walkingLeft ? 0.95f : 0.02f));
    Tick();
  }
};

TEST_P(BalloonTest, TheCapsOutlinesShowTheDesktopAroundAndTheOutlineIsClosed) {
  for (int balloon = 0; balloon < 2; ++balloon) {  // the first stands higher; both fit
    SCOPED_TRACE(balloon == 0 ? "first balloon" : "second balloon");
    ShowBalloonHere(kText);
    const PixelRect pl = PixelsOf(*frmL), pc = PixelsOf(*frmC), pr = PixelsOf(*frmR);
    const tk::Region left = RegionOf(mod_RGN_pop::CapRgn[GetParam().leftCap]);
    const tk::Region right = RegionOf(mod_RGN_pop::CapRgn[GetParam().rightCap]);
    const PixelRect walker = PixelsOf(*frmWalker);
    const tk::Raster shot = Shot();
    ASSERT_EQ(shot.width, sway->Options().width);
    // Below, x and y are the shot's device pixels; the rectangles are logical.
    const int k = Scale();
    auto ours = [&](int dx, int dy) {
      const int x = dx / k, y = dy / k;
      return (pl.Contains(x, y) && left.Contains(x - pl.left, y - pl.top)) || pc.Contains(x, y) ||
             (pr.Contains(x, y) && right.Contains(x - pr.left, y - pr.top)) ||
             walker.Contains(x, y);
    };
    // Outside the outlines: the desktop, and nothing dark where a cap's corner is cut.
    int wrong = 0;
    for (int y = pl.top * k; y < pl.bottom * k; ++y) {
      for (int x = pl.left * k; x < pr.right * k; ++x) {
        if (ours(x, y) || shot.At(x, y) == wltest::kBackground) continue;
        if (++wrong <= 5) ADD_FAILURE() << x << "," << y << " is " << std::hex << shot.At(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
    // Closed: no white pixel inside touches the desktop, so the black outline runs all
    // round, across the joins of the caps and the strip too.
    int leaks = 0;
    for (int y = pl.top * k; y < pl.bottom * k; ++y) {
      for (int x = pl.left * k; x < pr.right * k; ++x) {
        if ((shot.At(x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          if (shot.At(x + dx, y + dy) == wltest::kBackground && ++leaks <= 5) {
            ADD_FAILURE() << "white at " << x << "," << y << " touches the desktop";
          }
        }
      }
    }
    EXPECT_EQ(leaks, 0);
    int ink = 0, white = 0;
    for (int y = (pc.top + 1) * k; y < (pc.bottom - 2) * k; ++y) {
      for (int x = pc.left * k; x < pc.right * k; ++x) {
        const std::uint32_t p = shot.At(x, y) & 0xFFFFFF;
        ink += p != 0xFFFFFF;
        white += p == 0xFFFFFF;
      }
    }
    EXPECT_GT(ink, 60) << "the text is drawn";
    EXPECT_GT(white, ink) << "on white";
    EXPECT_EQ(Sys().FontCache().Family(frmC->Design().Font), "IPAPGothic");
    frmC->Timer1_Timer();  // what the hide timer does when its two seconds are up
    const tk::Raster after = Shot();
    for (int y = pl.top * k; y < pl.bottom * k; ++y) {
      for (int x = pl.left * k; x < pr.right * k; ++x) {
        if (walker.Contains(x / k, y / k)) continue;
        ASSERT_EQ(after.At(x, y), wltest::kBackground) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, BalloonTest,
    ::testing::Values(SideCase{false, 0, 1}, SideCase{true, 2, 3}, SideCase{false, 0, 1, 2}),
    [](const auto& info) {
      return std::string(info.param.walkingLeft ? "walking_left" : "walking_right") +
             (info.param.scale > 1 ? "_scale" + std::to_string(info.param.scale) : "");
    });

TEST_F(ProgramTest, ABarMadeTallerWhileRunningTakesTheWalkerUpWithIt) {
  StartUp(Walker(false, false, 0.5f));
  Tick();
  ASSERT_EQ(PixelsOf(*frmWalker).bottom, BarTop());
  for (const int height : {60, 45}) {
    SCOPED_TRACE("bar " + std::to_string(height) + " pixels high");
    sway->Message("command", "bar panel height " + std::to_string(height));
    const int barTop = sway->Options().height - height;
    // The compositor tells the new usable area; the next ticks hear of it.
    for (int i = 0; i < 100 && Sys().UsableHeight() != barTop; ++i) Tick(), Sys().Sleep(20);
    ASSERT_EQ(Sys().UsableHeight(), barTop);
    Tick();
    EXPECT_EQ(PixelsOf(*frmWalker).bottom, barTop) << "the walker stands on the new line";
    const tk::Raster shot = Shot();
    int lowest = -1;
    const PixelRect at = PixelsOf(*frmWalker);
    const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
    for (int y = at.top; y < at.bottom + 5 && y < shot.height; ++y) {
      for (int x = at.left; x < at.right; ++x) {
        if (shot.At(x, y) == colour) lowest = y;
      }
    }
    EXPECT_EQ(lowest, barTop - 1) << "on the screen too";
  }
}

TEST_F(ProgramTest, AnOutputGivenAnotherSizeGivesTheWalkerItsNewLineAndTalkBand) {
  StartUp(Walker(false, false, 0.1f));
  Tick();
  sway->Message("command", "output HEADLESS-1 resolution 640x480");
  const int barTop = 480 - sway->Options().barHeight;
  for (int i = 0; i < 100 && (Sys().UsableHeight() != barTop || Sys().Screen().widthPx != 640);
       ++i) {
    Tick(), Sys().Sleep(20);
  }
  ASSERT_EQ(Sys().Screen().widthPx, 640);
  ASSERT_EQ(Sys().UsableHeight(), barTop);
  Tick();
  EXPECT_EQ(PixelsOf(*frmWalker).bottom, barTop) << "on the bar's new top edge";
  const float atSigns = frmWalker->TextWidth("＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠");
  EXPECT_EQ(mod_Sub::TalkLimit, tk::CLng(640.0 * 15 - double{atSigns}))
      << "the band of the new width";
  const tk::Raster shot = Shot();
  EXPECT_EQ(shot.width, 640);
  const tk::PixelRect at = PixelsOf(*frmWalker);
  const tk::Region outline =
      RegionOf(mod_RGN_Proc::FrameRgn[mod_Sub::FigureBase + mod_Sub::FrameNo]);
  const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
  int wrong = 0;
  for (int y = at.top; y < at.bottom; ++y) {
    for (int x = at.left; x < at.right; ++x) {
      wrong += (shot.At(x, y) == colour) != outline.Contains(x - at.left, y - at.top);
    }
  }
  EXPECT_EQ(wrong, 0) << "and drawn there";
}

}  // namespace

namespace {

// The faces are let go of between uses: after a tick's sleep none is open, and a balloon
// with characters not drawn before opens them again and shows its text.
TEST_F(ProgramTest, FacesAreLetGoOfBetweenUsesAndOpenedAgainForNewText) {
  StartUp(Walker(false, false, 0.02f));
  Tick();
  Sys().Sleep(1);
  EXPECT_EQ(Sys().FontCache().OpenFaces(), 0) << "after the start's measuring";
  int ink = 0;
  for (const char* text : {"おさんぽ、おさんぽ～", "いま１２時３４分５６秒です"}) {
    SCOPED_TRACE(text);
    ShowBalloonHere(text);
    const tk::Raster shot = Shot();
    EXPECT_EQ(Sys().FontCache().OpenFaces(), 0) << "after the frame that drew the text";
    const PixelRect pc = PixelsOf(*frmC);
    int now = 0;
    for (int y = pc.top + 1; y < pc.bottom - 2; ++y) {
      for (int x = pc.left; x < pc.right; ++x) now += (shot.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GT(now, 60) << "the text is drawn";
    EXPECT_NE(now, ink) << "and it is this balloon's";
    ink = now;
    frmC->Timer1_Timer();
  }
}

}  // namespace
