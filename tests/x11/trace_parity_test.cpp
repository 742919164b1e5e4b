// One walk traced tick by tick on this X server and on the headless desktop, both in this
// process: the walker crosses the screen both ways, wraps, speaks twice on each side and
// has its menu opened and dismissed. Every tick writes the frame, the walker's rectangle
// and outline as the server keeps them (XGetWindowAttributes, XTranslateCoordinates,
// XShapeGetRectangles on a connection of the test's own), which windows show, and while a
// balloon shows, its three windows. The two traces must be equal, line for line.
//
// Where X and the headless desktop differ, and how the trace deals with it:
//
//   what                      X11                              handled by
//   ------------------------  -------------------------------  ---------------------------
//   text widths               Xft faces: eighteen ＠ are 198   the trace measures text by
//                             px as by the headless rule, but  the headless rule on every
//                             the balloon's phrases narrower:  system (traced_system.h)
//                             "ふぁいと！！" 49 px (the rule 66)
//   the baseline              the bottom of _NET_WORKAREA      the test publishes a work
//                                                              area ending at 728
//   the clock                 the wall clock; a balloon lasts  the trace's clock runs 50
//                             2 s                              times as fast on X
//   cap outlines              kept as given, reaching past     balloon outlines are written
//                             their 8-pixel windows            clipped to their windows
//   an unshaped window        XShapeGetRectangles gives its    the trace writes a window
//   (the strip)               whole rectangle                  without an outline whole
//   the menu's entries        drawn, not readable back         the trace writes what the
//                                                              toolkit offered, and whether
//                                                              a menu window showed
//   the right press           XTest, through the input shape   the press is made in the
//                                                              middle of a band of the
//                                                              figure, where both hit it
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "headless_desktop.h"
#include "platform/testing.h"
#include "trace_run.h"
#include "trace_text.h"

namespace {

constexpr int kClockScale = 50;
constexpr int kMenuPatience = 2000;  // turns of the menu's loop before the test gives up

class X11Desktop final : public parity::Desktop {
 public:
  explicit X11Desktop(x11test::Observer& eye) : eye_(eye) {}

  std::unique_ptr<tk::WindowSystem> Open() override {
    auto system = std::make_unique<x11::X11System>(x11::OpenConnectionOrExit());
    current_ = system.get();
    return system;
  }
  int ClockScale() const override { return kClockScale; }
  void Settle() override { XSync(current_->Link().display, False); }
  // Straight from the server, a round trip a question: the program's windows are there
  // for as long as the trace looks at them.
  parity::Seen Look(tk::WindowId id) override {
    Display* d = eye_.display();
    const ::Window w = current_->XWindowOf(id);
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, w, eye_.Root(), 0, 0, &x, &y, &child);
    int count = 0, ordering = 0;
    XRectangle* shape = XShapeGetRectangles(d, w, ShapeBounding, &count, &ordering);
    std::vector<tk::PixelRect> outline;
    for (int i = 0; i < count; ++i) {
      outline.push_back(
          {shape[i].x, shape[i].y, shape[i].x + shape[i].width, shape[i].y + shape[i].height});
    }
    if (shape != nullptr) XFree(shape);
    return {a.map_state == IsViewable, {x, y, x + a.width, y + a.height}, parity::Banded(outline)};
  }
  bool Shown(tk::WindowId id) override {
    XWindowAttributes a{};
    XGetWindowAttributes(eye_.display(), current_->XWindowOf(id), &a);
    return a.map_state == IsViewable;
  }
  void PressRight(std::int32_t x, std::int32_t y) override {
    eye_.MoveTo(x, y);
    eye_.Press(3);
    eye_.Release(3);
    Settle();  // the press has reached the program's connection before its next pump
  }
  void WhileMenuOpen() override {
    if (escapeSent_) return;
    if (!eye_.Shown("sanpo menu").empty()) {
      menuSeen_ = true;
    } else if (++turns_ < kMenuPatience) {
      return;
    }
    eye_.Key(XK_Escape);
    escapeSent_ = true;
  }
  bool TakeMenuSeen() override {
    const bool seen = menuSeen_;
    menuSeen_ = escapeSent_ = false;
    turns_ = 0;
    return seen;
  }

