// What a window tells the window manager, and what the program learns of the desktop:
// its size and resolution, where the panels leave room, and which fonts stand in.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/win_api.h"
#include "platform/x11/x11_fonts.h"
#include "support/default_font_checks.h"

namespace {

using x11test::WindowTest;

// Polls `check` until it holds or `ms` have passed; whether it held.
bool WaitUntil(int ms, const std::function<bool()>& check) {
  // The check runs at least once, even with `ms` at 0, and once more after the last sleep, so a
  // condition that comes true during that sleep still counts. A wait that fails can overrun `ms`
  // by about one 20 ms nap and the time the check itself takes.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!check()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Reads back, property by property, what a window manager would see of a fixed dialog. The
// two-pixel icon has one opaque and one fully transparent pixel, so that both the order of the
// pixels and the alpha byte show in the result.
TEST_F(WindowTest, AFixedDialogAsksForACloseBoxOnlyAndNoTaskbarEntry) {
  tk::WindowSpec spec;
  spec.kind = tk::WindowKind::FixedDialog;
  spec.caption = "バージョン情報";
  auto icon = std::make_shared<tk::Raster>();
  icon->width = 2;
  icon->height = 1;
  icon->pixels = {0xFF00FFFF, 0x00000000};
  spec.icon = icon;
  const tk::WindowId id = sys->CreateWindow(spec);
  sys->SetWindowRect(id, {100, 120, 363, 195});
  // The X server keeps order within one connection only. This waits until it has handled the
  // program's requests, so that the reads over the observer's connection find them done.
  XSync(sys->Link().display, False);
  const ::Window w = X(id);

  EXPECT_EQ(eye.Utf8(w, "_NET_WM_NAME"), "バージョン情報");
  // flags: functions and decorations; functions: move and close; decorations: border,
  // title and its menu. No minimise, no maximise, no resize.
  EXPECT_EQ(eye.Cardinals(w, "_MOTIF_WM_HINTS"), (std::vector<long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));
  EXPECT_EQ(eye.AtomNames(w, "_NET_WM_WINDOW_TYPE"),
            (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
  EXPECT_EQ(eye.AtomNames(w, "_NET_WM_STATE"),
            (std::vector<std::string>{"_NET_WM_STATE_SKIP_TASKBAR"}));
  EXPECT_EQ(eye.AtomNames(w, "WM_PROTOCOLS"), (std::vector<std::string>{"WM_DELETE_WINDOW"}));
  // The property is a flat list: width, height, then the pixels as ARGB. Format 32 values come
  // from Xlib as longs, which is why the comparison is with a vector<long>.
  EXPECT_EQ(eye.Cardinals(w, "_NET_WM_ICON"), (std::vector<long>{2, 1, 0xFF00FFFF, 0}));

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(eye.display(), w, &hints, &supplied));
  // The rectangle is left, top, right, bottom: 363 - 100 = 263 wide and 195 - 120 = 75 high. A
  // minimum equal to the maximum is how a window tells the window manager that it cannot be
  // resized.
  EXPECT_EQ(hints.min_width, 263);
  EXPECT_EQ(hints.max_width, 263);
  EXPECT_EQ(hints.min_height, 75);
  EXPECT_EQ(hints.max_height, 75);
  XWindowAttributes a{};
  XGetWindowAttributes(eye.display(), w, &a);
  EXPECT_FALSE(a.override_redirect) << "a dialog is the window manager's to frame";
}

TEST_F(WindowTest, EveryWindowIsNamedForWindowManagersOldAndNew) {
  struct Case {
    const char* caption;
    const char* type;  // of WM_NAME and WM_ICON_NAME
  };
  char host[256] = "";
  // The buffer starts zeroed and gethostname gets one byte less than its size, so the name ends in
  // a zero even if it had to be cut.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // An ASCII caption fits the old STRING type, while Japanese text does not and has to be
  // UTF8_STRING. _NET_WM_NAME is read as UTF-8 in both cases.
  for (const Case& c : {Case{"frmWalker", "STRING"}, Case{"バージョン情報", "UTF8_STRING"}}) {
    const ::Window w = X(Shown({10, 10, 40, 40}, tk::WindowKind::Borderless, c.caption));
    EXPECT_EQ(eye.Utf8(w, "_NET_WM_NAME"), c.caption);
    for (Atom property : {XA_WM_NAME, XA_WM_ICON_NAME}) {
      XTextProperty text{};
      ASSERT_TRUE(XGetTextProperty(eye.display(), w, &text, property)) << c.caption;
      char* type = XGetAtomName(eye.display(), text.encoding);
      EXPECT_STREQ(type, c.type) << c.caption;
      // These are 8-bit properties, so nitems is a length in bytes. Building the string from it
      // also catches a stray byte at the end, which a comparison up to the first zero would miss.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.value), text.nitems), c.caption);
      // Both the atom's name and the property's value are allocated by Xlib for the caller, so
      // each has to be released with XFree on every round.
      XFree(type);
      XFree(text.value);
    }
    EXPECT_EQ(eye.Utf8(w, "WM_CLIENT_MACHINE"), host) << "where _NET_WM_PID counts";
  }
}

TEST_F(WindowTest, ABorderlessWindowIsLeftAloneByTheWindowManager) {
  const tk::WindowId id = Shown({10, 10, 42, 42});
  XWindowAttributes a{};
  XGetWindowAttributes(eye.display(), X(id), &a);
  EXPECT_TRUE(a.override_redirect) << "no frame, no taskbar entry, no focus";
  EXPECT_EQ(eye.Rect(X(id)), (tk::PixelRect{10, 10, 42, 42}));
  EXPECT_EQ(a.border_width, 0);
}

TEST_F(WindowTest, WindowsFarOffScreenStayWhereTheyWereSent) {
  const tk::WindowId id = Shown({-2000, -2000, -1968, -1968});
  EXPECT_EQ(eye.Rect(X(id)), (tk::PixelRect{-2000, -2000, -1968, -1968}));
  // X positions are signed 16-bit numbers, -32768 to 32767, so -30000 is close to the far end of
  // what a window can be given without wrapping round.
  sys->SetWindowRect(id, {-30000, 5, -29990, 15});
  XSync(sys->Link().display, False);
  EXPECT_EQ(eye.Rect(X(id)).left, -30000);
}

// A panel as the desktop's panels publish themselves: a window with its struts, listed in
// the window manager's _NET_CLIENT_LIST.
struct Panel {
  std::vector<long> strutPartial;  // 12 values, or empty
  std::vector<long> strut;         // 4 values, or empty
  const char* type = "CARDINAL";   // of both, as a damaged panel may have them otherwise
  int format = 32;
  bool gone = false;  // ended before the client list was written
};

// A dock that no list names, as a tiling window manager's bar lives: mapped, or not, at
// the top of the tree or inside a frame of its own (an override-redirect child of the
// root), mapped or not.
struct Dock {
  std::vector<long> strutPartial;
  bool framed = true;
  bool mapped = true;
  bool frameMapped = true;
};

// One desktop and the bottom edge the program should work out from it. The cases fill the fields
// by position, so a new field belongs at the end with a default value; one put in the middle would
// shift the values of the cases below. An empty vector means that the property is not set at all,
// which differs from a property with bad contents.
struct WorkAreaCase {
  const char* what;
  std::vector<long> workArea;  // _NET_WORKAREA; empty: none
  std::vector<long> currentDesktop;
  std::vector<long> gtkWorkAreas;  // _GTK_WORKAREAS_D<current>; empty: none
  std::vector<Panel> panels;       // with a client list when there are any
  // The expected result, in pixels from the top of the 768 pixel high screen. Publish() does not
  // read it.
  int bottom;
  std::vector<Dock> docks = {};  // with an empty client list when there are no panels
  Atom listType = XA_WINDOW;     // of _NET_CLIENT_LIST: anything else is no list
};

// The properties a window manager keeps on the root, and panels of its clients.
class FakeDesktop {
 public:
  // Root properties belong to the server's root window and outlive the test that wrote them, so
  // they are cleared on the way in as well as on the way out.
  explicit FakeDesktop(x11test::Observer& eye) : eye_(eye) { Clear(); }
  ~FakeDesktop() {
    Clear();
    // Destroying a window takes its children with it, so a framed dock goes with its frame and
    // needs no entry of its own. Windows in gone_ are already destroyed and must not be destroyed
    // again.
    for (::Window w : panels_) XDestroyWindow(eye_.display(), w);
    eye_.Sync();
  }
  // Writes the root's work areas first, then makes the docks and panels with their struts, and
  // sets _NET_CLIENT_LIST last, so that the panels' properties are in place when the list first
  // names them.
  void Publish(const WorkAreaCase& c) {
    if (!c.workArea.empty()) eye_.SetRootCardinals("_NET_WORKAREA", c.workArea);
    if (!c.currentDesktop.empty()) eye_.SetRootCardinals("_NET_CURRENT_DESKTOP", c.currentDesktop);
    // The desktop number picks the property's name: no current desktop gives _GTK_WORKAREAS_D0,
    // {1} gives _GTK_WORKAREAS_D1. Clear() removes just these two, so a case with monitor areas
    // has to stay on desktop 0 or 1.
    const long desktop = c.currentDesktop.empty() ? 0 : c.currentDesktop[0];
    if (!c.gtkWorkAreas.empty()) eye_.SetRootCardinals(GtkName(desktop).c_str(), c.gtkWorkAreas);
    for (const Dock& dock : c.docks) AddDock(dock);
    // Without panels and docks no _NET_CLIENT_LIST is written, which is a different situation from
    // an empty list.
    if (c.panels.empty() && c.docks.empty()) return;
    Display* d = eye_.display();
    for (const Panel& p : c.panels) {
      // These windows are not mapped and their 10 by 10 size plays no part: a listed panel counts
      // through its strut alone.
      const ::Window w = XCreateSimpleWindow(d, eye_.Root(), 0, 0, 10, 10, 0, 0, 0);
      if (!p.strutPartial.empty())
        Cardinals(w, "_NET_WM_STRUT_PARTIAL", p.strutPartial, p.type, p.format);
      if (!p.strut.empty()) Cardinals(w, "_NET_WM_STRUT", p.strut, p.type, p.format);
      if (p.gone) {
        // The id is kept although its window is destroyed, so that the list can name something
        // that no longer exists. A program that asks for its properties gets a BadWindow error
        // from the server.
        gone_.push_back(w);
        XDestroyWindow(d, w);
        continue;
      }
      panels_.push_back(w);
    }
    std::vector<::Window> listed = panels_;
    listed.insert(listed.end(), gone_.begin(), gone_.end());
    // Xlib takes format 32 data as an array of longs, even where a long has 64 bits. ::Window is
    // an unsigned long, so the vector's storage can be handed over as it is. The last argument
    // counts elements, not bytes.
    XChangeProperty(d, eye_.Root(), XInternAtom(d, "_NET_CLIENT_LIST", False), c.listType, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(listed.data()),
                    static_cast<int>(listed.size()));
    eye_.Sync();
  }
  // Replaces the property on `w` and syncs, so the server has the new value on return. `type` and
  // `format` can be set wrongly on purpose, to make the damaged struts of the cases. The element
  // count is the same for both formats, and only the width of the elements in memory differs.
  void Cardinals(::Window w, const char* property, const std::vector<long>& values,
                 const char* type = "CARDINAL", int format = 32) {
    Display* d = eye_.display();
    std::vector<short> halves(values.begin(), values.end());  // format 16 takes shorts
    const auto* data = format == 16 ? reinterpret_cast<const unsigned char*>(halves.data())
                                    : reinterpret_cast<const unsigned char*>(values.data());
    XChangeProperty(d, w, XInternAtom(d, property, False), XInternAtom(d, type, False), format,
                    PropModeReplace, data, static_cast<int>(values.size()));
    eye_.Sync();
  }
  // The dock window itself.
  ::Window AddDock(const Dock& dock) {
    Display* d = eye_.display();
    ::Window parent = eye_.Root();
    if (dock.framed) {
      XSetWindowAttributes a{};
      a.override_redirect = True;
      // The value mask names override_redirect alone, so the other members of `a` are ignored. The
      // frame spans the width of the screen from y 700 to 740.
      parent = XCreateWindow(d, eye_.Root(), 0, 700, 1024, 40, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect, &a);
      if (dock.frameMapped) XMapWindow(d, parent);
      // For a framed dock PanelWindow() therefore gives the frame, while AddDock() returns the
      // dock inside it. Tests that map or unmap the frame use the first, those that change the
      // strut use the second.
      panels_.push_back(parent);
    }
    const ::Window w = XCreateSimpleWindow(d, parent, 0, 0, 1024, 21, 0, 0, 0);
    SetAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
    Cardinals(w, "_NET_WM_STRUT_PARTIAL", dock.strutPartial);
    // Mapped only after its type and strut are set, so that whoever looks when the window appears
    // finds it complete.
    if (dock.mapped) XMapWindow(d, w);
    if (!dock.framed) panels_.push_back(w);
    eye_.Sync();
    return w;
  }
  void SetAtom(::Window w, const char* property, const char* value) {
    Display* d = eye_.display();
    const Atom a = XInternAtom(d, value, False);
    XChangeProperty(d, w, XInternAtom(d, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&a), 1);
  }
  ::Window PanelWindow(std::size_t i) const { return panels_.at(i); }
  // The panel ends; the client list still names it until the window manager has seen.
  void EndPanel(std::size_t i) {
    // The entry is erased as well, so that the destructor does not destroy the window a second
    // time. The indices of later panels move down by one. The root's list is not rewritten.
    XDestroyWindow(eye_.display(), panels_.at(i));
    panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(i));
    eye_.Sync();
  }

 private:
  static std::string GtkName(long desktop) { return "_GTK_WORKAREAS_D" + std::to_string(desktop); }
  void Clear() {
    for (const char* p : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_CLIENT_LIST",
                          "_GTK_WORKAREAS_D0", "_GTK_WORKAREAS_D1"}) {
      eye_.DeleteRootProperty(p);
    }
  }
  x11test::Observer& eye_;
  std::vector<::Window> panels_;
  std::vector<::Window> gone_;  // listed, but ended before the list was written
};

class WorkAreaTest : public WindowTest, public ::testing::WithParamInterface<WorkAreaCase> {
 protected:
  // The sum is an edge, not a height: a work area that starts at y 24 and is 700 high gives 724. A
  // panel at the top alone therefore leaves it at 768.
  int Bottom() {
    return sys->SystemMetric(winapi::SM_CYFULLSCREEN) + sys->SystemMetric(winapi::SM_CYCAPTION);
  }
  // Looks for at least one announcement in a batch that Events() returned. Several in the same
  // batch count the same as one.
  static bool Announced(const std::vector<tk::Event>& events) {
    for (const tk::Event& e : events) {
      if (e.type == tk::EventType::WorkAreaChanged) return true;
    }
    return false;
  }
};

// Starts from a bare screen, publishes one case, and checks the result three ways: the running
// program's new bottom edge, whether it announced a change, and what a second system reads that
// starts when everything is already in place.
TEST_P(WorkAreaTest, CaptionAndFullScreenHeightAddUpToTheWorkAreasBottom) {
  const WorkAreaCase& c = GetParam();
  const int errorsBefore = x11::UnexpectedErrors();
  FakeDesktop desktop(eye);
  // Takes what is already pending, such as news of the properties FakeDesktop has just cleared, so
  // that the next batch holds only what Publish() caused.
  Events();
  ASSERT_EQ(Bottom(), 768);
  EXPECT_GT(sys->SystemMetric(winapi::SM_CYCAPTION), 0);
  desktop.Publish(c);
  const std::vector<tk::Event> events = Events();
  EXPECT_EQ(Bottom(), c.bottom) << c.what;
  // The announcement depends on the result, not on the properties: a panel at the top or a damaged
  // strut changes the desktop but leaves the bottom at 768, and so must pass in silence.
  EXPECT_EQ(Announced(events), c.bottom != 768) << "the toolkit hears of a change, only then";
  // A program started now reads the same.
  x11::X11System fresh(x11::OpenConnectionOrExit());
  EXPECT_EQ(fresh.SystemMetric(winapi::SM_CYFULLSCREEN) + fresh.SystemMetric(winapi::SM_CYCAPTION),
            c.bottom);
  EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "a window that went is no error to report";
}

// left, right, top, bottom, left_start_y, left_end_y, right_start_y, right_end_y,
// top_start_x, top_end_x, bottom_start_x, bottom_end_x
std::vector<long> BottomStrut(long height, long from, long to) {
  // Only the bottom strut and its span are set. The span's ends are inclusive, so 0 to 1023 covers
  // the whole 1024 pixel width, and 1024 to 2047 lies just beyond it. A height of 30 puts the edge
  // at 768 - 30 = 738.
  return {0, 0, 0, height, 0, 0, 0, 0, 0, 0, from, to};
}

// The cases fix which source wins. The monitor's own area comes first (20 + 690 = 710), then
// struts along the bottom (738 although the work area says 600), then _NET_WORKAREA. That last one
// holds four values per desktop: desktop 1 reads the second four and gets 700, while desktop 5,
// past the end, falls back to the first four and gets 710. A result below the screen is cut to
// 768. The test names come from `what`, so these texts have to differ.
INSTANTIATE_TEST_SUITE_P(
    Panels, WorkAreaTest,
    ::testing::Values(
        WorkAreaCase{"no panel: the screen's bottom edge", {}, {}, {}, {}, 768},
        WorkAreaCase{"a panel along the bottom", {0, 0, 1024, 728}, {}, {}, {}, 728},
        WorkAreaCase{"panels at top and bottom", {0, 24, 1024, 700}, {}, {}, {}, 724},
        WorkAreaCase{"an area reaching past the screen", {0, 0, 1024, 900}, {}, {}, {}, 768},
        WorkAreaCase{
            "the current desktop's own area", {0, 0, 1024, 740, 0, 0, 1024, 700}, {1}, {}, {}, 700},
        WorkAreaCase{"a current desktop beyond the list", {0, 0, 1024, 710}, {5}, {}, {}, 710},
        WorkAreaCase{"an empty area", {0, 0, 1024, 0}, {}, {}, {}, 768},
        WorkAreaCase{"a short property", {0, 0}, {}, {}, {}, 768},
        WorkAreaCase{"a panel's partial strut", {}, {}, {}, {{BottomStrut(30, 0, 1023), {}}}, 738},
        WorkAreaCase{
            "a strut over part of the width", {}, {}, {}, {{BottomStrut(30, 500, 600), {}}}, 738},
        WorkAreaCase{"a strut on columns beyond the screen",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 1024, 2047), {}}},
                     768},
        WorkAreaCase{"an old panel's plain strut", {}, {}, {}, {{{}, {0, 0, 0, 26}}}, 742},
        WorkAreaCase{"the partial strut wins over the plain one",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {0, 0, 0, 60}}},
                     738},
        WorkAreaCase{"the taller of two panels",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}}, {BottomStrut(44, 0, 511), {}}},
                     724},
        WorkAreaCase{"a panel at the top", {}, {}, {}, {{{}, {0, 0, 32, 0}}}, 768},
        WorkAreaCase{"struts over the client list's work area",
                     {0, 0, 1024, 600},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}}},
                     738},
        WorkAreaCase{"the window manager's own area for the monitor",
                     {0, 0, 1024, 600},
                     {},
                     {0, 0, 1024, 720},
                     {{BottomStrut(30, 0, 1023), {}}},
                     720},
        WorkAreaCase{
            "the current desktop's own monitor area", {}, {1}, {0, 20, 1024, 690}, {}, 710},
        // A taskbar its window manager draws itself: no listed window has a strut.
        WorkAreaCase{"a work area and a client list without struts",
                     {0, 0, 1024, 738},
                     {},
                     {},
                     {{{}, {}}},
                     738},
        WorkAreaCase{"a work area and a strut along the top only",
                     {0, 24, 1024, 714},
                     {},
                     {},
                     {{{}, {0, 0, 24, 0}}},
                     738},
        WorkAreaCase{"a work area and a strut on columns beyond the monitor",
                     {0, 0, 1024, 720},
                     {},
                     {},
                     {{BottomStrut(30, 1024, 2047), {}}},
                     720},
        // Damaged struts count for nothing.
        WorkAreaCase{"a strut of the wrong type",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}, "STRING"}},
                     768},
        WorkAreaCase{"a strut in 16-bit values",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}, "CARDINAL", 16}},
                     768},
        WorkAreaCase{"a strut taller than the screen",
                     {},
                     {},
                     {},
                     {{BottomStrut(5000, 0, 1023), {}}, {BottomStrut(0xFFFFFFFF, 0, 1023), {}}},
                     768},
        WorkAreaCase{"a partial strut cut short, a plain one behind it",
                     {},
                     {},
                     {},
                     {{{0, 0, 0, 30}, {0, 0, 0, 26}}},
                     742},
        // Docks that no list names.
        WorkAreaCase{
            "a dock in a frame of its own", {}, {}, {}, {}, 747, {{BottomStrut(21, 0, 1023)}}},
        WorkAreaCase{"a dock at the top of the tree",
                     {},
                     {},
                     {},
                     {},
                     747,
                     {{BottomStrut(21, 0, 1023), false}}},
        WorkAreaCase{
            "an unmapped dock", {}, {}, {}, {}, 768, {{BottomStrut(21, 0, 1023), true, false}}},
        WorkAreaCase{"a dock in an unmapped frame",
                     {},
                     {},
                     {},
                     {},
                     768,
                     {{BottomStrut(21, 0, 1023), true, true, false}}},
        WorkAreaCase{"a dock's strut over the work area",
                     {0, 0, 1024, 700},
                     {},
                     {},
                     {},
                     747,
                     {{BottomStrut(21, 0, 1023)}}},
        WorkAreaCase{"a dock and a listed panel, the taller wins",
                     {},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}}},
                     738,
                     {{BottomStrut(21, 0, 1023)}}},
        WorkAreaCase{"the first desktop's own monitor area, named as current",
                     {0, 0, 1024, 600},
                     {0},
                     {0, 0, 1024, 730},
                     {},
                     730},
        WorkAreaCase{"a current desktop below zero is the first",
                     {0, 0, 1024, 716, 0, 0, 1024, 600},
                     {-1},
                     {},
                     {},
                     716},
        WorkAreaCase{
            "a listed window that has gone beside a panel",
            {},
            {},
            {},
            {{BottomStrut(50, 0, 1023), {}, "CARDINAL", 32, true}, {BottomStrut(30, 0, 1023), {}}},
            738},
        WorkAreaCase{"a client list of cardinals is no list: the work area counts",
                     {0, 0, 1024, 700},
                     {},
                     {},
                     {{BottomStrut(30, 0, 1023), {}}},
                     700,
                     {},
                     XA_CARDINAL}),
    [](const auto& info) { return x11test::NameOf(info.param.what); });

