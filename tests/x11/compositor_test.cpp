// sanpo under compositors that draw shadows: picom, xcompmgr, GNOME's window manager and
// KDE's. Around a shaped window a shadow would be the whole window's square, or a
// silhouette round the figure; either way the desktop round the walker and the balloon
// must look as it does when they are gone.
#include <gtest/gtest.h>  // first: Xlib's macros would break its headers

#include "desktop_session.h"
#include "window_fixture.h"
//
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "balloon/frmC.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/native_system.h"
#include "platform/png/png.h"
#include "platform/testing.h"
#include "support/program_state.h"
#include "walker/frmWalker.h"

namespace {

using tk::PixelRect;
using x11test::DesktopSession;

// The colour the scripted draws below give the walker: 139 = 0.1 × 128 + 127, each channel.
constexpr std::uint32_t kWalkerColour = 0x8B8B8B;

// The walker standing still with a balloon beside it, in a process of its own that runs
// its event pump until it is ended.
x11test::Child SpeakingIn(DesktopSession& s) {
  setenv("DISPLAY", s.Display().c_str(), 1);
  return x11test::Child::Fork([] {
    program_state::Fresh(tk::CreateNativeSystem());
    tk::testing::ScriptRandom({0.0f, 0.25f, 0.25f, 0.4f, 0.0f, 0.1f, 0.1f, 0.1f});
    FrmWalker& w = program_state::StartLikeMain();
    mod_RGN_pop::ShowBalloon("こんにちは", w.Left() + w.Width(), w.Top() + 100, 0);
    frmC->Timer1.Enabled(false);  // the balloon stays while the test looks
    for (;;) {
      tk::DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  });
}

bool CompositorRuns(DesktopSession& s) {
  return DesktopSession::Within(15000, [&] {
    ::Display* d = s.Eye().display();
    return XGetSelectionOwner(d, XInternAtom(d, "_NET_WM_CM_S0", False)) != None;
  });
}

// Captures `area` until two captures a moment apart agree: what the compositor draws in its
// own time (a window fading in or out) has settled; a shadow stays.
tk::Raster Settled(DesktopSession& s, const PixelRect& area) {
  tk::Raster last = s.Eye().Capture(area);
  DesktopSession::Within(10000, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    tk::Raster now = s.Eye().Capture(area);
    const bool still = now.pixels == last.pixels;
    last = std::move(now);
    return still;
  });
  return last;
}

// Whether two pixels differ by more than the dither of a desktop's gradient (mutter's
// background comes back a level off here and there); a shadow is darker by up to 22.
bool Apart(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 3 || d < -3) return true;
  }
  return false;
}

// The pixels of `a` and `b` (captures of `area`) that differ outside `shapes`; `seen` counts
// those compared.
int Differing(const tk::Raster& a, const tk::Raster& b, const PixelRect& area,
              const std::vector<PixelRect>& shapes, int& seen) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const int sx = area.left + x, sy = area.top + y;
      if (std::any_of(shapes.begin(), shapes.end(),
                      [&](const PixelRect& r) { return r.Contains(sx, sy); })) {
        continue;
      }
      ++seen;
      differing += Apart(a.At(x, y), b.At(x, y));
    }
  }
  return differing;
}

