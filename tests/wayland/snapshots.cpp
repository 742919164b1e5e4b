// Pictures of the program on a private headless sway, for the docs: the walker and a
// balloon along the bar, the pop-up menu, and the version box in its own frame.
// With a scale of 2 or more, only the walker and the balloon at that output scale.
//   wayland_snapshots <directory> [scale]
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "balloon/frmC.h"
#include "balloon/mod_RGN_pop.h"
#include "clients.h"
#include "platform/app.h"
#include "platform/numbers.h"
#include "platform/png/png.h"
#include "platform/testing.h"
#include "platform/wayland/wl_entry.h"
#include "shape/mod_RGN_Proc.h"
#include "support/program_state.h"
#include "sway.h"
#include "walker/frmWalker.h"
#include "walker/frm_Version.h"
#include "walker/mod_Sub.h"

namespace {

tk::PixelRect PixelsOf(const tk::Form& f) {
  return tk::ToPixels({f.Left(), f.Top(), f.Width(), f.Height()}, 15, 15);
}

void Pump(int ms) {
  const std::uint64_t until = tk::System().Milliseconds() + static_cast<std::uint64_t>(ms);
  while (tk::System().Milliseconds() < until) {
    tk::System().WaitForInput(until);
    tk::DoEvents();
  }
}

bool Save(const tk::Raster& shot, const std::string& path, int left, int top, int width, int height,
          int factor) {
  const bool ok =
      png::WritePng(png::ScaleUp(png::Crop(shot, left, top, width, height), factor), path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: wayland_snapshots <directory> [scale]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int k = argc == 3 ? std::max(1, std::atoi(argv[2])) : 1;
  wltest::SwayOptions options;
  options.scale = k;
  options.width = 480 * k;
  options.height = 240 * k;
  wltest::Sway sway(options);
  setenv("WAYLAND_DISPLAY", sway.Socket().c_str(), 1);
  std::string why;
  std::unique_ptr<tk::WindowSystem> system = wl::TryCreateSystem(why);
  if (!system) {
    std::fprintf(stderr, "wayland_snapshots: %s\n", why.c_str());
    return 1;
  }
  program_state::Fresh(std::move(system));
  // Figure A walking right, near the left edge, in a soft green.
  tk::testing::ScriptRandom({0.0f, 0.25f, 0.25f, 0.3f, 0.0f, 0.55f, 0.85f, 0.6f});
  program_state::StartLikeMain();
  for (int i = 0; i < 7; ++i) {
    tk::testing::ScriptRandom({0.0f});
    tk::DoEvents();
    mod_Sub::WalkStep();
  }
  FrmWalker& w = *frmWalker;
  mod_RGN_pop::ShowBalloon("おさんぽ、おさんぽ～", w.Left() + w.Width(), w.Top() + 100, 0);
  Pump(150);
  int failures = 0;
  const int barTop = options.height / k - options.barHeight;
  const tk::PixelRect at = PixelsOf(w);
  tk::Raster shot = sway.Screenshot();
  if (k > 1) {
    // The output's own pixels, each of the program's a k x k block, enlarged once more.
    failures += !Save(shot, dir + "/wayland-balloon-scale" + std::to_string(k) + ".png",
                      (at.left - 8) * k, (barTop - 56) * k, 200 * k, 66 * k, 2);
    tk::testing::Reset(nullptr);
    return failures == 0 ? 0 : 1;
  }
  failures += !Save(shot, dir + "/wayland-desktop.png", 0, 0, options.width, options.height, 1);
  failures += !Save(shot, dir + "/wayland-balloon.png", at.left - 8, barTop - 56, 200, 66, 3);
  frmC->Timer1_Timer();
  Pump(100);

  // The menu: a right press on the figure, a picture, then a click on the top entry.
  wltest::VirtualPointer mouse(sway.Socket(), options.width, options.height);
  Pump(200);
  const int index = mod_Sub::FigureBase + mod_Sub::FrameNo;
  const auto& record = mod_RGN_Proc::FrameRgn[index];
  const int fx = at.left + (record.Buffer[0].left + record.Buffer[0].right) / 2;
  const int fy = at.top + record.Buffer[0].top;
  std::atomic<bool> done{false};
  std::thread user([&] {
    mouse.Click(fx, fy, BTN_RIGHT);
    tk::PixelRect menu;
    tk::Raster shot;
    for (int i = 0; i < 200 && menu.Empty(); ++i) {
      usleep(20000);
      shot = sway.Screenshot();
      menu = wltest::MenuOn(shot);
    }
    failures += !Save(shot, dir + "/wayland-menu.png", menu.left - 40, menu.top - 40,
                      menu.right - menu.left + 60, menu.bottom - menu.top + 50, 3);
    mouse.Click((menu.left + menu.right) / 2, menu.top + 12, BTN_LEFT);  // the top entry
    usleep(600000);
    tk::Raster box = sway.Screenshot();
    failures += !Save(box, dir + "/wayland-version.png", 0, 0, options.width, options.height, 1);
    done = true;
  });
  while (!done) Pump(20);
  user.join();
  if (!frm_Version.Loaded()) {
    std::fprintf(stderr, "wayland_snapshots: the version box did not come up\n");
    ++failures;
  }
  tk::testing::Reset(nullptr);
  return failures == 0 ? 0 : 1;
}
