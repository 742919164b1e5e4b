#include "kwin.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace wltest {
namespace {

constexpr const char* kUser = "sanpo-kwin";

// The screenshot client: the output's pixels through the pipe KWin writes to, saved as
// "width height stride" on a line and then the raw rows (QImage ARGB32: 0xAARRGGBB in the
// machine's byte order).
constexpr const char* kShotClient = R"(import dbus, os, sys
bus = dbus.SessionBus()
shot = dbus.Interface(bus.get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                      'org.kde.KWin.ScreenShot2')
r, w = os.pipe()
info = shot.CaptureScreen('Virtual-0', {'native-resolution': True}, dbus.types.UnixFd(w),
                          timeout=20)
os.close(w)
data = bytearray()
while True:
    chunk = os.read(r, 1 << 20)
    if not chunk:
        break
    data += chunk
with open(sys.argv[1] + '.part', 'wb') as out:
    out.write(b'%d %d %d %d\n' % (info['width'], info['height'], info['stride'], info['format']))
    out.write(data)
os.rename(sys.argv[1] + '.part', sys.argv[1])
)";

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  chmod(path.c_str(), 0644);
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

Kwin::Kwin(KwinOptions options) : options_(options) {
  std::tie(uid_, gid_) = TestUser(kUser);
  dir_ = PrivateFolder("/tmp/sanpo-kwin-XXXXXX", uid_, gid_);
  // A copy of the binary loses its file capability, which would keep it from running as
  // another user than root's.
  const std::string binary = dir_ + "/kwin_wayland";
  std::error_code error;
  std::filesystem::copy_file("/usr/bin/kwin_wayland", binary, error);
  if (error) AbortRun("cannot copy kwin_wayland: " + error.message());
  // KWin checks the caller's executable against the desktop files' Exec lines and takes
  // the first that matches: ours has the name of Debian's own entry for the interpreter,
  // so that it replaces that one for this user.
  const std::filesystem::path python = std::filesystem::canonical("/usr/bin/python3", error);
  const std::string apps = dir_ + "/.local/share/applications";
  std::filesystem::create_directories(apps);
  Write(apps + "/" + python.filename().string() + ".desktop",
        "[Desktop Entry]\nType=Application\nName=sanpo test screenshot\nExec=" + python.string() +
            "\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n");
  Write(dir_ + "/shot.py", kShotClient);
  for (const char* sub : {"/.local", "/.local/share", "/.local/share/applications"}) {
    if (chown((dir_ + sub).c_str(), uid_, gid_) != 0) AbortRun("applications folder");
  }

  char scale[32];
  std::snprintf(scale, sizeof scale, "%g", options_.scale);
  // KWin starts its applications once Xwayland is up, with DISPLAY naming it. Its
  // Xwayland lets in the compositor's user alone: this one lets in the test's user too,
  // and tells the test which display that is.
  std::string xwayland;
  if (options_.xwayland) {
    const std::string tell = dir_ + "/tell-display";
    const passwd* self = getpwuid(geteuid());
    const std::string me = self != nullptr ? self->pw_name : "root";
    Write(tell, "#!/bin/sh\nxhost +si:localuser:" + me + " >/dev/null && echo \"$DISPLAY\" > " +
                    Quoted(dir_ + "/display.part") + " && mv " + Quoted(dir_ + "/display.part") +
                    " " + Quoted(dir_ + "/display") + "\n");
    chmod(tell.c_str(), 0755);
    xwayland = " --xwayland " + Quoted(tell);
  }
  // The bus's address goes into a file of the folder, for the screenshot client.
  const std::string start =
      "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " + Quoted(dir_ + "/bus.part") + " && mv " +
      Quoted(dir_ + "/bus.part") + " " + Quoted(dir_ + "/bus") + " && exec " + Quoted(binary) +
      " --virtual --no-lockscreen" + " --width " + std::to_string(options_.width) + " --height " +
      std::to_string(options_.height) + " --scale " + scale + " --socket wayland-0" + xwayland;
  process_ = std::make_unique<Guarded>(
      std::vector<std::string>{"dbus-run-session", "--", "sh", "-c", start},
      std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
                               "LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=2",
                               "QT_QPA_PLATFORM=offscreen", "KWIN_XKB_DEFAULT_KEYMAP=1"},
      uid_, gid_, dir_ + "/log");
  socket_ = dir_ + "/wayland-0";
  // Ready once its socket is there and a screenshot comes back: the screenshot effect is
  // loaded a while after the socket.
  for (int wait = 0; wait < 1500; ++wait) {
    if (process_->Ended()) AbortRun("kwin ended at start:\n" + Log());
    struct stat st {};
    if (stat(socket_.c_str(), &st) == 0 && stat((dir_ + "/bus").c_str(), &st) == 0) break;
    usleep(10000);
  }
  bus_ = Slurp(dir_ + "/bus");
  while (!bus_.empty() && (bus_.back() == '\n' || bus_.back() == ' ')) bus_.pop_back();
  if (bus_.empty()) AbortRun("kwin did not start:\n" + Log());
  bool shot = false;
  for (int wait = 0; wait < 100 && !shot; ++wait) {
    shot = !Screenshot().pixels.empty();
    if (!shot) usleep(50000);
  }
  if (!shot) AbortRun("kwin gave no screenshot:\n" + Log() + Slurp(dir_ + "/shot.log"));
  for (int wait = 0; options_.xwayland && wait < 1000; ++wait) {
    xdisplay_ = Slurp(dir_ + "/display");
    while (!xdisplay_.empty() && xdisplay_.back() == '\n') xdisplay_.pop_back();
    if (!xdisplay_.empty()) return;
    usleep(10000);
  }
  if (options_.xwayland) AbortRun("kwin started no Xwayland:\n" + Log());
}

