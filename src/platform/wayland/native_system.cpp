// The window system at start: Wayland where WAYLAND_DISPLAY names a compositor with the
// layer shell, else X11 on DISPLAY (Xwayland included), else one line and status 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/native_system.h"
#include "platform/wayland/wl_entry.h"
#include "platform/x11/x11_entry.h"

namespace tk {

std::unique_ptr<WindowSystem> CreateNativeSystem() {
  std::string why;
  if (auto wayland = wl::TryCreateSystem(why)) return wayland;
  if (auto x = x11::TryCreateSystem()) return x;
  const std::string display = x11::DisplayTried();
  std::fprintf(stderr, "sanpo: no display to run on: %s, and DISPLAY %s\n", why.c_str(),
               display.empty() ? "is not set" : ("'" + display + "' cannot be opened").c_str());
  std::exit(1);
}

}  // namespace tk