// A window of the test's own shows a shadow: the compositor draws them. A bare
// override-redirect window as ours are, or (`framed`) one the window manager frames, for
// a compositor that gives shadows to its frames only.
void ExpectTheCompositorShadowsAWindowOfItsOwn(DesktopSession& s, bool framed) {
  ::Display* d = s.Eye().display();
  const PixelRect screen{0, 0, 1024, 768};
  const tk::Raster before = Settled(s, screen);
  XSetWindowAttributes a{};
  a.override_redirect = framed ? False : True;
  a.background_pixel = WhitePixel(d, DefaultScreen(d));
  const ::Window control =
      XCreateWindow(d, s.Eye().Root(), 300, 100, 100, 60, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, control);
  s.Eye().Sync();
  int seen = 0, shade = 0;
  DesktopSession::Within(10000, [&] {
    // The window and its frame, wherever the window manager put them, are no shadow: only
    // what lies round them counts.
    std::vector<PixelRect> window{s.Eye().Rect(control)};
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, control, &root, &parent, &kids, &n) && parent != root) {
      window.push_back(s.Eye().Rect(parent));
    }
    if (kids != nullptr) XFree(kids);
    const PixelRect& w = window.back();
    const PixelRect around{std::max(0, w.left - 40), std::max(0, w.top - 40),
                           std::min(1024, w.right + 40), std::min(768, w.bottom + 40)};
    const tk::Raster was = png::Crop(before, around.left, around.top, around.right - around.left,
                                     around.bottom - around.top);
    shade = Differing(was, s.Eye().Capture(around), around, window, seen);
    return shade > 0;
  });
  XDestroyWindow(d, control);
  s.Eye().Sync();
  ASSERT_GT(shade, 0) << "the compositor draws a shadow round a window of no program's";
}

// A light desktop for a compositor that paints black where no window is, where no shadow
// would show: a full-screen window of the desktop's type, which stays at the bottom.
void LightDesktop(DesktopSession& s) {
  ::Display* d = s.Eye().display();
  const ::Window w = XCreateSimpleWindow(d, s.Eye().Root(), 0, 0, 1024, 768, 0, 0, 0xC8D0D8);
  const Atom type[] = {XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False)};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(type), 1);
  XMapWindow(d, w);
  s.Eye().Sync();
  DesktopSession::Within(5000, [&] { return s.Eye().Capture({2, 2, 3, 3}).At(0, 0) == 0xC8D0D8; });
}

// With the walker speaking: no pixel round its figure and the balloon's caps, within 20
// pixels, differs from what the screen shows there once the program has gone.
void ExpectNoShadowRoundTheFigureOrTheCaps(DesktopSession& session, const std::string& what) {
  std::vector<PixelRect> shapes, areas;
  std::vector<tk::Raster> speaking;
  {
    x11test::Child speaker = SpeakingIn(session);
    for (const char* name : {"frmWalker", "LEFT", "CENTER", "RIGHT"}) {
      ASSERT_NE(session.WaitClient(name, 5000), 0u) << name;
      const std::vector<::Window> shown = session.Clients(name);
      ASSERT_EQ(shown.size(), 1u) << name;
      const PixelRect r = session.Eye().Rect(shown.front());
      const int margin = 20;
      areas.push_back({std::max(0, r.left - margin), std::max(0, r.top - margin),
                       std::min(1024, r.right + margin), std::min(768, r.bottom + margin)});
      for (const PixelRect& b : session.Eye().Outline(shown.front(), ShapeBounding)) {
        shapes.push_back({r.left + b.left, r.top + b.top, r.left + b.right, r.top + b.bottom});
      }
    }
    // The figure shows in its colour, every pixel opaque (its window has alpha), once the
    // compositor has drawn it; only then is the screen round it worth a look.
    const std::size_t figureBands =
        session.Eye().Outline(session.Clients("frmWalker").at(0), ShapeBounding).size();
    int off = 0;
    DesktopSession::Within(10000, [&] {
      const tk::Raster shot = session.Eye().Capture(areas[0]);
      off = 0;
      for (std::size_t i = 0; i < figureBands; ++i) {
        const PixelRect& band = shapes[i];
        for (int y = std::max(band.top, 0); y < std::min(band.bottom, 768); ++y) {
          for (int x = std::max(band.left, 0); x < std::min(band.right, 1024); ++x) {
            off += (shot.At(x - areas[0].left, y - areas[0].top) & 0xFFFFFF) != kWalkerColour;
          }
        }
      }
      return off == 0;
    });
    EXPECT_EQ(off, 0) << what << ": the figure's pixels in its colour";
    for (const PixelRect& a : areas) speaking.push_back(Settled(session, a));
    session.End(speaker);
  }
  ASSERT_TRUE(DesktopSession::Within(5000, [&] { return session.Clients("frmWalker").empty(); }));
  int seen = 0, differing = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    differing += Differing(speaking[i], Settled(session, areas[i]), areas[i], shapes, seen);
  }
  EXPECT_GT(seen, 1000);
  EXPECT_EQ(differing, 0) << what;
}

