#include "mir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "grim.h"

namespace wltest {
namespace {

constexpr const char* kUser = "sanpo-mir";

}  // namespace

Mir::Mir(MirOptions options) : options_(options) {
  const auto [uid, gid] = TestUser(kUser);
  dir_ = PrivateFolder("/tmp/sanpo-mir-XXXXXX", uid, gid);
  const std::string device = std::to_string(options_.width * options_.scale) + "x" +
                             std::to_string(options_.height * options_.scale);
  std::string extensions = "zwlr_screencopy_manager_v1:zwlr_virtual_pointer_manager_v1";
  if (options_.layerShell) extensions += ":zwlr_layer_shell_v1";
  // The X server tells its display once it takes connections; Mir's window on it is the
  // output, WIDTHxHEIGHT in device pixels with the scale after the caret. Mir takes seconds
  // over a request to end, and half a minute when its X server has gone first: it keeps
  // out of the guardian's request to the group, in a session of its own, and this shell
  // kills it, or it dies with this shell. The shell ends only once both have gone, lest the
  // guardian's last word cut short the X server's removal of its lock file and socket.
  const std::string xvfb =
      "Xvfb -displayfd 3 -screen 0 " + device + "x24 -nolisten tcp 3>x-display 2>xvfb.log &\n";
  const std::string mir =
      "DISPLAY=:$(cat x-display) setsid setpriv --pdeathsig KILL --"
      " miral-shell --platform-display-libs mir:x11 --x11-output '" +
      device + "^" + std::to_string(options_.scale) + "' --cursor null --add-wayland-extensions " +
      extensions + " &\n";
  const std::string start = "cd \"$HOME\" || exit 1\n" + xvfb + "xvfb=$!\n" +
                            "while [ ! -s x-display ]; do\n"
                            "  kill -0 $xvfb 2>/dev/null || exit 1; sleep 0.02\n"
                            "done\n" +
                            mir +
                            "mir=$!\n"
                            "trap 'kill -KILL $mir; wait $mir; wait $xvfb; exit 0' TERM\n"
                            "wait $mir\n"
                            "kill $xvfb; wait $xvfb\n";
  process_ = std::make_unique<Guarded>(
      std::vector<std::string>{"sh", "-c", start},
      std::vector<std::string>{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_,
                               "LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=2"},
      uid, gid, dir_ + "/log");
  socket_ = dir_ + "/wayland-0";
  // miral-shell opens with a splash of a few seconds, a spinning logo over a wallpaper
  // fading in: ready once the output has stayed the same for a third of a second.
  tk::Raster last;
  int same = 0;
  for (int wait = 0; wait < 500; ++wait) {
    if (process_->Ended()) AbortRun("mir ended at start:\n" + Log());
    struct stat st {};
    if (stat(socket_.c_str(), &st) == 0) {
      tk::Raster shot = Screenshot();
      same = !shot.pixels.empty() && shot.pixels == last.pixels ? same + 1 : 0;
      if (same == 6) return;
      last = std::move(shot);
    }
    usleep(50000);
  }
  AbortRun("mir did not start, or its output never came to rest:\n" + Log());
}

Mir::~Mir() {
  if (!process_ || !process_->Owner()) return;
  process_->Stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Mir::Log() const { return Slurp(dir_ + "/xvfb.log") + Slurp(dir_ + "/log"); }

tk::Raster Mir::Screenshot() {
  return GrimShot(socket_, dir_ + "/shot-" + std::to_string(getpid()) + ".ppm");
}

}  // namespace wltest
