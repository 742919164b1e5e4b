// Pictures of a sanpo already running on $DISPLAY, for ./run's demo: every two seconds the
// walker and its balloon when there is one, enlarged, and the whole screen at the end.
//   x11_watch <folder> <seconds>
// It only looks, as any other client may: plain Xlib, no test kit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png/png.h"
#include "platform/scene.h"

namespace {

// The program's windows come and go while they are looked at; a window gone between two
// questions is nobody's error.
int LetPass(Display*, XErrorEvent*) { return 0; }

bool IsSanpoWindow(Display* d, ::Window w) {
  char* name = nullptr;
  if (!XFetchName(d, w, &name) || name == nullptr) return false;
  const std::string got = name;
  XFree(name);
  return got == "frmWalker" || got == "LEFT" || got == "CENTER" || got == "RIGHT";
}

// The bounds of the program's shown windows; empty when none is on screen.
tk::PixelRect Seen(Display* d) {
  tk::PixelRect seen{};
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return seen;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a{};
    if (!IsSanpoWindow(d, children[i]) || !XGetWindowAttributes(d, children[i], &a) ||
        a.map_state != IsViewable)
      continue;
    const tk::PixelRect r{a.x, a.y, a.x + a.width, a.y + a.height};
    seen = seen.Empty()
               ? r
               : tk::PixelRect{std::min(seen.left, r.left), std::min(seen.top, r.top),
                               std::max(seen.right, r.right), std::max(seen.bottom, r.bottom)};
  }
  if (children != nullptr) XFree(children);
  return seen;
}

tk::Raster Capture(Display* d, tk::PixelRect area) {
  const int screenW = DisplayWidth(d, DefaultScreen(d)),
            screenH = DisplayHeight(d, DefaultScreen(d));
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, screenW),
          std::min(area.bottom, screenH)};
  tk::Raster r;
  if (area.Empty()) return r;
  XImage* img = XGetImage(d, DefaultRootWindow(d), area.left, area.top,
                          static_cast<unsigned>(area.right - area.left),
                          static_cast<unsigned>(area.bottom - area.top), AllPlanes, ZPixmap);
  if (img == nullptr) return r;
  r.width = area.right - area.left;
  r.height = area.bottom - area.top;
  r.pixels.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      r.pixels[static_cast<std::size_t>(y * r.width + x)] =
          0xFF000000u | static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
  XDestroyImage(img);
  return r;
}

bool Save(const tk::Raster& picture, int factor, const std::string& path) {
  if (picture.pixels.empty()) return true;  // nothing on screen there just now
  if (!png::WritePng(png::ScaleUp(picture, factor), path)) {
    std::fprintf(stderr, "x11_watch: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: x11_watch <folder> <seconds>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int seconds = std::atoi(argv[2]);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "x11_watch: cannot open the display '%s'\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return 1;
  }
  XSetErrorHandler(LetPass);
  bool ok = true;
  for (int shot = 1; shot * 2 <= seconds; ++shot) {
    usleep(2'000'000);
    const tk::PixelRect seen = Seen(d);
    if (seen.Empty()) continue;  // off screen just now, between two edges
    const int cx = (seen.left + seen.right) / 2, cy = (seen.top + seen.bottom) / 2;
    const int w = std::max(160, seen.right - seen.left + 20),
              h = std::max(80, seen.bottom - seen.top + 20);
    char name[32];
    std::snprintf(name, sizeof name, "/x11-run-%02d.png", shot);
    ok &= Save(Capture(d, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}), 4, folder + name);
  }
  const int screenW = DisplayWidth(d, DefaultScreen(d)),
            screenH = DisplayHeight(d, DefaultScreen(d));
  ok &= Save(Capture(d, {0, 0, screenW, screenH}), 1, folder + "/x11-screen.png");
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
