// Starting the X11 window system from code that sees no Xlib header: the chooser of the
// window system at start.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace x11 {

// The X11 window system on DISPLAY, or nothing when that display cannot be opened. A server
// that does not answer in time ends the program with `silentLine` and status 1.
std::unique_ptr<tk::WindowSystem> TryCreateSystem(const std::string& silentLine);
// The display that was tried, as DISPLAY names it (empty when unset).
std::string DisplayTried();

}  // namespace x11
