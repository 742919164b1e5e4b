// A private KWin for one test: `kwin_wayland --virtual` with an output of a given logical
// size and scale, on a D-Bus session of its own, run as an unprivileged user (its binary
// carries a file capability that the change of user refuses, so a copy without it runs).
// It draws with software GL, on two threads: tests run many compositors at once.
// Screenshots come through its org.kde.KWin.ScreenShot2, which answers only clients whose
// desktop file asks for it: a small Python client of ours, with its desktop file in the
// compositor user's applications folder.
#pragma once

#include <memory>
#include <string>

#include "guarded.h"
#include "platform/scene.h"

namespace wltest {

struct KwinOptions {
  int width = 640;  // the output's logical size
  int height = 480;
  double scale = 1;
  bool xwayland = false;  // an X server for X clients, started with KWin
};

class Kwin {
 public:
  // Starts KWin and waits until it takes connections and answers on its bus; aborts the
  // run if it cannot start.
  explicit Kwin(KwinOptions options = {});
  ~Kwin();
  Kwin(const Kwin&) = delete;
  Kwin& operator=(const Kwin&) = delete;

  const KwinOptions& Options() const { return options_; }
  // What WAYLAND_DISPLAY names for a client of this compositor (an absolute path).
  const std::string& Socket() const { return socket_; }
  // The display X clients use, when started with Xwayland (":N").
  const std::string& XDisplay() const { return xdisplay_; }
  // The output in its device pixels, 0xFFRRGGBB; empty when KWin gave none.
  tk::Raster Screenshot();
  // The log KWin wrote so far, for a failure's message.
  std::string Log() const;

 private:
  KwinOptions options_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::unique_ptr<Guarded> process_;
  std::string dir_;
  std::string socket_;
  std::string bus_;
  std::string xdisplay_;
};

}  // namespace wltest
