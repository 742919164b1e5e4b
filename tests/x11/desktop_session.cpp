/*
 * Runs a private desktop for a test: an X server, a throw-away home folder and the programs
 * started in them, watched through an observer's own connection. Start hands a child the
 * environment as it stands at that moment, so StartBus has to come before whatever needs the bus.
 * Readiness is found by polling with Within, not by fixed delays. The window searches walk the
 * whole tree with X errors ignored, since windows may vanish under them. The destructor takes
 * everything down again, newest child first.
 */
#include "desktop_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace x11test {
namespace {

// Every window below `w`, depth first.
void Descendants(::Display* d, ::Window w, std::vector<::Window>& out) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  // Fails for a window that has gone since its parent was listed, and the walk goes on without it.
  // That needs Ignore installed by the caller. Siblings come bottom of the stack first.
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    out.push_back(children[i]);
    Descendants(d, children[i], out);
  }
  if (children != nullptr) XFree(children);
}

// Prefers the UTF-8 name and falls back to the older WM_NAME; a window with neither gives an empty
// string.
std::string NameOf(Observer& eye, ::Window w) {
  std::string got = eye.Utf8(w, "_NET_WM_NAME");
  if (!got.empty()) return got;
  char* latin = nullptr;
  if (XFetchName(eye.display(), w, &latin) && latin != nullptr) {
    got = latin;
    XFree(latin);
  }
  return got;
}

// Returning at all is the point: Xlib's default handler prints the error and exits the process.
int Ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

DesktopSession::DesktopSession(const std::string& screen,
                               const std::vector<std::string>& serverArgs)
    : server_(screen, serverArgs) {
  std::string folder = (std::filesystem::temp_directory_path() / "sanpo-desktop-XXXXXX").string();
  // mkdtemp writes the unique name over the six X's in place, so it needs the writable buffer.
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  home_ = folder;
  std::filesystem::create_directories(home_ + "/config");
  std::filesystem::create_directories(home_ + "/cache");
  std::filesystem::create_directories(home_ + "/runtime");
  // The XDG base directory specification wants the runtime folder open to its owner alone.
  std::filesystem::permissions(home_ + "/runtime", std::filesystem::perms::owner_all);
  env_ = {{"DISPLAY", server_.Name()},
          {"HOME", home_},
          {"XDG_CONFIG_HOME", home_ + "/config"},
          {"XDG_CACHE_HOME", home_ + "/cache"},
          {"XDG_RUNTIME_DIR", home_ + "/runtime"},
          {"XDG_CONFIG_DIRS", "/etc/xdg"},
          {"DBUS_SESSION_BUS_ADDRESS", ""},
          {"XAUTHORITY", ""},
          {"NO_AT_BRIDGE", "1"}};
  eye_ = std::make_unique<Observer>(server_.Name());
}

