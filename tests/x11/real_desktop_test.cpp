// sanpo on real desktops: Debian's own window managers, panels and compositors on a
// server of the test's own. The walker stands on the panel's top edge wherever and
// whenever the panel comes, and follows it when it changes.
#include <gtest/gtest.h>  // first: Xlib's macros would break its headers

#include "desktop_session.h"
#include "window_fixture.h"
//
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/native_system.h"
#include "platform/numbers.h"
#include "platform/testing.h"
#include "platform/x11/x11_system.h"
#include "support/program_state.h"
#include "test_display.h"
#include "walker/frmWalker.h"
#include "walker/frm_Version.h"
#include "walker/mod_Sub.h"
#include "xvfb.h"

namespace {

using tk::PixelRect;
using x11test::DesktopSession;
using x11test::WaitPanel;
using x11test::WaitWalkerAt;

tk::PixelRect PixelRectOf(const tk::Form& f) {
  return tk::ToPixels({f.Left(), f.Top(), f.Width(), f.Height()}, 15, 15);
}

// The version box in a process of its own, as the menu opens it; the process ends with
// status 0 once the box has been unloaded.
x11test::Child VersionBoxIn(DesktopSession& s) {
  setenv("DISPLAY", s.Display().c_str(), 1);
  return x11test::Child::Fork([] {
    program_state::Fresh(tk::CreateNativeSystem());
    frm_Version->Show();
    for (int i = 0; i < 3000 && frm_Version.Loaded(); ++i) {
      tk::DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return frm_Version.Loaded() ? 1 : 0;
  });
}

// The window manager's frame around a client: its ancestor just below the root.
::Window FrameOf(DesktopSession& s, ::Window client) {
  ::Display* d = s.Eye().display();
  ::Window w = client;
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return w;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// The version box on a window manager: centred as a whole window, its frame included; a
// close box and no minimize or maximize; Enter and the close box close it.
struct VersionBoxCheck {
  DesktopSession& s;
  // Where the frame's close box is in the window manager's default theme, from the
  // frame's top-right corner.
  int closeFromRight, closeFromTop;

  void CentredWithoutMinimizeOrMaximize(::Window client) {
    // A window manager that sets the frame's extents only as it maps the box sees it
    // placed once more around its frame a moment later.
    PixelRect f, c;
    DesktopSession::Within(2000, [&] {
      f = s.Eye().Rect(FrameOf(s, client));
      c = s.Eye().Rect(client);
      return std::abs(f.left + f.right - 1024) <= 2 && std::abs(f.top + f.bottom - 768) <= 2;
    });
    EXPECT_GT(c.top, f.top) << "framed, with a title bar";
    EXPECT_NEAR((f.left + f.right) / 2.0, 512, 1) << "the frame's centre is the screen's";
    EXPECT_NEAR((f.top + f.bottom) / 2.0, 384, 1);
    const std::vector<std::string> actions = s.Eye().AtomNames(client, "_NET_WM_ALLOWED_ACTIONS");
    auto has = [&](const char* a) {
      return std::find(actions.begin(), actions.end(), a) != actions.end();
    };
    EXPECT_TRUE(has("_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(has("_NET_WM_ACTION_RESIZE"));
  }
  // What a pager asks the window manager for when its user closes a window.
  void CloseBox(::Window client) {
    ::Display* d = s.Eye().display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;  // from a pager
    XSendEvent(d, s.Eye().Root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XSync(d, False);
  }
  void Run() {
    {
      x11test::Child box = VersionBoxIn(s);
      const ::Window client = s.WaitClient("バージョン情報", 5000);
      ASSERT_NE(client, 0u);
      CentredWithoutMinimizeOrMaximize(client);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // focused once mapped
      s.Eye().Key(XK_Return);
      EXPECT_EQ(box.Wait(5000), 0) << "Enter pressed OK";
    }
    {
      x11test::Child box = VersionBoxIn(s);
      const ::Window client = s.WaitClient("バージョン情報", 5000);
      ASSERT_NE(client, 0u);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the frame is drawn
      const PixelRect f = s.Eye().Rect(FrameOf(s, client));
      s.Eye().Click(f.right - closeFromRight, f.top + closeFromTop, 1);
      EXPECT_EQ(box.Wait(5000), 0) << "a click on the frame's close box unloaded it";
    }
    {
      x11test::Child box = VersionBoxIn(s);
      const ::Window client = s.WaitClient("バージョン情報", 5000);
      ASSERT_NE(client, 0u);
      CloseBox(client);
      EXPECT_EQ(box.Wait(5000), 0) << "a pager's close unloaded it";
    }
  }
};

// At 96, 192 and 288 dots per inch the box's client area is exactly k times the design's
// 263 x 75 logical pixels, inside a frame the window manager draws at its own size.
void ExpectTheClientAreaKTimesTheDesign(DesktopSession& s) {
  for (const auto& [dpi, scale] : {std::pair{96, 1}, {192, 2}, {288, 3}}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const int k = scale;  // a plain variable: a lambda may not take a structured binding
    s.Eye().SetRootResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
    x11test::Child box = VersionBoxIn(s);
    const ::Window client = s.WaitClient("バージョン情報", 5000);
    ASSERT_NE(client, 0u);
    PixelRect c{};
    DesktopSession::Within(2000, [&] {
      c = s.Eye().Rect(client);
      return c.right - c.left == 263 * k && c.bottom - c.top == 75 * k;
    });
    EXPECT_EQ(c.right - c.left, 263 * k);
    EXPECT_EQ(c.bottom - c.top, 75 * k);
    s.Eye().AskToClose(client);
    EXPECT_EQ(box.Wait(5000), 0);
  }
  s.Eye().DeleteRootProperty("RESOURCE_MANAGER");
}

class OpenboxTest : public ::testing::Test {
 protected:
  void StartOpenbox() { session.StartWindowManager("openbox", {"--sm-disable"}); }
  x11test::Child& StartTint2(const std::string& edge, int height) {
    const std::string rc = session.WriteConfig(
        "tint2/" + edge + std::to_string(height) + ".tint2rc", x11test::Tint2Config(edge, height));
    return session.Start("tint2", {"-c", rc});
  }
  DesktopSession session;
};

TEST_F(OpenboxTest, TheWalkerStandsOnTint2sTopEdgeAlongTheBottom) {
  StartOpenbox();
  StartTint2("bottom", 30);
  const PixelRect panel = WaitPanel(session, "Tint2");
  ASSERT_EQ(panel.bottom, 768);
  ASSERT_EQ(panel.top, 738);
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, panel.top), panel.top);
}

TEST_F(OpenboxTest, WithTint2AtTheTopTheWalkerStandsOnTheScreensBottom) {
  StartOpenbox();
  StartTint2("top", 30);
  ASSERT_EQ(WaitPanel(session, "Tint2").top, 0);
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, 768), 768);
}

TEST_F(OpenboxTest, APanelStartedAfterSanpoAndRestartedTallerIsFollowed) {
  StartOpenbox();
  session.StartSanpo();
  ASSERT_EQ(WaitWalkerAt(session, 768), 768) << "no panel yet: the screen's bottom";
  x11test::Child& first = StartTint2("bottom", 30);
  EXPECT_EQ(WaitWalkerAt(session, 738, 5000), 738) << "onto the late panel within a few ticks";
  session.End(first);
  EXPECT_EQ(WaitWalkerAt(session, 768, 5000), 768) << "the panel went";
  StartTint2("bottom", 48);
  EXPECT_EQ(WaitWalkerAt(session, 720, 5000), 720) << "onto the taller panel";
}

TEST_F(OpenboxTest, TheVersionBoxIsCentredWithACloseBoxOnly) {
  StartOpenbox();
  VersionBoxCheck{session, 11, 10}.Run();
}

TEST_F(OpenboxTest, AtEachScaleTheVersionBoxsClientAreaIsExactlyKTimesItsDesign) {
  StartOpenbox();
  ExpectTheClientAreaKTimesTheDesign(session);
}

// Where `w` lies among the root's children, bottom (0) to top; -1 when it is none of them.
int StackIndex(DesktopSession& s, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int at = -1;
  if (XQueryTree(s.Eye().display(), s.Eye().Root(), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      if (children[i] == w) at = static_cast<int>(i);
    }
  }
  if (children != nullptr) XFree(children);
  return at;
}

// A window of the test's own that asks to be maximized, as a user's browser would; its
// frame once the window manager has framed and shown it, else 0.
::Window MaximizedWindow(DesktopSession& s, const char* name) {
  ::Display* d = s.Eye().display();
  const ::Window w =
      XCreateSimpleWindow(d, s.Eye().Root(), 0, 0, 400, 300, 0, 0, WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, w, name);
  const Atom state[] = {XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                        XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state), 2);
  XMapWindow(d, w);
  s.Eye().Sync();
  ::Window frame = 0;
  // A window manager that has just replaced another may take seconds on a loaded machine
  // before it frames what it finds; the wait ends as soon as it has.
  DesktopSession::Within(15000, [&] {
    frame = FrameOf(s, w);
    return frame != w && s.Eye().IsShown(w);
  });
  return frame != w ? frame : 0;
}

// A right press on the walker's figure, where the server finds it on top, opens the menu.
void ExpectARightPressOpensTheMenu(DesktopSession& s, const char* what) {
  const ::Window walker = s.WaitClient("frmWalker", 5000);
  ASSERT_NE(walker, 0u);
  bool onTop = false;
  DesktopSession::Within(10000, [&] {
    const auto [x, y] = s.Eye().OnTheFigure(walker);
    if (x == 0) return false;
    s.Eye().MoveTo(x, y);
    return onTop = s.Eye().UnderPointer() == walker;
  });
  ASSERT_TRUE(onTop) << what << ": the pointer finds the walker on top";
  s.Eye().Press(3);
  s.Eye().Release(3);
  EXPECT_NE(s.Eye().WaitShown("sanpo menu", 3000), 0u) << what << ": a right press opened the menu";
  s.Eye().Key(XK_Escape);
  EXPECT_TRUE(DesktopSession::Within(3000, [&] { return s.Eye().Shown("sanpo menu").empty(); }));
}

// The walker above `frame` in the stack, and a right press on it opens the menu.
void ExpectTheWalkerOnTopOf(DesktopSession& s, ::Window frame, const char* what) {
  const ::Window walker = s.WaitClient("frmWalker", 5000);
  ASSERT_NE(walker, 0u);
  ASSERT_NE(frame, 0u) << what << ": the window manager framed the window";
  EXPECT_TRUE(
      DesktopSession::Within(5000, [&] { return StackIndex(s, walker) > StackIndex(s, frame); }))
      << what << ": the walker is above the window manager's frame";
  ExpectARightPressOpensTheMenu(s, what);
}

// A window manager that starts after the program (an autostart race), and one that
// replaces it while it runs: neither buries the walker under a maximized window.
struct LateWindowManagerCase {
  const char* program;
  std::vector<std::string> args, replacing;
};

class LateWindowManagerTest : public ::testing::TestWithParam<LateWindowManagerCase> {
 protected:
  DesktopSession session;
};

TEST_P(LateWindowManagerTest, TheWalkerStaysAboveTheFramesOfAWindowManagerThatCameLater) {
  const LateWindowManagerCase& c = GetParam();
  session.StartSanpo();
  ASSERT_EQ(WaitWalkerAt(session, 768), 768);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  x11test::Child& first = session.StartWindowManager(c.program, c.args);
  ExpectTheWalkerOnTopOf(session, MaximizedWindow(session, "first"), "started later");
  session.Start(c.program, c.replacing);
  EXPECT_TRUE(first.Wait(15000).has_value()) << "the first one gave way";
  session.WaitForWindowManager();  // the new one, now that the old one cannot answer
  ExpectTheWalkerOnTopOf(session, MaximizedWindow(session, "second"), "replaced");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, LateWindowManagerTest,
                         ::testing::Values(LateWindowManagerCase{"openbox",
                                                                 {"--sm-disable"},
                                                                 {"--sm-disable", "--replace"}},
                                           LateWindowManagerCase{"icewm", {}, {"--replace"}}),
                         [](const auto& info) { return std::string(info.param.program); });

// i3 frames its bar in an override-redirect window of its own and lists it nowhere; the
// bar's strut is all there is to know of it.
TEST(I3Test, TheWalkerStandsOnI3barAndOnTheScreensBottomWhenTheBarMovesToTheTop) {
  DesktopSession session;
  auto config = [&](const char* position) {
    return session.WriteConfig("i3/config", std::string("# i3 config file (v4)\n"
                                                        "font pango:monospace 8\n"
                                                        "bar {\n"
                                                        "  position ") +
                                                position + "\n}\n");
  };
  const std::string rc = config("bottom");
  session.Start("i3", {"-c", rc});
  const PixelRect bar = WaitPanel(session, "i3bar");
  ASSERT_EQ(bar.bottom, 768);
  ASSERT_LT(bar.top, 768);
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, bar.top), bar.top) << "on the bar's top edge";
  ExpectARightPressOpensTheMenu(session, "on i3");
  config("top");
  session.Start("i3-msg", {"-q", "reload"}).Wait(5000);
  EXPECT_EQ(WaitWalkerAt(session, 768), 768) << "the bar went to the top";
}

