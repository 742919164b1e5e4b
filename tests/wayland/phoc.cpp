#include "phoc.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "grim.h"

namespace wltest {
namespace {

constexpr const char* kUser = "sanpo-phoc";

// phoc readies an X display for Xwayland as it starts (a lock file naming its process, and
// a socket), and leaves both behind when it is ended. Those of `uid` whose process is gone
// are stale: removed, as an X server would before taking the display.
void RemoveStaleXDisplays(uid_t uid) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= 7 || name.rfind(".X", 0) != 0 || !name.ends_with("-lock")) continue;
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
    const long pid = std::strtol(Slurp(entry.path().string()).c_str(), nullptr, 10);
    if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    const std::string socket = "/tmp/.X11-unix/X" + name.substr(2, name.size() - 7);
    if (lstat(socket.c_str(), &st) == 0 && st.st_uid == uid) std::remove(socket.c_str());
    std::remove(entry.path().c_str());
  }
}

}  // namespace

Phoc::Phoc(PhocOptions options) : options_(options) {
  const auto [uid, gid] = TestUser(kUser);
  uid_ = uid;
  dir_ = PrivateFolder("/tmp/sanpo-phoc-XXXXXX", uid, gid);
  // The headless backend makes an output named HEADLESS-1; its mode is in device pixels.
  const std::string config = dir_ + "/phoc.ini";
  std::ofstream(config) << "[output:HEADLESS-1]\nmode = " << options_.width * options_.scale << "x"
                        << options_.height * options_.scale << "\nscale = " << options_.scale
                        << "\n";
  chmod(config.c_str(), 0644);
  process_ = std::make_unique<Guarded>(
      std::vector<std::string>{"phoc", "--config", config},
      std::vector<std::string>{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_,
                               "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                               "WLR_LIBINPUT_NO_DEVICES=1", "GSETTINGS_BACKEND=memory"},
      uid, gid, dir_ + "/log");
  socket_ = dir_ + "/wayland-0";
  for (int wait = 0; wait < 1000; ++wait) {
    if (process_->Ended()) AbortRun("phoc ended at start:\n" + Log());
    struct stat st {};
    if (stat(socket_.c_str(), &st) == 0 && !Screenshot().pixels.empty()) return;
    usleep(10000);
  }
  AbortRun("phoc did not start:\n" + Log());
}

Phoc::~Phoc() {
  if (!process_ || !process_->Owner()) return;
  process_->Stop();
  RemoveStaleXDisplays(uid_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Phoc::Log() const { return Slurp(dir_ + "/log"); }

tk::Raster Phoc::Screenshot() {
  return GrimShot(socket_, dir_ + "/shot-" + std::to_string(getpid()) + ".ppm");
}

}  // namespace wltest
