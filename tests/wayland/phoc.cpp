#include "phoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "grim.h"

namespace wltest {
namespace {

constexpr const char* kUser = "sanpo-phoc";

}  // namespace

Phoc::Phoc(PhocOptions options) : options_(options) {
  const auto [uid, gid] = TestUser(kUser);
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
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Phoc::Log() const { return Slurp(dir_ + "/log"); }

tk::Raster Phoc::Screenshot() {
  return GrimShot(socket_, dir_ + "/shot-" + std::to_string(getpid()) + ".ppm");
}

}  // namespace wltest