 private:
  x11test::Observer& eye_;
  x11::X11System* current_ = nullptr;  // owned by the toolkit while a run lasts
  bool menuSeen_ = false;
  bool escapeSent_ = false;
  int turns_ = 0;
};

struct ScaleCase {
  const char* resources;  // RESOURCE_MANAGER: the desktop's dots per inch
  int scale;
};

class TraceParityTest : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    eye.SetRootCardinals("_NET_WORKAREA", {0, 0, 1024, 728});
    eye.SetRootResources(GetParam().resources);
  }
  void TearDown() override {
    tk::testing::Reset(nullptr);
    eye.DeleteRootProperty("_NET_WORKAREA");
    eye.DeleteRootProperty("RESOURCE_MANAGER");
  }
  x11test::Observer eye{x11test::TestDisplay()};
};

// At 192 dots per inch the same walk runs in logical pixels of 2 x 2 device pixels: the
// trace, in device pixels, is the headless desktop's at scale 2.
TEST_P(TraceParityTest, TheWalkOnXIsTheWalkOnTheHeadlessDesktop) {
  const int errorsBefore = x11::UnexpectedErrors();
  parity::ScreenSetup screen;
  {
    x11::X11System probe(x11::OpenConnectionOrExit());
    screen = parity::ScreenOf(probe);
  }
  const parity::ScreenSetup scenario;
  ASSERT_EQ(screen.widthPx, scenario.widthPx);
  ASSERT_EQ(screen.heightPx, scenario.heightPx);
  ASSERT_EQ(screen.scale, GetParam().scale);
  ASSERT_EQ(screen.baselinePx, scenario.baselinePx) << "the work area the test published";

  X11Desktop desktop(eye);
  const parity::Lines onX = parity::Trace(desktop);
  const parity::Lines headless = parity::HeadlessTrace(screen);
  const std::string parted = parity::FirstDifference(headless, "headless", onX, "x11");
  if (!parted.empty()) {
    const std::string scale = std::to_string(screen.scale);
    parity::WriteLines("trace-x11-" + scale + ".txt", onX);
    parity::WriteLines("trace-headless-" + scale + ".txt", headless);
    ADD_FAILURE() << parted << "(both traces are in trace-x11-" << scale
                  << ".txt and trace-headless-" << scale << ".txt)";
  }
  EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "the server refused a request";
}

INSTANTIATE_TEST_SUITE_P(Scales, TraceParityTest,
                         ::testing::Values(ScaleCase{"", 1}, ScaleCase{"Xft.dpi:\t192\n", 2}),
                         [](const auto& info) {
                           return "scale" + std::to_string(info.param.scale);
                         });

// The scenario itself, on the headless desktop: it must walk where it says, or the two
// traces above would agree about too little.
struct Walk {
  std::vector<tk::PixelRect> walker;  // by tick, from 0
  std::vector<std::string> shown;     // by tick
  struct Balloon {
    int tick;
    std::string text;
    tk::PixelRect left, strip, right;
  };
  std::vector<Balloon> balloons;
  std::vector<std::string> events, menus;
  std::string end;
};

tk::PixelRect RectAfter(const std::string& line, const std::string& key) {
  tk::PixelRect r;
  const std::size_t at = line.find(key);
  if (at != std::string::npos) {
    std::sscanf(line.c_str() + at + key.size(), "%d,%d,%d,%d", &r.left, &r.top, &r.right,
                &r.bottom);
  }
  return r;
}

std::vector<Walk> Walks(const parity::Lines& trace) {
  std::vector<Walk> walks;
  for (const std::string& line : trace) {
    if (line.rfind("run ", 0) == 0) walks.emplace_back();
    if (walks.empty()) continue;
    Walk& w = walks.back();
    if (line.find(" frame ") != std::string::npos) {
      w.walker.push_back(RectAfter(line, " walker "));
      w.shown.push_back(line.substr(line.rfind(' ') + 1));
    } else if (line.find(" balloon ") != std::string::npos) {
      const std::size_t open = line.find('"'), close = line.rfind('"');
      w.balloons.push_back({std::stoi(line.substr(1)), line.substr(open + 1, close - open - 1),
                            RectAfter(line, "left-cap "), RectAfter(line, "strip "),
                            RectAfter(line, "right-cap ")});
    } else if (line.find(" event ") != std::string::npos) {
      w.events.push_back(line);
    } else if (line.find(" menu ") != std::string::npos) {
      w.menus.push_back(line);
    } else if (line.rfind("end: ", 0) == 0) {
      w.end = line;
    }
  }
  return walks;
}