struct CompositorCase {
  const char* what;
  std::vector<std::string> command;
};

class CompositorTest : public ::testing::TestWithParam<CompositorCase> {
 protected:
  DesktopSession session;
};

TEST_P(CompositorTest, NoShadowDarkensTheDesktopAroundTheFigureOrTheCaps) {
  std::vector<std::string> command = GetParam().command;
  if (command.size() > 1 && command[1] == "--config") {
    // The shipped sample, as a user would start from it; vsync needs a real display.
    std::ifstream in("/usr/share/doc/picom/examples/picom.sample.conf");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const std::size_t vsync = text.find("\nvsync = true;");
    ASSERT_NE(vsync, std::string::npos);
    text.replace(vsync, 14, "\nvsync = false;");
    command[2] = session.WriteConfig("picom/picom.conf", text);
  }
  const std::string program = command.front();
  command.erase(command.begin());
  session.Start(program, command);
  ASSERT_TRUE(CompositorRuns(session)) << program << " took the screen";
  ExpectTheCompositorShadowsAWindowOfItsOwn(session, false);
  ExpectNoShadowRoundTheFigureOrTheCaps(session, GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(
    Shadows, CompositorTest,
    ::testing::Values(CompositorCase{"picom with shadows", {"picom", "-c", "--backend", "xrender"}},
                      CompositorCase{"picom's sample settings",
                                     {"picom", "--config", "", "--backend", "xrender"}},
                      CompositorCase{"xcompmgr with shadows", {"xcompmgr", "-c"}}),
    [](const auto& info) { return x11test::NameOf(info.param.what); });

// GNOME's window manager gives every opaque override-redirect window a shadow of its
// own. One server for both questions: the panel's area as mutter publishes it, and the
// shadow.
TEST(GnomeWindowManagerTest, TheWalkerStandsOnThePanelAndCastsNoShadow) {
  DesktopSession session;
  session.StartBus();
  session.StartWindowManager("mutter", {"--x11", "--replace", "--sm-disable"});
  ASSERT_TRUE(CompositorRuns(session));
  const std::string rc =
      session.WriteConfig("tint2/bottom.tint2rc", x11test::Tint2Config("bottom", 30));
  session.Start("tint2", {"-c", rc});
  const PixelRect panel = x11test::WaitPanel(session, "Tint2");
  ASSERT_EQ(panel.top, 738);
  ASSERT_TRUE(DesktopSession::Within(5000, [&] {
    return !session.Eye().Cardinals(session.Eye().Root(), "_GTK_WORKAREAS_D0").empty();
  })) << "mutter publishes its areas per monitor";
  x11test::Child& sanpo = session.StartSanpo();
  EXPECT_EQ(x11test::WaitWalkerAt(session, 738), 738) << "on the panel";
  session.End(sanpo);
  ExpectTheCompositorShadowsAWindowOfItsOwn(session, false);
  ExpectNoShadowRoundTheFigureOrTheCaps(session, "mutter");
}

// KDE's window manager, compositing, with its Breeze frames: it gives a shadow to what it
// frames, and to an override-redirect window only when the window asks for one.
TEST(KWinShadowTest, TheWalkerCastsNoShadow) {
  DesktopSession session;
  session.StartBus();
  session.WriteConfig("kwinrc", "[org.kde.kdecoration2]\nlibrary=org.kde.breeze\n");
  // Not StartWindowManager: KWin does not answer _NET_REQUEST_FRAME_EXTENTS.
  session.Start("kwin_x11", {"--replace"});
  ASSERT_TRUE(CompositorRuns(session)) << "KWin composites";
  LightDesktop(session);
  ExpectTheCompositorShadowsAWindowOfItsOwn(session, true);
  ExpectNoShadowRoundTheFigureOrTheCaps(session, "KWin");
}

}  // namespace
