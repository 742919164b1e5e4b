// A private headless sway for one test: its own unprivileged user and runtime folder,
// an output of a fixed size, swaybar along the bottom as the panel. sway refuses to run
// as root, so a root test starts it as that user and connects to its socket as root.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "guarded.h"
#include "platform/scene.h"

namespace wltest {

struct SwayOptions {
  int width = 800;
  int height = 600;
  int barHeight = 30;     // 0: no bar
  bool xwayland = false;  // an X server for X clients, started on first use
  // The output's scale: `width` x `height` are its device pixels, the desktop's logical
  // size is that divided by the scale, and the bar's height is logical.
  int scale = 1;
};

class Sway {
 public:
  // Starts sway and waits until it takes connections and shows its background and bar;
  // aborts the run if it cannot start.
  explicit Sway(SwayOptions options = {});
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  const SwayOptions& Options() const { return options_; }
  // What WAYLAND_DISPLAY names for a client of this compositor (an absolute path).
  const std::string& Socket() const { return socket_; }
  // The display X clients use, when started with Xwayland (":N").
  const std::string& XDisplay() const { return xdisplay_; }
  // swaymsg's answer to a command (type "command") or a query such as "get_tree".
  std::string Message(const std::string& type, const std::string& payload = "");
  // The output as grim reads it back, 0xFFRRGGBB.
  tk::Raster Screenshot();

 private:
  // The steps of the start: each wait gives up after a few seconds, as the tests see then.
  void WriteConfig() const;
  void WaitForSockets();  // the clients' and swaymsg's; aborts the run when none come
  void WaitForBarsRoom();
  void WaitForBackgroundAndBar();
  void WaitForXDisplay();

  SwayOptions options_;
  std::unique_ptr<Guarded> process_;
  std::string dir_;
  std::string socket_;
  std::string ipc_;
  std::string xdisplay_;
};

// The pop-up menu's frame on a screenshot: the box its grey border's long rows span, or
// empty (a lone grey pixel, such as the pointer's, is no menu).
tk::PixelRect MenuOn(const tk::Raster& shot);

// The desktop's own colour where no window is.
inline constexpr std::uint32_t kBackground = 0xFF336699;
inline constexpr std::uint32_t kBar = 0xFF202020;

}  // namespace wltest
