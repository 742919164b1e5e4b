/*
 * Supplies the toolkit's window system on X11.
 */
#include "platform/native_system.h"

#include "platform/broken_pipes.h"
#include "platform/x11/x11_system.h"

namespace tk {

std::unique_ptr<WindowSystem> CreateNativeSystem() {
  IgnoreBrokenPipes();
  // Never returns null: a failed open exits with status 1.
  return std::make_unique<x11::X11System>(x11::OpenConnectionOrExit());
}

}  // namespace tk