// A plain TEST_F on the parameterized fixture, for the sake of Bottom() and Announced(). It has no
// parameter, so GetParam() must not be called here.
TEST_F(WorkAreaTest, APanelThatChangesIsFollowedAndNewsOfOtherPropertiesIsNot) {
  FakeDesktop desktop(eye);
  desktop.Publish({"one panel", {}, {}, {}, {{BottomStrut(30, 0, 1023), {}}}, 0});
  // Takes the news of the first panel, so that the announcement expected below can only come from
  // the strut that grows.
  Events();
  ASSERT_EQ(Bottom(), 738);
  desktop.Cardinals(desktop.PanelWindow(0), "_NET_WM_STRUT_PARTIAL", BottomStrut(50, 0, 1023));
  EXPECT_TRUE(Announced(Events()));
  EXPECT_EQ(Bottom(), 718) << "the panel grew";
  desktop.Cardinals(desktop.PanelWindow(0), "WM_NAME_OF_NO_INTEREST", {1});
  eye.SetRootCardinals("_NET_ACTIVE_WINDOW", {0});
  EXPECT_FALSE(Announced(Events()));
  // The list stays as it was, so the program can learn of this only from the window's own end.
  desktop.EndPanel(0);
  EXPECT_TRUE(Announced(Events()));
  EXPECT_EQ(Bottom(), 768) << "the panel went, though the list still names it";
  // The bottom edge is already back at 768, and losing the list does not move it, so there is
  // nothing to announce.
  eye.DeleteRootProperty("_NET_CLIENT_LIST");
  EXPECT_FALSE(Announced(Events())) << "nothing new";
}

