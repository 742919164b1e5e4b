// Where the program's shaped windows (the walker and the balloon) lie in the stack. They
// are override-redirect windows, which no window manager stacks; a window manager that
// starts after them, or one that raises its frames above everything, would bury them for
// good. So they are kept above the window manager's frames, and no higher: other
// programs' override-redirect windows (menus, tooltips, a screen locker) stay above them.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace x11 {

// Restacks `ours` (shown windows, bottom to top as they should lie) right above the
// highest mapped frame: a child of the root that is not override-redirect, or that holds
// a client of _NET_CLIENT_LIST. Only when one of them is below it or they are out of
// order. A few round trips, and the restacking when it is needed.
void KeepAboveFrames(const Connection& c, const std::vector<::Window>& ours);

// Whether a change of the root's property `atom` tells of a window manager that came, or
// of windows it mapped or restacked.
bool AboutStacking(const Connection& c, Atom atom);

// What the root's children did, as a second connection hears of it: the program's own
// connection does not ask, since the walker's own move on every tick would wake it. The
// news is taken when asked for, so between looks it waits in that connection's socket.
class RootWatch {
 public:
  explicit RootWatch(std::string displayName) : name_(std::move(displayName)) {}
  ~RootWatch();
  RootWatch(const RootWatch&) = delete;
  RootWatch& operator=(const RootWatch&) = delete;

  struct News {
    bool cameOrWent = false;  // a window of another program was made, mapped, unmapped, ended
    bool restacked = false;   // or moved, restacked
  };
  // What happened to windows for which `ours` is false since the last look. The first look
  // opens the connection and tells of everything, as nothing was heard before it.
  News Look(const std::function<bool(::Window)>& ours);

 private:
  std::string name_;
  Display* display_ = nullptr;
  bool failed_ = false;
};

}  // namespace x11
