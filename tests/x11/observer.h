// A second connection to the test's X server that looks at the program's windows the way
// any other client would, and plays the user through XTest.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/region.h"
#include "platform/scene.h"
#include "support/record_rects.h"

namespace x11test {

class Observer {
 public:
  explicit Observer(const std::string& display);
  ~Observer();
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  Display* display() const { return d_; }
  ::Window Root() const;

  // Top-level windows called `name` (WM_NAME) that are on screen.
  std::vector<::Window> Shown(const std::string& name);
  // Waits until one is shown; 0 when none came in time.
  ::Window WaitShown(const std::string& name, int timeoutMs);
  // The shown top-level windows of process `pid` (their _NET_WM_PID).
  std::vector<::Window> ShownOf(long pid);
  ::Window WaitShownOf(long pid, int timeoutMs);
  bool IsShown(::Window w);
  // Waits until `w` has the keyboard focus: a window takes it only once it has heard that
  // it is mapped, a moment after it shows. False when the focus never came in time.
  bool WaitFocused(::Window w, int timeoutMs);
  tk::PixelRect Rect(::Window w);  // on the screen, border excluded
  // The window's outline as the server keeps it (ShapeBounding or ShapeInput), in bands.
  std::vector<tk::PixelRect> Outline(::Window w, int kind);
  tk::Raster Capture(const tk::PixelRect& area);  // what the screen shows there
  // A point on the figure of a shaped window (its widest band), on a 1024-pixel wide
  // screen; 0, 0 while there is none there.
  std::pair<int, int> OnTheFigure(::Window w);

  // The user, through XTest.
  void MoveTo(int x, int y);
  void Press(unsigned button);
  void Release(unsigned button);
  void Click(int x, int y, unsigned button);
  // The top-level window the pointer is in, by the server's own rule (outlines count).
  ::Window UnderPointer();
  void Key(unsigned long keysym, unsigned long modifierKeysym = 0);
  void Hold(unsigned long keysym, bool down);
  // Sends WM_DELETE_WINDOW, as a window manager's close or any other client may.
  void AskToClose(::Window w);

  // X resources the server holds for the client that owns `anyOfItsWindows`, by type.
  std::map<std::string, long> ResourcesOf(::Window anyOfItsWindows);
  static long Total(const std::map<std::string, long>& byType);

  // Properties, as panels and the desktop's settings publish them.
  void SetRootCardinals(const char* property, const std::vector<long>& values);
  void DeleteRootProperty(const char* property);
  void SetRootResources(const std::string& text);  // RESOURCE_MANAGER
  std::vector<long> Cardinals(::Window w, const char* property);
  std::vector<std::string> AtomNames(::Window w, const char* property);
  std::string Utf8(::Window w, const char* property);
  void Sync();

 private:
  // The shown top-level windows that `wanted` picks.
  std::vector<::Window> ShownWhere(const std::function<bool(::Window)>& wanted);

  Display* d_;
};

using record_rects::Banded;

}  // namespace x11test