// Follows one dock through its life: its frame is mapped, its strut moves to the top and back, and
// its frame is unmapped. The expected edges are 768, 768 - 21 = 747, 768, and 768 again at the
// end.
TEST_F(WorkAreaTest, ADockThatComesGoesAndMovesIsFollowed) {
  FakeDesktop desktop(eye);
  Events();
  ASSERT_EQ(Bottom(), 768);
  // Mapped inside its frame, with no list or root property to tell of it.
  Dock late{BottomStrut(21, 0, 1023)};
  late.frameMapped = false;
  const ::Window dock = desktop.AddDock(late);
  // PanelWindow(0) is the frame. The dock inside was mapped before but could not be seen while its
  // parent was unmapped, so this one request is what brings it on screen.
  XMapWindow(eye.display(), desktop.PanelWindow(0));
  bool heard = false;
  // Each call of Events() returns its own batch, so `heard` has to remember an announcement from
  // an earlier round. Once it is true no further batch is taken.
  WaitUntil(3000, [&] { return (heard = heard || Announced(Events())); });
  EXPECT_TRUE(heard);
  EXPECT_EQ(Bottom(), 747) << "the dock that came";
  // The strut is now 21 pixels at the top, with its span 0 to 1023 in the ninth and tenth values.
  // Nothing is left along the bottom, so the edge returns to 768.
  desktop.Cardinals(dock, "_NET_WM_STRUT_PARTIAL", {0, 0, 21, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
  EXPECT_TRUE(Announced(Events()));
  EXPECT_EQ(Bottom(), 768) << "the bar moved to the top";
  desktop.Cardinals(dock, "_NET_WM_STRUT_PARTIAL", BottomStrut(21, 0, 1023));
  EXPECT_TRUE(Announced(Events()));
  XUnmapWindow(eye.display(), desktop.PanelWindow(0));
  // Without this reset the wait below would end at once, on the news of the earlier change.
  heard = false;
  WaitUntil(3000, [&] { return (heard = heard || Announced(Events())); });
  EXPECT_EQ(Bottom(), 768) << "its frame went";
}

// Where `w` lies among the root's children, bottom (0) to top; -1 when it is none of them.
int StackIndex(x11test::Observer& eye, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int at = -1;
  // XQueryTree lists the children in stacking order, the bottom one first, so a larger index means
  // nearer to the viewer. A failed query gives -1, just as a window that sits inside a frame does.
  if (XQueryTree(eye.display(), eye.Root(), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      if (children[i] == w) at = static_cast<int>(i);
    }
  }
  // The list is null when the root has no children. Otherwise it was allocated by Xlib and belongs
  // to the caller.
  if (children != nullptr) XFree(children);
  return at;
}

// Another client's window, mapped on top of everything as a window manager maps a frame
// or a screen locker its cover.
::Window MappedOnTop(x11test::Observer& eye, bool overrideRedirect, ::Window parent = 0) {
  // `parent` 0 stands for the root. With another parent the window is raised only among that
  // parent's children and does not change the order at the top level. The caller has to destroy
  // the window, directly or through its parent.
  XSetWindowAttributes a{};
  a.override_redirect = overrideRedirect ? True : False;
  const ::Window w =
      XCreateWindow(eye.display(), parent != 0 ? parent : eye.Root(), 0, 0, 300, 300, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(eye.display(), w);
  eye.Sync();
  return w;
}

// No window manager runs here: another client's windows stand in for its frames.
TEST_F(WindowTest, TheShapedWindowsAreLiftedAboveFramesAndNoHigher) {
  const ::Window ours = X(Shown({100, 100, 132, 132}));
  Events();
  // The order from bottom to top is now ours, frame, locker. The frame is an ordinary window and
  // the locker is override-redirect, which is how the program can tell the two apart.
  const ::Window frame = MappedOnTop(eye, false);
  const ::Window locker = MappedOnTop(eye, true);
  ASSERT_LT(StackIndex(eye, ours), StackIndex(eye, frame))
      << "buried, as a late window manager buries it";
  // Events() is part of the poll because the program needs its turns to notice the new order and
  // lift its window. The order to reach is frame, ours, locker.
  EXPECT_TRUE(WaitUntil(3000, [&] {
    Events();
    return StackIndex(eye, ours) > StackIndex(eye, frame);
  })) << "above the frame within a look or two";
  EXPECT_GT(StackIndex(eye, locker), StackIndex(eye, ours)) << "never above a screen locker";

  // An override-redirect frame (IceWM's) is known by the client inside it.
  const ::Window orFrame = MappedOnTop(eye, true);
  // The client is a child of the frame, so it is not among the root's children itself. Only the
  // list connects it with the top-level window that has to be passed.
  const ::Window client = MappedOnTop(eye, false, orFrame);
  // A damaged list beside it: windows that are not there, the root, a pixmap.
  const Pixmap pixmap = XCreatePixmap(eye.display(), eye.Root(), 1, 1, 24);
  const std::vector<long> listed = {static_cast<long>(client), 0x7ffffff,
                                    static_cast<long>(eye.Root()), static_cast<long>(pixmap), 0};
  XChangeProperty(eye.display(), eye.Root(), XInternAtom(eye.display(), "_NET_CLIENT_LIST", False),
                  XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(listed.data()),
                  static_cast<int>(listed.size()));
  eye.Sync();
  // The frame was mapped above the locker, so passing it puts our window above the locker too.
  // That is why the locker's place was checked before this step.
  EXPECT_TRUE(WaitUntil(3000, [&] {
    Events();
    return StackIndex(eye, ours) > StackIndex(eye, orFrame);
  })) << "above the frame that holds a listed client";
  const ::Window menu = MappedOnTop(eye, true);  // another program's menu, listing nothing
  Events();
  // That nothing happens cannot be polled for. The test gives the program time and a turn on each
  // side of the sleep, then checks that the menu is still on top.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  Events();
  EXPECT_GT(StackIndex(eye, menu), StackIndex(eye, ours))
      << "an override-redirect window stays above";

  eye.DeleteRootProperty("_NET_CLIENT_LIST");
  XFreePixmap(eye.display(), pixmap);
  // The client is missing here on purpose: it goes with orFrame, and destroying it again would be
  // an error.
  for (const ::Window w : {menu, orFrame, locker, frame}) XDestroyWindow(eye.display(), w);
  eye.Sync();
}

struct DpiCase {
  const char* resources;  // RESOURCE_MANAGER, as the desktop's settings daemon writes it
  int scale;
};

class DpiTest : public WindowTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DpiTest, TheDisplayScaleFollowsTheDesktopsXftDpi) {
  // Set before the new system is made, since the resolution is read when it starts. The system the
  // fixture made began without this value, so it has to be replaced.
  eye.SetRootResources(GetParam().resources);
  sys = std::make_unique<x11::X11System>(x11::OpenConnectionOrExit());  // reads it at start
  const tk::ScreenMetrics m = sys->Screen();
  EXPECT_EQ(m.widthPx, 1024);
  EXPECT_EQ(m.heightPx, 768);
  EXPECT_EQ(m.scale, GetParam().scale);
  // The property would stay on the root for later tests. The checks above are EXPECTs, which do
  // not end the test when they fail, so this line is still reached.
  eye.DeleteRootProperty("RESOURCE_MANAGER");
}

// The scale is the resolution over 96, rounded to a whole number: 120 / 96 = 1.25 gives 1, 144 /
// 96 = 1.5 gives 2, and 288 / 96 = 3. Text that is no number, and zero, give 1.
INSTANTIATE_TEST_SUITE_P(
    Resolutions, DpiTest,
    ::testing::Values(DpiCase{"", 1}, DpiCase{"Xft.dpi:\t120\n", 1},
                      DpiCase{"Xft.antialias:\t1\nXft.dpi:\t144\n", 2},
                      DpiCase{"Xft.dpi:\t192\n", 2}, DpiCase{"Xft.dpi:\t288\n", 3},
                      DpiCase{"Xft.dpi:\tlarge\n", 1}, DpiCase{"Xft.dpi:\t0\n", 1}),
    [](const auto& info) {
      // gtest needs a different name for each case, and the index sees to that whatever NameOf
      // makes of the resource text.
      return "case" + std::to_string(info.index) + "_" + x11test::NameOf(info.param.resources);
    });

struct FontCase {
  const char* designName;
  const char* family;  // the stand-in installed on the test machine
};

class FontTest : public WindowTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontTest, DesignFontsResolveToAnInstalledStandIn) {
  tk::FontSpec f;
  f.name = GetParam().designName;
  EXPECT_EQ(sys->FontCache().Family(f), GetParam().family);
}

// The families are compared exactly, so the machine that runs this needs these very fonts
// installed. They also name the tests, so no two cases may share a family.
INSTANTIATE_TEST_SUITE_P(Names, FontTest,
                         ::testing::Values(FontCase{"ＭＳ Ｐゴシック", "IPAPGothic"},
                                           FontCase{"ＭＳ Ｐ明朝", "IPAPMincho"},
                                           FontCase{"Times New Roman", "Liberation Serif"},
                                           FontCase{"MS Sans Serif", "Liberation Sans Narrow"}),
                         [](const auto& info) { return x11test::NameOf(info.param.family); });

TEST_F(WindowTest, TextMeasuresInTheFontThatDrawsIt) {
  tk::FontSpec balloon{"ＭＳ Ｐゴシック", 8.25f, 400, 128};
  tk::FontSpec plain;  // the default form font, whose stand-in has no kana
  const float one = sys->TextWidthPx(plain, "＠");
  EXPECT_GT(one, 5) << "full-width signs come from the Japanese face behind it";
  // Eighteen signs measure eighteen times one sign, so a run of text picks up no rounding or
  // spacing of its own between the glyphs.
  EXPECT_FLOAT_EQ(sys->TextWidthPx(plain, "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠"), 18 * one);
  EXPECT_GT(sys->TextWidthPx(balloon, "こんにちは"), sys->TextWidthPx(balloon, "こん"));
  EXPECT_EQ(sys->TextWidthPx(balloon, ""), 0);
  EXPECT_GT(sys->TextWidthPx(balloon, "\xff\xfe"), 0) << "broken UTF-8 still measures";
  const float h = sys->TextHeightPx(balloon);
  // 8.25 points at 96 dpi are 8.25 * 96 / 72 = 11 pixels. The line may be taller than the font's
  // size, but has to stay below 22.
  EXPECT_GE(h, x11::FontPixels(8.25f, 96));  // 11 pixels
  EXPECT_LT(h, 2 * x11::FontPixels(8.25f, 96));
  // A family that does not exist still gets some face to measure with, rather than a width of
  // zero.
  EXPECT_GT(sys->TextWidthPx({"No Such Font Anywhere", 9, 700, 0}, "abc"), 0);
}

TEST_F(WindowTest, FacesAreOpenedForTheTextThatNeedsThemAndLetGoOfAtTheNextWait) {
  struct Case {
    const char* what;
    std::function<void()> wait;
  };
  tk::FontSpec plain;  // a Latin stand-in with a Japanese face behind it
  const float latin = sys->TextWidthPx(plain, "Version");
  const float wide = sys->TextWidthPx(plain, "＠");
  // Each round goes from 0 open faces to 1 for Latin text and 2 once the full-width sign is
  // measured. The Latin text has to come first, or the count of 1 would never be seen. Two faces
  // are open when a round begins, from the lines above or from the round before, so each wait has
  // something to close.
  for (const Case& c : {Case{"the tick's sleep", [this] { sys->Sleep(0); }},
                        Case{"a wait for input", [this] { sys->WaitForInput(0); }}}) {
    c.wait();
    EXPECT_EQ(sys->FontCache().OpenFaces(), 0) << c.what;
    EXPECT_EQ(sys->TextWidthPx(plain, "Version"), latin) << c.what << ": opened again alike";
    EXPECT_EQ(sys->FontCache().OpenFaces(), 1) << c.what << ": Latin text needs no Japanese face";
    EXPECT_EQ(sys->TextWidthPx(plain, "＠"), wide) << c.what;
    EXPECT_EQ(sys->FontCache().OpenFaces(), 2) << c.what;
  }
  // What was drawn stays drawn: the window's image is kept by the server.
  const tk::WindowId id = Shown({300, 300, 400, 330});
  tk::Scene s;
  s.back = 0xFFFFFF;
  s.texts.push_back({4, 4, "おさんぽ", {"ＭＳ Ｐゴシック", 8.25f, 400, 128}, 0x000000});
  sys->Paint(id, s);
  // Lets go of the faces that Paint() opened before the screen is captured, so the text in the
  // picture cannot depend on them.
  sys->Sleep(0);
  Done();
  EXPECT_EQ(sys->FontCache().OpenFaces(), 0);
  const tk::Raster shot = eye.Capture({300, 300, 400, 330});
  int ink = 0;
  // Counts the pixels that are not the scene's white. The top byte is masked off because it
  // carries no colour, and the soft edges of the glyphs count as ink too.
  for (std::uint32_t px : shot.pixels) ink += (px & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(ink, 20) << "the text is on screen after its face has gone";
}

// The default form font at each scale, as the window system opens it.
TEST_F(WindowTest, TheDefaultFontsAtSignsAreEmsAndTheCopyrightLineFitsAtEveryScale) {
  for (double dpi : {96.0, 120.0, 144.0, 192.0}) {
    // The resolution is given directly, so neither RESOURCE_MANAGER nor the running system's own
    // scale matters here. 120 and 144 dpi add the fractional scales 1.25 and 1.5, where glyph
    // widths are most likely to round unevenly.
    x11::Fonts fonts(sys->Link().display, DefaultScreen(sys->Link().display), dpi);
    default_font_checks::ExpectAtSignsAreEmsAndTheCopyrightLineFits(
        dpi, [&](const tk::FontSpec& f, std::string_view text) { return fonts.Width(f, text); });
  }
}

}  // namespace
