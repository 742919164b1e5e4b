// The balloon on a real X server: three windows side by side with the caps' outlines,
// a closed black outline round white, the text in a Japanese face, and no trace of the
// caps' red.
#include "program_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>

#include <X11/keysym.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/child_process.h"

namespace {

using tk::PixelRect;
using x11test::ProgramTest;

constexpr const char* kText = "おさんぽ、おさんぽ～";

struct SideCase {
  bool walkingLeft;
  int leftCap, rightCap;  // cap records of frmL and frmR
};

class BalloonTest : public ProgramTest, public ::testing::WithParamInterface<SideCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // In the band next to the edge the walker came in at, facing the middle.
    StartUp(Walker(false, GetParam().walkingLeft, GetParam().walkingLeft ? 0.95f : 0.02f));
    Tick();
  }
};

TEST_P(BalloonTest, ThreeWindowsSideBySideWithTheCapOutlines) {
  for (int balloon = 0; balloon < 2; ++balloon) {  // the first stands higher; both fit
    SCOPED_TRACE(balloon == 0 ? "first balloon" : "second balloon");
    ShowBalloonHere(kText);
    const ::Window l = X(*frmL), c = X(*frmC), r = X(*frmR);
    for (::Window w : {l, c, r}) EXPECT_TRUE(eye.IsShown(w));
    const PixelRect pl = eye.Rect(l), pc = eye.Rect(c), pr = eye.Rect(r);
    EXPECT_EQ(pl, PixelsOf(*frmL));
    EXPECT_EQ(pc, PixelsOf(*frmC));
    EXPECT_EQ(pr, PixelsOf(*frmR));
    EXPECT_EQ(pl.right, pc.left) << "no gap between the left cap and the strip";
    EXPECT_EQ(pc.right, pr.left) << "nor between the strip and the right cap";
    EXPECT_EQ(pl.top, pr.top);
    EXPECT_EQ(pc.top, pl.top + 1) << "the strip covers the caps' rows 1 to 15";
    EXPECT_EQ(pc.bottom, pl.top + 16);
    EXPECT_EQ(pl.bottom - pl.top, 18);
    EXPECT_EQ(eye.Outline(l, ShapeBounding),
              x11test::Banded(RectsOf(mod_RGN_pop::CapRgn[GetParam().leftCap])));
    EXPECT_EQ(eye.Outline(r, ShapeBounding),
              x11test::Banded(RectsOf(mod_RGN_pop::CapRgn[GetParam().rightCap])));
    EXPECT_EQ(eye.Outline(c, ShapeBounding),
              (std::vector<PixelRect>{{0, 0, pc.right - pc.left, pc.bottom - pc.top}}))
        << "the strip is not shaped";
    const PixelRect walker = eye.Rect(X(*frmWalker));
    if (GetParam().walkingLeft) {
      EXPECT_EQ(pr.left, walker.left) << "the tail cap starts at the walker's front edge";
    } else {
      EXPECT_EQ(pl.left, walker.right);
    }
    HideBalloon();
    for (::Window w : {l, c, r}) EXPECT_FALSE(eye.IsShown(w));
  }
}

TEST_P(BalloonTest, TheScreenShowsAClosedOutlineTheTextAndNoRed) {
  ShowBalloonHere(kText);
  const PixelRect pl = eye.Rect(X(*frmL)), pc = eye.Rect(X(*frmC)), pr = eye.Rect(X(*frmR));
  const tk::Raster shot = eye.Capture({pl.left, pl.top, pr.right, pl.top + 18});
  auto at = [&](int x, int y) { return shot.At(x - pl.left, y - pl.top) & 0xFFFFFF; };

  for (std::uint32_t p : shot.pixels) {
    const std::uint32_t red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
    ASSERT_FALSE(red > 200 && green < 60 && blue < 60) << std::hex << p << ": the caps' mask";
  }
  // The strip's lines continue the caps' outline along rows 1 and 15, unbroken from the
  // last outline pixel of one cap to the first of the other.
  for (int row : {1, 15}) {
    const int y = pl.top + row;
    int first = pl.right - 1, last = pr.left;
    while (first > pl.left && at(first - 1, y) == 0) --first;
    while (last < pr.right - 1 && at(last + 1, y) == 0) ++last;
    for (int x = first; x <= last; ++x) ASSERT_EQ(at(x, y), 0u) << "row " << row << ", x " << x;
    EXPECT_LT(first, pl.right - 1) << "row " << row << ": the left cap's outline joins in";
    EXPECT_GT(last, pr.left) << "row " << row << ": the right cap's outline joins in";
  }
  int ink = 0, white = 0;
  for (int y = pc.top + 1; y < pc.bottom - 2; ++y) {
    for (int x = pc.left; x < pc.right; ++x) {
      const std::uint32_t p = at(x, y);
      ink += p != 0xFFFFFF;
      white += p == 0xFFFFFF;
    }
  }
  EXPECT_GT(ink, 60) << "the text is drawn";
  EXPECT_GT(white, ink) << "on white";
  EXPECT_EQ(Sys().FontCache().Family(frmC->Design().Font), "IPAPGothic");
}

