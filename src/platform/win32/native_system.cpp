/*
 * Builds the Win32 window system for the toolkit, or ends the process with status 1 when it is not
 * ready.
 */
#include "platform/native_system.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32_system.h"

namespace tk {

std::unique_ptr<WindowSystem> CreateNativeSystem() {
  auto system = std::make_unique<win32::Win32System>();
  if (!system->Ready()) {
    std::fputs("sanpo: cannot register the window class\n", stderr);
    std::exit(1);
  }
  return system;
}

}  // namespace tk
