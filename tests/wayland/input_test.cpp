// Presses of a real pointer (our virtual one) through sway: a press on a figure pixel
// reaches the walker with its place in the window, a press on a clear pixel of the
// walker's window reaches the window below and nothing of ours, the menu opens on a right
// press and closes on a click outside it, its top entry shows the version box, which Enter
// and its close box close, and its bottom entry ends the program with status 0.
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "clients.h"
#include "pointer_spots.h"
#include "program_fixture.h"
#include "support/child_process.h"
#include "walker/frm_Version.h"

namespace {

using tk::PixelRect;
using wltest::ProgramTest;

class InputTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartUp(Walker(false, false, 0.5f));
    Shot();
    const int index = mod_Sub::FigureBase + mod_Sub::FrameNo;
    spots = wltest::SpotsOf(PixelsOf(*frmWalker), RegionOf(mod_RGN_Proc::FrameRgn[index]));
    ASSERT_GE(spots.insideX, 0);
    ASSERT_GE(spots.outsideX, 0);
    // The pointer moves in the desktop's logical pixels.
    mouse = std::make_unique<wltest::VirtualPointer>(
        sway->Socket(), sway->Options().width / Scale(), sway->Options().height / Scale());
    // The seat has a pointer only from now on; the program takes it up in its pump, and
    // the compositor has its request before the first press.
    for (int turn = 0; turn < 1000 && !Sys().HasPointer(); ++turn) EventsFor(10);
    ASSERT_TRUE(Sys().HasPointer()) << "the program took up the seat's pointer";
    Sys().Roundtrip();
    EventsFor(0);
  }
  void TearDown() override {
    mouse.reset();  // before its compositor goes
    ProgramTest::TearDown();
  }
  // The program's events of the next `ms`, as its event pump would take them.
  std::vector<tk::Event> EventsFor(int ms) {
    std::vector<tk::Event> events;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Sys().WaitForInput(Sys().Milliseconds() + 20);
      Sys().PollEvents(events);
    }
    return events;
  }
  // Each button pressed on a figure pixel reaches the walker with its place in the
  // window, in the window system's device pixels: the toolkit divides them by k.
  void PressesOnTheFigureReachTheWalker() {
    const PixelRect at = PixelsOf(*frmWalker);
    const int k = Scale();
    struct Case {
      std::uint32_t code;
      int button;
    };
    for (const Case& c : {Case{BTN_RIGHT, 2}, Case{BTN_LEFT, 1}, Case{BTN_MIDDLE, 4}}) {
      SCOPED_TRACE("button " + std::to_string(c.button));
      mouse->Click(spots.insideX, spots.insideY, c.code);
      const std::vector<tk::Event> events = EventsFor(300);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].type, tk::EventType::MouseDown);
      EXPECT_EQ(events[0].window, frmWalker->Window());
      EXPECT_EQ(events[0].button, c.button);
      EXPECT_EQ(events[0].x / k, spots.insideX - at.left);
      EXPECT_EQ(events[0].y / k, spots.insideY - at.top);
    }
  }
  wltest::Spots spots;
  std::unique_ptr<wltest::VirtualPointer> mouse;
};

// The same desktop at an output scale of 2.
class ScaledInputTest : public InputTest {
 protected:
  wltest::SwayOptions Desktop() override {
    wltest::SwayOptions o;
    o.scale = 2;
    return o;
  }
};

TEST_F(InputTest, APressOnAFigurePixelReachesTheWalkerAtItsPlaceInTheWindow) {
  PressesOnTheFigureReachTheWalker();
}

TEST_F(ScaledInputTest, APressOnAFigurePixelReachesTheWalkerAtScaleTwo) {
  ASSERT_EQ(Sys().Screen().scale, 2);
  PressesOnTheFigureReachTheWalker();
}

TEST_F(InputTest, APressOnAClearPixelGoesToTheWindowBelowAndNotToUs) {
  wltest::Catcher below(sway->Socket());
  ASSERT_TRUE(below.Shown());
  mouse->Click(spots.outsideX, spots.outsideY, BTN_RIGHT);
  EXPECT_TRUE(EventsFor(300).empty()) << "nothing of ours heard it";
  for (int i = 0; i < 30 && below.Presses() == 0; ++i) below.Pump(10);
  EXPECT_EQ(below.Presses(), 1) << "the window below did";
  // And above the walker, in the stage's clear band: the same.
  mouse->Click(spots.insideX, PixelsOf(*frmWalker).top - 20, BTN_RIGHT);
  EXPECT_TRUE(EventsFor(300).empty());
  for (int i = 0; i < 30 && below.Presses() == 1; ++i) below.Pump(10);
  EXPECT_EQ(below.Presses(), 2);
}

TEST_F(InputTest, ARightPressOpensTheMenuAtThePointerAndAClickOutsideClosesIt) {
  const PixelRect menu = MenuOfARightPressThenAClickAway(
      *mouse, [this] { return sway->Screenshot(); }, spots.insideX, spots.insideY);
  ASSERT_FALSE(menu.Empty()) << "the menu was shown";
  // At the pointer, flipped up where the output ends below it.
  EXPECT_TRUE(menu.left == spots.insideX || menu.right == spots.insideX + 1) << menu.left;
  EXPECT_TRUE(menu.top == spots.insideY || menu.bottom == spots.insideY + 1) << menu.top;
  EXPECT_GE(menu.bottom - menu.top, 40) << "two entries and a separator";
  const tk::Raster after = Shot();
  EXPECT_TRUE(wltest::MenuOn(after).Empty()) << "the click outside closed it";
  EXPECT_EQ(tk::testing::LoadedForms(), 1u) << "and picked nothing";
}