INSTANTIATE_TEST_SUITE_P(Sides, BalloonTest,
                         ::testing::Values(SideCase{false, 0, 1}, SideCase{true, 2, 3}),
                         [](const auto& info) {
                           return std::string(info.param.walkingLeft ? "walking_left"
                                                                     : "walking_right");
                         });

TEST_F(ProgramTest, ASpeakingStepHoldsTheWalkerUntilTheBalloonHasGone) {
  StartUp(Walker(false, false, 0.02f));
  const float left = frmWalker->Left();
  const auto begun = std::chrono::steady_clock::now();
  Tick(3.5f / 400);  // the talk draw that speaks, inside the band
  const auto held = std::chrono::steady_clock::now() - begun;
  Flush();
  EXPECT_GE(held, std::chrono::milliseconds(1900)) << "the two-second balloon was waited out";
  EXPECT_TRUE(frmWalker->timerEnabled);
  EXPECT_FLOAT_EQ(frmWalker->Left(), left + 4);
  for (::Window w : {X(*frmL), X(*frmC), X(*frmR)}) EXPECT_FALSE(eye.IsShown(w));
  EXPECT_TRUE(eye.IsShown(X(*frmWalker)));
}

// This thread's voluntary context switches so far: one for each time it blocked.
long BlockedSoFar() {
  std::ifstream status("/proc/thread-self/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == "voluntary_ctxt_switches:") status >> value;
  }
  return value;
}

TEST_F(ProgramTest, TheBalloonWaitBlocksUntilInputOrItsTimerAndServesAPressAtOnce) {
  StartUp(Walker(false, false, 0.02f));
  const tk::PixelRect walker = eye.Rect(X(*frmWalker));
  // Another client plays the user: a right press on the walker once the balloon is up,
  // then Esc as soon as the menu shows. It ends with 0 when the menu came while the
  // balloon was still there: a wait that slept through input would show it only when the
  // balloon has gone.
  x11test::Child user = x11test::Child::Fork([walker] {
    x11test::Observer hand{x11test::TestDisplay()};
    if (hand.WaitShown("CENTER", 10000) == 0) return 4;
    hand.Click(walker.left + 12, walker.bottom - 3, 3);
    const ::Window menu = hand.WaitShown("sanpo menu", 10000);
    if (menu == 0) return 2;
    const bool balloonStillUp = !hand.Shown("CENTER").empty();
    // The menu takes the keyboard only after it is shown; until then a key goes to the
    // window under the pointer, which opened the menu above itself. With the pointer on
    // the menu the Esc reaches it either way.
    const tk::PixelRect m = hand.Rect(menu);
    hand.MoveTo((m.left + m.right) / 2, (m.top + m.bottom) / 2);
    hand.Key(XK_Escape);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (hand.IsShown(menu) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (hand.IsShown(menu)) {
      hand.Key(XK_Escape);  // a test that went wrong must not hang
      return 3;
    }
    return balloonStillUp ? 0 : 1;
  });
  const long blockedBefore = BlockedSoFar();
  const auto begun = std::chrono::steady_clock::now();
  Tick(3.5f / 400);  // the talk draw that speaks, inside the band
  const auto held = std::chrono::steady_clock::now() - begun;
  const long blocked = BlockedSoFar() - blockedBefore;
  EXPECT_EQ(user.Wait(10000), 0) << "the press was served at once, the menu closed by Esc (1: "
                                    "the menu came after the balloon had gone, 2: never, 3: Esc "
                                    "did not close it, 4: no balloon)";
  EXPECT_GE(held, std::chrono::milliseconds(1900)) << "the two-second balloon was waited out";
  EXPECT_LT(held, std::chrono::milliseconds(4000));
  EXPECT_TRUE(frmWalker->timerEnabled);
  // A wait of 1 ms turns would block some 2,000 times; this one blocks for each input
  // (the press, the menu's own events) and for the timer.
  EXPECT_LT(blocked, 200) << "the wait turned without cause";
  Flush();
  for (::Window w : {X(*frmL), X(*frmC), X(*frmR)}) EXPECT_FALSE(eye.IsShown(w));
}

TEST_F(ProgramTest, TheBalloonsWindowsGetNoCloseRequestAndIgnoreOneSentAnyway) {
  StartUp(Walker(false, false, 0.02f));
  ShowBalloonHere("ふぁいと！！");
  for (::Window w : {X(*frmL), X(*frmC), X(*frmR)}) {
    XWindowAttributes a{};
    XGetWindowAttributes(eye.display(), w, &a);
    EXPECT_TRUE(a.override_redirect) << "no window manager offers to close it";
    eye.AskToClose(w);
  }
  tk::DoEvents();
  Flush();
  EXPECT_TRUE(frmL.Loaded() && frmC.Loaded() && frmR.Loaded());
  for (::Window w : {X(*frmL), X(*frmC), X(*frmR)}) EXPECT_TRUE(eye.IsShown(w));
  EXPECT_TRUE(frmC->Timer1.Enabled()) << "the hide timer still runs";
  HideBalloon();
  EXPECT_TRUE(frmWalker->timerEnabled);
}

}  // namespace
