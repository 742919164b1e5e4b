// The window system this build runs on; each window-system folder defines it.
#pragma once

#include <memory>

#include "platform/window_system.h"

namespace tk {
// Connects to the desktop. On failure prints one line naming the cause and exits with 1.
std::unique_ptr<WindowSystem> CreateNativeSystem();
}  // namespace tk