TEST_F(InputTest, TheTopEntryShowsTheVersionBoxWhichEnterAndTheCloseBoxClose) {
  for (const bool byEnter : {true, false}) {
    SCOPED_TRACE(byEnter ? "Enter" : "the close box");
    std::atomic<int> stage{0};
    std::atomic<bool> closed{false};
    std::string tree;
    PixelRect menuSeen;
    std::thread user([&] {
      mouse->Click(spots.insideX, spots.insideY, BTN_RIGHT);
      PixelRect menu;
      for (int i = 0; i < 200 && menu.Empty(); ++i)
        usleep(20000), menu = wltest::MenuOn(sway->Screenshot());
      menuSeen = menu;
      // The top entry's row, below the border and the padding.
      mouse->Click((menu.left + menu.right) / 2, menu.top + 12, BTN_LEFT);
      for (int i = 0; i < 200 && tree.find("バージョン情報") == std::string::npos; ++i) {
        usleep(20000);
        tree = sway->Message("get_tree");
      }
      stage = 1;
      while (stage != 2) usleep(5000);
      // Until the box has gone, or for long enough to show it never will.
      for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
        if (byEnter) {
          // wtype's keyboard comes and goes with it: the program takes it up while wtype
          // waits, and a key typed before it has is lost, so one that was is typed again.
          const std::string cmd = "WAYLAND_DISPLAY='" + sway->Socket() + "' wtype -s 400 -k Return";
          if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "wtype";
        } else {
          // The close box sits at the right end of the caption bar, just below the bar's
          // top row: found from the top row's last pixel of the bar's colour, once the
          // compositor shows the box.
          const tk::Raster shot = sway->Screenshot();
          int cx = -1, cy = -1;
          for (int y = 0; y < shot.height && cx < 0; ++y) {
            for (int x = shot.width - 1; x > 0 && cx < 0; --x) {
              if (shot.At(x, y) == 0xFF0A246A && shot.At(x - 1, y) == 0xFF0A246A)
                cx = x - 9, cy = y + 6;
            }
          }
          if (cx >= 0) mouse->Click(cx, cy, BTN_LEFT);
        }
        for (int i = 0; i < 50 && !closed; ++i) usleep(20000);
      }
      stage = 3;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool shown = false, gone = false;
    while (stage != 3 && std::chrono::steady_clock::now() < until) {
      Sys().WaitForInput(Sys().Milliseconds() + 20);
      tk::DoEvents();
      if (stage == 1) {
        shown = frm_Version.Loaded();
        stage = 2;
      }
      if (stage == 2 && !frm_Version.Loaded()) gone = closed = true;
    }
    user.join();
    EXPECT_TRUE(shown) << "the version box came up; the menu was at " << menuSeen.left << ","
                       << menuSeen.top << " to " << menuSeen.right << "," << menuSeen.bottom;
    EXPECT_NE(tree.find("\"app_id\": \"sanpo\""), std::string::npos) << tree.substr(0, 400);
    EXPECT_NE(tree.find("\"type\": \"floating_con\""), std::string::npos)
        << "fixed in size, so sway floats it";
    EXPECT_TRUE(gone) << "and closed again";
  }
}

class QuitTest : public ::testing::Test {
 protected:
  wltest::Sway sway;
};

TEST_F(QuitTest, TheBottomEntryEndsTheProgramWithStatusZero) {
  // The seat has its pointer before the program comes: the program takes it up as it
  // starts, so it has it once the walker shows.
  wltest::VirtualPointer mouse(sway.Socket(), sway.Options().width, sway.Options().height);
  // The program in a child of its own: ending it ends the process.
  const std::string socket = sway.Socket();
  x11test::Child program = x11test::Child::Fork([&] {
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    std::string why;
    std::unique_ptr<tk::WindowSystem> system = wl::TryCreateSystem(why);
    if (!system) return 3;
    program_state::Fresh(std::move(system));
    tk::testing::ScriptRandom({0.0f, 0.25f, 0.25f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f});
    program_state::StartLikeMain();
    for (;;) {  // Main's loop, without the walk: the walker stays where it stands
      tk::System().Sleep(10);
      tk::DoEvents();
    }
  });
  // Where the walker stands: the pixels that are not the desktop's, above the bar.
  const int barTop = sway.Options().height - sway.Options().barHeight;
  int fx = -1, fy = -1;
  for (int attempt = 0; attempt < 200 && fx < 0; ++attempt) {
    usleep(20000);
    const tk::Raster shot = sway.Screenshot();
    for (int y = barTop - 8; y > barTop - 32 && fx < 0; --y)
      for (int x = 1; x + 1 < shot.width && fx < 0; ++x)
        if (shot.At(x - 1, y) != wltest::kBackground && shot.At(x, y) != wltest::kBackground &&
            shot.At(x + 1, y) != wltest::kBackground)
          fx = x, fy = y;
  }
  ASSERT_GE(fx, 0) << "the walker came up";
  mouse.Click(fx, fy, BTN_RIGHT);
  PixelRect menu;
  for (int i = 0; i < 200 && menu.Empty(); ++i)
    usleep(20000), menu = wltest::MenuOn(sway.Screenshot());
  ASSERT_FALSE(menu.Empty());
  mouse.Click((menu.left + menu.right) / 2, menu.bottom - 12, BTN_LEFT);  // the bottom entry
  EXPECT_EQ(program.Wait(10000), 0);
}

}  // namespace