class XfceTest : public ::testing::Test {
 protected:
  void StartXfwm4() {
    session.StartBus();
    session.StartWindowManager("xfwm4", {"--compositor=off", "--sm-client-disable"});
  }
  void StartPanel(int height) {
    session.WriteConfig("xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml",
                        x11test::XfcePanelConfig(height));
    session.Start("xfce4-panel", {"--sm-client-disable"});
  }
  DesktopSession session;
};

TEST_F(XfceTest, TheWalkerStandsOnXfcePanelsTopEdgeAlongTheBottom) {
  StartXfwm4();
  StartPanel(36);
  const PixelRect panel = WaitPanel(session, "Xfce4-panel");
  ASSERT_EQ(panel.bottom, 768);
  ASSERT_LE(panel.top, 768 - 36);
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, panel.top), panel.top);
}

TEST_F(XfceTest, TheVersionBoxIsCentredWithACloseBoxOnly) {
  StartXfwm4();
  VersionBoxCheck{session, 15, 15}.Run();
}

// KDE's window manager with its own decoration, Breeze, compositing on llvmpipe. It does
// not answer _NET_REQUEST_FRAME_EXTENTS, sets the extents as it maps the box, and gives
// minimize buttons by window type alone.
class KWinTest : public ::testing::Test {
 protected:
  void StartKWin() {
    session.StartBus();
    session.WriteConfig("kwinrc", "[org.kde.kdecoration2]\nlibrary=org.kde.breeze\n");
    session.StartWindowManager("kwin_x11", {"--replace"});
  }
  DesktopSession session;
};

