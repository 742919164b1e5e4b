// The window system at start: Wayland where WAYLAND_DISPLAY names a compositor with the
// layer shell, else X11 on DISPLAY (Xwayland included), else one line and status 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/broken_pipes.h"
#include "platform/native_system.h"
#include "platform/wayland/wl_entry.h"
#include "platform/x11/x11_entry.h"

namespace tk {

std::unique_ptr<WindowSystem> CreateNativeSystem() {
  tk::IgnoreBrokenPipes();
  std::string why;
  if (auto wayland = wl::TryCreateSystem(why)) return wayland;
  const std::string display = x11::DisplayTried();
  const std::string neither = "sanpo: no display to run on: " + why + ", and DISPLAY ";
  if (auto x = x11::TryCreateSystem(neither + "'" + display + "' does not answer\n")) return x;
  std::fprintf(stderr, "%s%s\n", neither.c_str(),
               display.empty() ? "is not set" : ("'" + display + "' cannot be opened").c_str());
  std::exit(1);
}

}  // namespace tk
