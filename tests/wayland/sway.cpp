/*
 * Runs a sway compositor in a folder of its own and reads its output back as pixels. The
 * constructor writes the config, starts the process, then waits in an order that matters: the
 * socket paths found first are what the later waits use to query the workspace and take shots. The
 * config, sockets, X display name and passing answers and shots share that folder, which the
 * destructor removes once the process is stopped.
 */
#include "sway.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "grim.h"

namespace wltest {
namespace {

constexpr const char* kUser = "sanpo-sway";

// The last match in readdir's order wins. A folder that cannot be opened or holds no match gives
// an empty string, which WaitForSockets takes as "not yet". An empty `not_` needs its own test,
// since find("") succeeds on every name.
std::string FirstEntry(const std::string& dir, const std::string& prefix, const std::string& not_) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind(prefix, 0) == 0 && (not_.empty() || name.find(not_) == std::string::npos)) {
        found = dir + "/" + name;
      }
    }
    closedir(d);
  }
  return found;
}

}  // namespace

Sway::Sway(SwayOptions options) : options_(options) {
  const auto [uid, gid] = TestUser(kUser);
  dir_ = PrivateFolder("/tmp/sanpo-sway-XXXXXX", uid, gid);
  WriteConfig();
  process_ = std::make_unique<Guarded>(
      std::vector<std::string>{"sway", "-c", dir_ + "/config"},
      std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_,
                               "HOME=" + dir_, "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                               "WLR_LIBINPUT_NO_DEVICES=1"},
      uid, gid);
  WaitForSockets();
  if (options_.barHeight > 0) WaitForBarsRoom();
  WaitForBackgroundAndBar();
  if (options_.xwayland) WaitForXDisplay();
}

void Sway::WriteConfig() const {
  std::ofstream cfg(dir_ + "/config");
  // This colour must equal kBackground, and the bar's colours below kBar: WaitForBackgroundAndBar
  // compares pixels exactly and would otherwise use up all its tries.
  cfg << "output HEADLESS-1 resolution " << options_.width << "x" << options_.height << " scale "
      << options_.scale << " bg #336699 solid_color\n";
  cfg << "xwayland " << (options_.xwayland ? "enable" : "disable") << "\n";
  cfg << "default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n";
  if (options_.barHeight > 0) {
    cfg << "bar {\n  id panel\n  position bottom\n  height " << options_.barHeight
        << "\n  workspace_buttons no\n  tray_output none\n"
        << "  colors {\n    background #202020\n    statusline #202020\n  }\n}\n";
  }
  // sway's own children learn its X display, and let root's clients in (the server lets
  // in only its own user); then so do we.
  if (options_.xwayland) {
    cfg << "exec sh -c 'xhost +si:localuser:root >/dev/null 2>&1; echo $DISPLAY > " << dir_
        << "/x-display'\n";
  }
  cfg.close();
  // sway may run under another uid than the writer, so the file must be readable whatever the
  // umask.
  chmod((dir_ + "/config").c_str(), 0644);
}

void Sway::WaitForSockets() {
  for (int wait = 0; wait < 2000 && (socket_.empty() || ipc_.empty()); ++wait) {
    if (process_->Ended()) AbortRun("sway ended at start");
    // A wayland-N.lock file lies beside the socket and shares its prefix.
    socket_ = FirstEntry(dir_, "wayland-", ".lock");
    ipc_ = FirstEntry(dir_, "sway-ipc.", "");
    usleep(5000);
  }
  if (socket_.empty() || ipc_.empty()) AbortRun("sway did not start");
}

void Sway::WaitForBarsRoom() {
  // The bar takes its room from the workspace, whose height is logical.
  const int usable = options_.height / options_.scale - options_.barHeight;
  for (int wait = 0; wait < 1000; ++wait) {
    std::string tree = Message("get_workspaces");
    // Without spaces the search does not depend on the JSON's layout: the default 600 high output
    // with a bar of 30 is found as "height":570.
    std::erase(tree, ' ');
    if (tree.find("\"height\":" + std::to_string(usable)) != std::string::npos) return;
    usleep(10000);
  }
}

void Sway::WaitForBackgroundAndBar() {
  // The background and the bar are other clients of sway's (swaybg, swaybar), which draw
  // in their own time: until they have, the output shows sway's own grey.
  for (int wait = 0; wait < 500; ++wait) {
    const tk::Raster shot = Screenshot();
    if (!shot.pixels.empty() && shot.At(0, 0) == kBackground &&
        (options_.barHeight == 0 || shot.At(0, shot.height - 1) == kBar)) {
      return;
    }
    usleep(20000);
  }
}

void Sway::WaitForXDisplay() {
  for (int wait = 0; wait < 1000 && xdisplay_.empty(); ++wait) {
    // The shell creates the file before echo fills it, so an empty read means another try.
    std::string d = Slurp(dir_ + "/x-display");
    while (!d.empty() && (d.back() == '\n' || d.back() == ' ')) d.pop_back();
    xdisplay_ = d;
    if (xdisplay_.empty()) usleep(10000);
  }
}

Sway::~Sway() {
  if (!process_ || !process_->Owner()) return;
  process_->Stop();
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// The payload stands in single quotes, so it must contain none. Error output lands in the answer
// too, and a swaymsg that fails still returns its text.
std::string Sway::Message(const std::string& type, const std::string& payload) {
  const std::string out = dir_ + "/msg-" + std::to_string(getpid()) + ".txt";
  std::string cmd = "SWAYSOCK='" + ipc_ + "' swaymsg -r -t " + type;
  if (!payload.empty()) cmd += " -- '" + payload + "'";
  cmd += " >'" + out + "' 2>&1";
  if (std::system(cmd.c_str()) < 0) return {};
  std::string answer = Slurp(out);
  std::remove(out.c_str());
  return answer;
}

tk::Raster Sway::Screenshot() {
  return GrimShot(socket_, dir_ + "/shot-" + std::to_string(getpid()) + ".ppm");
}

tk::PixelRect MenuOn(const tk::Raster& shot) {
  // The box starts inside out, so the first long run sets all four edges, and without one it stays
  // empty.
  tk::PixelRect box{shot.width, shot.height, 0, 0};
  for (int y = 0; y < shot.height; ++y) {
    int run = 0;
    for (int x = 0; x < shot.width; ++x) {
      run = shot.At(x, y) == 0xFF808080 ? run + 1 : 0;
      if (run < 60) continue;
      // A run from x = 100 reaches 60 at x = 159, giving left 100 and right 160, one past the last
      // pixel.
      box.left = std::min(box.left, x - run + 1), box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.Empty() || box.bottom - box.top < 20 ? tk::PixelRect{} : box;
}

}  // namespace wltest