// The observer disconnects first, then the children end in reverse order, so those that use the
// bus go before the bus does. The server is a member and outlives this body, so no child loses its
// display early.
DesktopSession::~DesktopSession() {
  eye_.reset();
  while (!children_.empty()) {
    // Has to happen while the bus still runs, because the bus is what knows the service's process
    // id.
    if (children_.back().get() == bus_) EndBusServices();
    End(*children_.back());
    children_.pop_back();
  }
  // With an error code a failed removal is passed over; an exception leaving a destructor would
  // end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

// The path is relative to XDG_CONFIG_HOME: "picom/picom.conf" lands in config/picom under the home
// folder. The stream is a temporary, closed before the path is returned, so a program started next
// reads the whole text.
std::string DesktopSession::WriteConfig(const std::string& relative, const std::string& text) {
  const std::filesystem::path path = home_ + "/config/" + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  return path.string();
}

void DesktopSession::StartBus() {
  const std::string address = "unix:path=" + home_ + "/runtime/bus";
  bus_ = &Start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
  // Only children started from here on get this address; those already running keep the old
  // environment.
  env_["DBUS_SESSION_BUS_ADDRESS"] = address;
  // The socket appears once the daemon listens; a client started sooner could fail to connect.
  Within(5000, [&] { return std::filesystem::exists(home_ + "/runtime/bus"); });
}

// Ends the Xfconf daemon, which the bus starts on demand, so it is not in children_ and End cannot
// reach it. The bus is asked for its process id instead.
void DesktopSession::EndBusServices() {
  const std::string ask = "DBUS_SESSION_BUS_ADDRESS='" + env_["DBUS_SESSION_BUS_ADDRESS"] +
                          "' dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                          "org.freedesktop.DBus.GetConnectionUnixProcessID "
                          "string:org.xfce.Xfconf 2>/dev/null";
  std::FILE* answer = popen(ask.c_str(), "r");
  if (answer == nullptr) return;
  char line[256];
  long pid = 0;
  while (std::fgets(line, sizeof line, answer) != nullptr) {
    // Skips the seven characters of "uint32 ": a reply line "uint32 4711" gives 4711. An error
    // reply has no such line and leaves pid at 0.
    if (const char* n = std::strstr(line, "uint32 ")) pid = std::atol(n + 7);
  }
  pclose(answer);
  // Must stay ahead of kill, where 0 or a negative number would signal a whole process group.
  if (pid <= 0) return;
  kill(static_cast<pid_t>(pid), SIGTERM);
  // Not our child: gone once signal 0 finds nothing.
  Within(3000, [&] { return kill(static_cast<pid_t>(pid), 0) != 0; });
}

// The reference stays good when later starts grow children_, since the vector holds pointers and
// the Child itself does not move.
Child& DesktopSession::Start(const std::string& program, const std::vector<std::string>& args) {
  children_.push_back(std::make_unique<Child>(Child::Spawn(program, env_, args)));
  return *children_.back();
}

// Asks with SIGTERM and forces with SIGKILL after three seconds. A child that has already ended is
// left alone, so a test may end one early and the destructor may meet it again.
void DesktopSession::End(Child& child) {
  if (!child.Running()) return;
  kill(child.Pid(), SIGTERM);
  if (!child.Wait(3000)) kill(child.Pid(), SIGKILL), child.Wait(3000);
}

Child& DesktopSession::StartSanpo() { return Start(SANPO_BINARY); }

Child& DesktopSession::StartWindowManager(const std::string& program,
                                          const std::vector<std::string>& args) {
  Child& wm = Start(program, args);
  WaitForWindowManager();
  return wm;
}

// Ready means that the window manager has put _NET_FRAME_EXTENTS, four numbers for the frame's
// sides, on a probe window. If that never comes, the wait gives up after 15 seconds and returns
// without saying so.
void DesktopSession::WaitForWindowManager() {
  ::Display* d = eye_->display();
  const ::Window probe = XCreateSimpleWindow(d, eye_->Root(), 0, 0, 10, 10, 0, 0, 0);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  const Atom ask = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = ask;
  request.xclient.format = 32;
  // One that does not answer the request (KWin) is ready once it frames a mapped window.
  bool mapped = false;
  Within(15000, [&] {
    const std::vector<std::string> supported = eye_->AtomNames(eye_->Root(), "_NET_SUPPORTED");
    const bool answers = std::find(supported.begin(), supported.end(),
                                   "_NET_REQUEST_FRAME_EXTENTS") != supported.end();
    // The request is repeated each turn, since one sent before the window manager listens is lost.
    // An empty list means none has announced itself yet, and then neither branch acts.
    if (answers) {
      XSendEvent(d, eye_->Root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
                 &request);
    } else if (!supported.empty() && !mapped) {
      XMapWindow(d, probe);
      mapped = true;
    }
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return eye_->Cardinals(probe, "_NET_FRAME_EXTENTS").size() == 4;
  });
  XDeleteProperty(d, probe, extents);
  XDestroyWindow(d, probe);
  XSync(d, False);
}

// Replaces the whole layout: outputs off, old monitors deleted, then one monitor per rectangle,
// the first being primary. The deletion also lets a second call use the names TEST-0, TEST-1 and
// so on again.
void DesktopSession::SetMonitors(const std::vector<tk::PixelRect>& monitors) {
  ::Display* d = eye_->display();
  const ::Window root = eye_->Root();
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
  for (int i = 0; res != nullptr && i < res->ncrtc; ++i) {
    // No mode and no outputs turns the CRTC off. The server derives monitors from active CRTCs,
    // and those would stand beside the ones set below.
    XRRSetCrtcConfig(d, res, res->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
  }
  if (res != nullptr) XRRFreeScreenResources(res);
  int n = 0;
  // False asks for inactive monitors too, so that none is left behind.
  XRRMonitorInfo* old = XRRGetMonitors(d, root, False, &n);
  for (int i = 0; i < n; ++i) XRRDeleteMonitor(d, root, old[i].name);
  if (old != nullptr) XRRFreeMonitors(old);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    XRRMonitorInfo* m = XRRAllocateMonitor(d, 0);
    const std::string name = "TEST-" + std::to_string(i);
    m->name = XInternAtom(d, name.c_str(), False);
    m->primary = i == 0;
    m->automatic = False;
    m->x = monitors[i].left;
    m->y = monitors[i].top;
    m->width = monitors[i].right - monitors[i].left;
    m->height = monitors[i].bottom - monitors[i].top;
    // The size in millimetres, at four pixels each: 1024 pixels become 256 mm, about 102 dpi.
    m->mwidth = m->width / 4;
    m->mheight = m->height / 4;
    XRRSetMonitor(d, root, m);
    XRRFreeMonitors(m);
  }
  XSync(d, False);
}

void DesktopSession::ResizeScreen(int width, int height) {
  Child& xrandr = Start("xrandr", {"--fb", std::to_string(width) + "x" + std::to_string(height)});
  xrandr.Wait(10000);  // it may complain of the output it cannot keep; the size is what counts
  // Success is judged by the root window's size, not by xrandr's exit status.
  Within(5000, [&] {
    XWindowAttributes a{};
    XGetWindowAttributes(eye_->display(), eye_->Root(), &a);
    return a.width == width && a.height == height;
  });
}

std::vector<::Window> DesktopSession::Clients(const std::string& name) {
  ::Display* d = eye_->display();
  // Errors arrive late, so this round trip lets those of earlier requests reach the usual handler
  // before it is swapped.
  XSync(d, False);
  auto* before = XSetErrorHandler(Ignore);  // windows come and go while we look
  std::vector<::Window> all, out;
  // The whole tree is searched because a window manager may have moved the client into a frame,
  // where it is no longer a child of the root.
  Descendants(d, eye_->Root(), all);
  for (::Window w : all) {
    if (NameOf(*eye_, w) == name && eye_->IsShown(w)) out.push_back(w);
  }
  // Brings in the errors of the search itself while Ignore is still installed.
  XSync(d, False);
  XSetErrorHandler(before);
  return out;
}

::Window DesktopSession::WaitClient(const std::string& name, int timeoutMs) {
  ::Window found = 0;
  Within(timeoutMs, [&] {
    const std::vector<::Window> shown = Clients(name);
    // Of several matches the first in tree order is taken; 0 stands for none and is also the
    // result on timeout.
    found = shown.empty() ? 0 : shown.front();
    return found != 0;
  });
  return found;
}

::Window DesktopSession::WaitClass(const std::string& klass, int timeoutMs) {
  ::Display* d = eye_->display();
  ::Window found = 0;
  Within(timeoutMs, [&] {
    XSync(d, False);
    auto* before = XSetErrorHandler(Ignore);
    std::vector<::Window> all;
    Descendants(d, eye_->Root(), all);
    for (::Window w : all) {
      XClassHint hint{};
      if (XGetClassHint(d, w, &hint)) {
        // Compared before the strings are freed below; the match is exact, including upper and
        // lower case.
        const bool match = hint.res_class != nullptr && klass == hint.res_class;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        if (match && eye_->IsShown(w)) {
          found = w;
          // Leaves only the inner loop, so that the error handler is still restored below.
          break;
        }
      }
    }
    XSync(d, False);
    XSetErrorHandler(before);
    return found != 0;
  });
  return found;
}

// The check comes before the clock, so it runs once even with a timeout of 0 and gets a last try
// after the final sleep. A call can therefore overrun by 20 ms and the length of a check.
bool DesktopSession::Within(int timeoutMs, const std::function<bool()>& check) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Returns the last bottom edge seen, or -1 with no walker shown, so a failed comparison tells
// where it stood. Above a 30-pixel panel on a 768-pixel screen that is 738.
int WaitWalkerAt(DesktopSession& s, int y, int timeoutMs) {
  int bottom = -1;
  DesktopSession::Within(timeoutMs, [&] {
    const std::vector<::Window> w = s.Clients("frmWalker");
    bottom = w.empty() ? -1 : s.Eye().Rect(w.front()).bottom;
    return bottom == y;
  });
  return bottom;
}

tk::PixelRect WaitPanel(DesktopSession& s, const std::string& klass) {
  const ::Window panel = s.WaitClass(klass, 10000);
  if (panel == 0) return {};
  tk::PixelRect r{};
  // A panel may map first and move to its edge after.
  tk::PixelRect last{-1, -1, -1, -1};
  // Settled means two equal readings in a row, 20 ms or more apart. The impossible starting value
  // keeps the first reading from passing alone; after three seconds the latest reading is returned
  // anyway.
  DesktopSession::Within(3000, [&] {
    r = s.Eye().Rect(panel);
    const bool still = r == last;
    last = r;
    return still;
  });
  return r;
}

// The edge is the word tint2 expects: "bottom" and 30 give "bottom center horizontal" and "100%
// 30".
std::string Tint2Config(const std::string& edge, int height) {
  return "panel_items = T\n"
         "panel_position = " +
         edge +
         " center horizontal\n"
         "panel_size = 100% " +
         std::to_string(height) +
         "\n"
         "panel_margin = 0 0\n"
         "panel_padding = 0 0 0\n"
         "panel_layer = top\n"
         "strut_policy = follow_size\n"
         "panel_dock = 0\n"
         "autohide = 0\n"
         "taskbar_mode = single_desktop\n";
}

// The raw string is broken inside the size attribute, so that a height of 30 reads value="30".
std::string XfcePanelConfig(int height) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value=")" +
         std::to_string(height) + R"("/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";
}

}  // namespace x11test