Kwin::~Kwin() {
  if (!process_ || !process_->Owner()) return;
  process_->Stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Kwin::Log() const { return Slurp(dir_ + "/log"); }

tk::Raster Kwin::Screenshot() {
  const std::string out = dir_ + "/shot-" + std::to_string(getpid()) + ".raw";
  std::string cmd;
  if (geteuid() == 0) {
    cmd = "setpriv --reuid=" + std::to_string(uid_) + " --regid=" + std::to_string(gid_) +
          " --clear-groups -- ";
  }
  // The client writes as the compositor's user into the compositor's folder.
  cmd = "env -i PATH=/usr/bin:/bin HOME=" + Quoted(dir_) +
        " DBUS_SESSION_BUS_ADDRESS=" + Quoted(bus_) + " " + cmd + "python3 " +
        Quoted(dir_ + "/shot.py") + " " + Quoted(out) + " 2>>" + Quoted(dir_ + "/shot.log");
  tk::Raster img;
  if (std::system(cmd.c_str()) != 0) return img;
  const std::string data = Slurp(out);
  std::remove(out.c_str());
  const std::size_t eol = data.find('\n');
  if (eol == std::string::npos) return img;
  int w = 0, h = 0, stride = 0, format = 0;
  if (std::sscanf(data.substr(0, eol).c_str(), "%d %d %d %d", &w, &h, &stride, &format) != 4)
    return img;
  // QImage formats 4, 5 and 6: RGB32, ARGB32 and its premultiplied form, one uint32 each.
  if (w <= 0 || h <= 0 || stride < w * 4 || format < 4 || format > 6 ||
      data.size() - eol - 1 < static_cast<std::size_t>(stride) * static_cast<std::size_t>(h)) {
    return img;
  }
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const char* rows = data.data() + eol + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = 0;
      std::memcpy(&p, rows + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] = p | 0xFF000000u;
    }
  }
  return img;
}

}  // namespace wltest
