// A desktop of its own for one test: an X server of the size the test asks for, a home of
// its own (window managers and panels read only the settings the test writes there), a
// session bus for the programs that want one, and the desktop's programs themselves,
// ended with the session, newest first.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "observer.h"
#include "platform/region.h"
#include "support/child_process.h"
#include "xvfb.h"

namespace x11test {

class DesktopSession {
 public:
  explicit DesktopSession(const std::string& screen = "1024x768x24",
                          const std::vector<std::string>& serverArgs = {});
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  const std::string& Display() const { return server_.Name(); }
  Observer& Eye() { return *eye_; }
  const std::map<std::string, std::string>& Environment() const { return env_; }

  // Writes a settings file under the session's configuration folder; its full path.
  std::string WriteConfig(const std::string& relative, const std::string& text);
  // A session bus, for the programs that keep their settings behind one.
  void StartBus();
  // Starts a program (found on PATH) of the desktop.
  Child& Start(const std::string& program, const std::vector<std::string>& args = {});
  // Ends a program the session started, as a user's logout would (SIGTERM, then SIGKILL).
  void End(Child& child);
  Child& StartSanpo();
  // Starts a window manager and waits until it answers: a window manager that has put its
  // check window up may not yet read its requests.
  Child& StartWindowManager(const std::string& program, const std::vector<std::string>& args);
  // Waits until a window manager answers _NET_REQUEST_FRAME_EXTENTS, up to 15 s.
  void WaitForWindowManager();

  // Makes the screen these monitors, the primary first, as a monitor layout tool would;
  // the server's own output is switched off so that only these remain.
  void SetMonitors(const std::vector<tk::PixelRect>& monitors);
  // xrandr --fb: the screen becomes `width` by `height`.
  void ResizeScreen(int width, int height);

  // The window manager's managed windows called `name` (_NET_WM_NAME or WM_NAME), at any
  // depth below the root: a managed window sits inside its frame.
  std::vector<::Window> Clients(const std::string& name);
  ::Window WaitClient(const std::string& name, int timeoutMs);
  // The first top-level window of WM_CLASS `klass` (its class part), at any depth.
  ::Window WaitClass(const std::string& klass, int timeoutMs);
  // Waits until `check` holds, polling; false if it did not within `timeoutMs`.
  static bool Within(int timeoutMs, const std::function<bool()>& check);

 private:
  // Ends the services the session bus started for its programs (xfconfd), which would
  // otherwise write their settings into the home after it is gone.
  void EndBusServices();

  Xvfb server_;
  Child* bus_ = nullptr;
  std::string home_;
  std::map<std::string, std::string> env_;
  std::vector<std::unique_ptr<Child>> children_;
  std::unique_ptr<Observer> eye_;
};

// Waits until the walker's feet are at `y`; its last bottom edge (-1 while not shown).
int WaitWalkerAt(DesktopSession& s, int y, int timeoutMs = 8000);
// The first panel of WM_CLASS `klass` once it has come and stopped moving to its edge.
tk::PixelRect WaitPanel(DesktopSession& s, const std::string& klass);

// The settings of an xfce4-panel of `height` pixels across the bottom, for xfconfd.
std::string XfcePanelConfig(int height);

// The settings of a tint2 panel of `height` pixels along the `edge` ("top" or "bottom").
std::string Tint2Config(const std::string& edge, int height);

}  // namespace x11test
