// Starting the Wayland window system from code that sees no Wayland header: the chooser
// of the window system at start.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace wl {

// The Wayland window system on WAYLAND_DISPLAY, or nothing, with the reason in `why`:
// the variable is not set, the display cannot be reached, or its compositor offers no
// layer shell (version 3 or later) or lacks another protocol this backend needs.
std::unique_ptr<tk::WindowSystem> TryCreateSystem(std::string& why);

}  // namespace wl