TEST(TraceScenarioTest, EachWalkerCrossesWrapsSpeaksTwiceOnItsSideAndAMenuComesAndGoes) {
  struct Expected {
    const char* run;
    bool walksLeft;
    std::vector<std::string> phrases;
    std::size_t menus;
  };
  const Expected cases[] = {
      {"A walking right", false, {"ふぁいと！！", "いまは、09:41:07ですよ"}, 1},
      {"B walking left", true, {"なんか、いいことありそうな・・・？！", "ふぅ・・・"}, 0},
  };
  const parity::ScreenSetup screen;
  const std::vector<Walk> walks = Walks(parity::HeadlessTrace(screen));
  ASSERT_EQ(walks.size(), std::size(cases));
  for (std::size_t i = 0; i < walks.size(); ++i) {
    const Walk& w = walks[i];
    const Expected& c = cases[i];
    SCOPED_TRACE(c.run);
    EXPECT_EQ(w.end, "end: 0 scripted draws left") << "every draw was the script's";

    // Across the whole screen, one wrap against the walking direction, and wholly back on.
    int wraps = 0;
    std::int32_t nearest = w.walker.front().left, farthest = nearest;
    for (std::size_t t = 1; t < w.walker.size(); ++t) {
      const std::int32_t step = w.walker[t].left - w.walker[t - 1].left;
      if (c.walksLeft ? step > 0 : step < 0) ++wraps;
      if (wraps == 0) {
        nearest =
            c.walksLeft ? std::max(nearest, w.walker[t].left) : std::min(nearest, w.walker[t].left);
        farthest = c.walksLeft ? std::min(farthest, w.walker[t].left)
                               : std::max(farthest, w.walker[t].left);
      }
    }
    EXPECT_EQ(wraps, 1);
    const tk::PixelRect last = w.walker.back();
    if (c.walksLeft) {
      EXPECT_GE(nearest, screen.widthPx - 40) << "it starts at the right edge";
      EXPECT_LT(farthest, -24) << "and walks wholly off the left one";
      EXPECT_TRUE(last.right <= screen.widthPx && last.left >= 0) << "then comes back on";
    } else {
      EXPECT_EQ(nearest, 0) << "it starts at the left edge";
      EXPECT_GE(farthest, screen.widthPx) << "and walks wholly off the right one";
      EXPECT_TRUE(last.left >= 0 && last.right <= screen.widthPx) << "then comes back on";
    }

    // Two balloons in front of the walker, on its side, gone by the end of their tick.
    std::vector<std::string> phrases;
    for (const Walk::Balloon& b : w.balloons) {
      phrases.push_back(b.text);
      const tk::PixelRect at = w.walker[static_cast<std::size_t>(b.tick)];
      EXPECT_EQ(c.walksLeft ? b.right.left : b.left.left, c.walksLeft ? at.left : at.right);
      EXPECT_EQ(b.left.right, b.strip.left);
      EXPECT_EQ(b.strip.right, b.right.left);
    }
    EXPECT_EQ(phrases, c.phrases);
    for (const std::string& shown : w.shown) ASSERT_EQ(shown, "W---") << "only the walker";

    EXPECT_EQ(w.menus.size(), c.menus);
    EXPECT_EQ(w.events.size(), c.menus) << "the one right press is the only event";
    for (const std::string& m : w.menus) EXPECT_NE(m.find(" seen, answered -1"), m.npos) << m;
    for (const std::string& e : w.events) {
      EXPECT_NE(e.find(" mouse-down walker button 2 "), e.npos) << e;
    }
  }
}

}  // namespace