TEST_F(KWinTest, TheVersionBoxIsCentredWithACloseBoxOnly) {
  StartKWin();
  VersionBoxCheck{session, 20, 20}.Run();
}

TEST_F(KWinTest, AtEachScaleTheVersionBoxsClientAreaIsExactlyKTimesItsDesign) {
  StartKWin();
  ExpectTheClientAreaKTimesTheDesign(session);
}

// A window manager of the test's own that lists _NET_REQUEST_FRAME_EXTENTS in
// _NET_SUPPORTED and never answers it: it frames nothing, grants every configure request,
// and sets the extents of a frame it would draw as it maps a window, as some do.
class SilentFrameWindowManager {
 public:
  static constexpr long kLeft = 10, kRight = 10, kTop = 30, kBottom = 10;
  explicit SilentFrameWindowManager(const std::string& display)
      : d_(XOpenDisplay(display.c_str())), loop_([this] { Run(); }) {}
  ~SilentFrameWindowManager() {
    stop_ = true;
    loop_.join();
    XCloseDisplay(d_);
  }
  SilentFrameWindowManager(const SilentFrameWindowManager&) = delete;
  SilentFrameWindowManager& operator=(const SilentFrameWindowManager&) = delete;
  bool Ready() const { return ready_; }

 private:
  Atom A(const char* name) { return XInternAtom(d_, name, False); }
  void Run() {
    const ::Window root = DefaultRootWindow(d_);
    XSelectInput(d_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    const ::Window check = XCreateSimpleWindow(d_, root, -10, -10, 1, 1, 0, 0, 0);
    const long checkId = static_cast<long>(check);
    for (::Window w : {root, check}) {
      XChangeProperty(d_, w, A("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&checkId), 1);
    }
    const long supported[2] = {static_cast<long>(A("_NET_REQUEST_FRAME_EXTENTS")),
                               static_cast<long>(A("_NET_FRAME_EXTENTS"))};
    XChangeProperty(d_, root, A("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    XSync(d_, False);
    ready_ = true;
    while (!stop_) {
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == MapRequest) {
          const long extents[4] = {kLeft, kRight, kTop, kBottom};
          XChangeProperty(d_, e.xmaprequest.window, A("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                          PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
          XMapWindow(d_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
          XWindowChanges c{};
          c.x = e.xconfigurerequest.x;
          c.y = e.xconfigurerequest.y;
          c.width = e.xconfigurerequest.width;
          c.height = e.xconfigurerequest.height;
          XConfigureWindow(d_, e.xconfigurerequest.window,
                           static_cast<unsigned>(e.xconfigurerequest.value_mask) &
                               (CWX | CWY | CWWidth | CWHeight),
                           &c);
        }
        XFlush(d_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  ::Display* d_;
  std::atomic<bool> stop_{false}, ready_{false};
  std::thread loop_;
};

// The box waits its half second for an answer that never comes, counts the frame as
// nothing, and is placed once more, centred round the frame, when the extents come with
// the map. The window manager draws no frame, so the client stands where the frame's
// corner would.
TEST(SilentFrameTest, TheVersionBoxIsCentredAgainWhenTheExtentsComeWithTheMap) {
  DesktopSession session;
  SilentFrameWindowManager wm(session.Display());
  ASSERT_TRUE(DesktopSession::Within(3000, [&] { return wm.Ready(); }));
  x11test::Child box = VersionBoxIn(session);
  const ::Window client = session.WaitClient("バージョン情報", 5000);
  ASSERT_NE(client, 0u);
  using W = SilentFrameWindowManager;
  const int left = (1024 - (263 + W::kLeft + W::kRight)) / 2;
  const int top = (768 - (75 + W::kTop + W::kBottom)) / 2;
  PixelRect c{};
  DesktopSession::Within(2000, [&] {
    c = session.Eye().Rect(client);
    return std::abs(c.left - left) <= 1 && std::abs(c.top - top) <= 1;
  });
  EXPECT_NEAR(c.left, left, 1) << "centred as a whole with its frame, not at " << (1024 - 263) / 2;
  EXPECT_NEAR(c.top, top, 1);
  EXPECT_EQ(c.right - c.left, 263);
  EXPECT_EQ(c.bottom - c.top, 75);
  session.Eye().AskToClose(client);
  EXPECT_EQ(box.Wait(5000), 0);
}

// A window manager that draws its own title buttons from a theme: the box has a close box
// and no minimize, and is framed before it maps.
TEST(IceWmTest, TheVersionBoxIsCentredWithACloseBoxOnly) {
  DesktopSession session;
  session.StartWindowManager("icewm", {});
  VersionBoxCheck{session, 12, 10}.Run();
}

// Two monitors side by side, the primary first in `monitors`; tint2 panels along the bottom
// of those that have one (tint2 counts monitors from the left, from 1).
struct MonitorCase {
  const char* what;
  std::vector<PixelRect> monitors;
  std::vector<int> panelsOn;  // tint2's monitor numbers
  int baseline;
};

class MonitorTest : public ::testing::TestWithParam<MonitorCase> {
 protected:
  DesktopSession session{"2560x1024x24"};
};

TEST_P(MonitorTest, TheWalkerStaysOnThePrimaryMonitorAndOnItsPanel) {
  const MonitorCase& c = GetParam();
  session.SetMonitors(c.monitors);
  session.StartWindowManager("openbox", {"--sm-disable"});
  for (int monitor : c.panelsOn) {
    std::string rc = x11test::Tint2Config("bottom", 30);
    rc += "panel_monitor = " + std::to_string(monitor) + "\n";
    session.Start("tint2", {"-c", session.WriteConfig("tint2/" + std::to_string(monitor), rc)});
  }
  if (!c.panelsOn.empty()) {
    ASSERT_TRUE(DesktopSession::Within(10000, [&] {
      std::size_t panels = 0;
      for (const std::string& n : {"tint2"}) panels += session.Clients(n).size();
      return panels == c.panelsOn.size();
    })) << "the panels came up";
  }
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, c.baseline), c.baseline) << c.what;
  const PixelRect& primary = c.monitors.front();
  for (int look = 0; look < 5; ++look) {
    const std::vector<::Window> w = session.Clients("frmWalker");
    ASSERT_EQ(w.size(), 1u);
    const PixelRect r = session.Eye().Rect(w.front());
    EXPECT_GE(r.right, primary.left) << "on the primary monitor";
    EXPECT_LE(r.left, primary.right);
    EXPECT_EQ(r.bottom, c.baseline);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

const PixelRect kTallLeft{0, 0, 1280, 1024}, kTallRight{1280, 0, 2560, 1024},
    kShortRightTop{1280, 0, 2560, 800}, kShortRightBottom{1280, 224, 2560, 1024},
    kShortLeftTop{0, 0, 1280, 800};

INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, MonitorTest,
    ::testing::Values(
        MonitorCase{"equal heights, panels on both", {kTallLeft, kTallRight}, {1, 2}, 994},
        MonitorCase{
            "equal heights, the primary on the right, no panel", {kTallRight, kTallLeft}, {}, 1024},
        MonitorCase{"a tall primary beside a short one, panels on both",
                    {kTallLeft, kShortRightTop},
                    {1, 2},
                    994},
        MonitorCase{"a short primary, top-aligned, panels on both",
                    {kShortRightTop, kTallLeft},
                    {1, 2},
                    770},
        MonitorCase{"a short primary, top-aligned, the panel on the other",
                    {kShortRightTop, kTallLeft},
                    {1},
                    800},
        MonitorCase{"a short primary, bottom-aligned, its own panel",
                    {kShortRightBottom, kTallLeft},
                    {2},
                    994},
        MonitorCase{"a short primary on the left, the panel on the tall one",
                    {kShortLeftTop, kTallRight},
                    {2},
                    800}),
    [](const auto& info) { return x11test::NameOf(info.param.what); });

// The program in this process on the session's server, its ticks driven one by one.
class InProcessTest : public ::testing::Test {
 public:
  void Tick() {
    tk::testing::ScriptRandom({0.5f});
    tk::DoEvents();
    mod_Sub::WalkStep();
  }

 protected:
  void StartProgram(bool walkingLeft, float start) {
    setenv("DISPLAY", session.Display().c_str(), 1);
    program_state::Fresh(tk::CreateNativeSystem());
    tk::testing::ScriptRandom(
        {0.99f, walkingLeft ? 0.75f : 0.25f, 0.25f, start, 0.0f, 0.5f, 0.5f, 0.5f});
    program_state::StartLikeMain();  // speed 11
  }
  void TearDown() override {
    tk::testing::Reset(nullptr);
    setenv("DISPLAY", x11test::TestDisplay().c_str(), 1);
  }
  x11::X11System& Sys() { return dynamic_cast<x11::X11System&>(tk::System()); }
  DesktopSession session{"1280x1024x24"};
};

// Walks until the walker wraps round; the largest (walking right) or smallest Left before.
float WalkToTheWrap(InProcessTest& t, bool right, int maxTicks, float& reentry) {
  FrmWalker& w = *frmWalker;
  float extreme = w.Left();
  for (int i = 0; i < maxTicks; ++i) {
    const float before = w.Left();
    t.Tick();
    if (right ? w.Left() < before : w.Left() > before) {
      reentry = w.Left();
      return extreme;
    }
    extreme = w.Left();
  }
  reentry = 0;
  return extreme;
}

class ScreenResizeTest : public InProcessTest {};

TEST_F(ScreenResizeTest, TheWalkWrapsAtTheEdgesOfAScreenShrunkAndGrownWhileItRuns) {
  for (const bool right : {true, false}) {
    session.ResizeScreen(1280, 1024);
    StartProgram(!right, 0.5f);
    FrmWalker& w = *frmWalker;
    ASSERT_EQ(tk::Screen.Width(), 1280 * 15);
    session.ResizeScreen(800, 600);
    Tick();
    ASSERT_EQ(tk::Screen.Width(), 800 * 15) << "the toolkit's screen is the new one";
    EXPECT_EQ(PixelRectOf(w).bottom, 600) << "on the new screen's bottom";
    float reentry = 0;
    const float last = WalkToTheWrap(*this, right, 20000, reentry);
    if (right) {
      EXPECT_GT(last, 800 * 15);
      EXPECT_LE(last, 800 * 15 + 11) << "wrapped at the new right edge";
      EXPECT_EQ(reentry, -w.Width() + 11);
    } else {
      EXPECT_LT(last, -w.Width());
      EXPECT_EQ(reentry, 800 * 15 - 11) << "came back in at the new right edge";
    }
    session.ResizeScreen(1280, 1024);
    Tick();
    EXPECT_EQ(tk::Screen.Width(), 1280 * 15);
    const float again = WalkToTheWrap(*this, right, 40000, reentry);
    if (right) {
      EXPECT_GT(again, 1280 * 15) << "walked on past the old edge to the grown one";
      EXPECT_LE(again, 1280 * 15 + 11);
    } else {
      EXPECT_EQ(reentry, 1280 * 15 - 11);
    }
    EXPECT_EQ(mod_Sub::TalkLimit,
              tk::CLng(1280.0 * 15 - w.TextWidth("＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠")));
    tk::testing::Reset(nullptr);
  }
}

// The menu opened near a monitor's edges stays inside that monitor.
TEST(MenuPlacementTest, TheMenuStaysInsideTheMonitorUnderThePointer) {
  DesktopSession session{"2560x1024x24"};
  session.SetMonitors({kTallLeft, kShortRightTop});
  setenv("DISPLAY", session.Display().c_str(), 1);
  x11::X11System sys(x11::OpenConnectionOrExit());
  struct Case {
    const char* what;
    int x, y;
    PixelRect monitor;
  };
  const Case cases[] = {
      {"the primary's right edge", 1278, 500, kTallLeft},
      {"the primary's bottom-right corner", 1279, 1022, kTallLeft},
      {"the short monitor's bottom", 1500, 798, kShortRightTop},
      {"the short monitor's right edge", 2558, 300, kShortRightTop},
      {"the short monitor's left edge, low", 1281, 790, kShortRightTop},
  };
  const std::vector<tk::MenuEntry> entries = {
      {"バージョン情報", false}, {"-", true}, {"終了", false}};
  for (const Case& c : cases) {
    session.Eye().MoveTo(c.x, c.y);
    session.Eye().Sync();
    PixelRect menu{};
    bool escaped = false;
    const int pick = sys.PopupMenu(0, entries, [&]() -> std::uint64_t {
      const std::uint64_t again = sys.Milliseconds() + 10;
      if (escaped) return again;
      const std::vector<::Window> shown = session.Eye().Shown("sanpo menu");
      if (shown.empty()) return again;
      menu = session.Eye().Rect(shown.front());
      session.Eye().Key(XK_Escape);
      escaped = true;
      return again;
    });
    EXPECT_EQ(pick, -1);
    ASSERT_FALSE(menu.Empty()) << c.what;
    EXPECT_GE(menu.left, c.monitor.left) << c.what;
    EXPECT_GE(menu.top, c.monitor.top) << c.what;
    EXPECT_LE(menu.right, c.monitor.right) << c.what;
    EXPECT_LE(menu.bottom, c.monitor.bottom) << c.what;
  }
  setenv("DISPLAY", x11test::TestDisplay().c_str(), 1);
}

// A server without RandR whose screens Xinerama joins: the first screen is the primary.
TEST(XineramaTest, WithoutRandRTheWalkerWalksOnXineramasFirstScreen) {
  DesktopSession session{"800x600x24",
                         {"-extension", "RANDR", "+xinerama", "-screen", "1", "1024x768x24"}};
  XWindowAttributes root{};
  XGetWindowAttributes(session.Eye().display(), session.Eye().Root(), &root);
  ASSERT_EQ(root.width, 1024) << "the joined screen is larger than the first";
  session.StartSanpo();
  EXPECT_EQ(WaitWalkerAt(session, 600), 600) << "the first screen's bottom";
  const PixelRect r = session.Eye().Rect(session.Clients("frmWalker").at(0));
  EXPECT_LE(r.left, 800);
}

// The version box of a desktop whose primary monitor is not the one at the origin: it is
// centred on the primary.
TEST(MonitorVersionBoxTest, TheVersionBoxIsCentredOnThePrimaryMonitor) {
  DesktopSession session{"2560x1024x24"};
  session.SetMonitors({kShortRightTop, kTallLeft});
  session.StartWindowManager("openbox", {"--sm-disable"});
  x11test::Child box = VersionBoxIn(session);
  const ::Window client = session.WaitClient("バージョン情報", 5000);
  ASSERT_NE(client, 0u);
  const PixelRect f = session.Eye().Rect(FrameOf(session, client));
  EXPECT_NEAR((f.left + f.right) / 2.0, (kShortRightTop.left + kShortRightTop.right) / 2.0, 1);
  EXPECT_NEAR((f.top + f.bottom) / 2.0, (kShortRightTop.top + kShortRightTop.bottom) / 2.0, 1);
}

// The monitors rearranged while the walker runs: it moves to the new primary monitor and
// onto its bottom.
TEST(MonitorChangeTest, WhenThePrimaryMonitorChangesTheWalkerGoesWithIt) {
  DesktopSession session{"2560x1024x24"};
  session.SetMonitors({kTallLeft, kShortRightTop});
  session.StartSanpo();
  ASSERT_EQ(WaitWalkerAt(session, 1024), 1024);
  session.SetMonitors({kShortRightTop, kTallLeft});
  EXPECT_EQ(WaitWalkerAt(session, 800, 5000), 800) << "on the new primary's bottom";
  const PixelRect r = session.Eye().Rect(session.Clients("frmWalker").at(0));
  EXPECT_GE(r.right, kShortRightTop.left) << "on the new primary monitor";
  EXPECT_LE(r.left, kShortRightTop.right);
}

}  // namespace
