// The program itself on a private compositor (a headless sway, or KWin in kwin_fixture.h),
// in this process: Main's start-up and the turns of its loop, driven one at a time, with
// the random draws scripted where a test needs a particular walker or balloon;
// screenshots read back what the compositor shows.
#pragma once

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "clients.h"
#include "platform/app.h"
#include "platform/numbers.h"
#include "platform/testing.h"
#include "platform/wayland/wl_entry.h"
#include "platform/wayland/wl_painter.h"
#include "platform/wayland/wl_system.h"
#include "shape/mod_RGN_Proc.h"
#include "support/program_state.h"
#include "support/record_rects.h"
#include "sway.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace wltest {

// What drives the program, whichever compositor it runs on.
class ProgramDriver : public ::testing::Test, protected program_state::Steps {
 protected:
  // The program's window system on the compositor at `socket`, as Main finds it.
  void Connect(const std::string& socket) {
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    std::string why;
    std::unique_ptr<tk::WindowSystem> system = wl::TryCreateSystem(why);
    ASSERT_TRUE(system) << why;
    program_state::Fresh(std::move(system));
  }
  void Disconnect() { tk::testing::Reset(nullptr); }  // every form unloaded, the connection closed

  wl::WaylandSystem& Sys() { return dynamic_cast<wl::WaylandSystem&>(tk::System()); }

  // What the output shows once our last frame is on it: shots are taken until two in a
  // row agree and `ready` holds (or a few seconds have passed).
  tk::Raster ShotOf(const std::function<tk::Raster()>& take,
                    const std::function<bool(const tk::Raster&)>& ready) {
    tk::Raster last;
    for (int attempt = 0; attempt < 100; ++attempt) {
      Sys().Sleep(20);  // our frame goes out, and the compositor's answers are read
      tk::Raster shot = take();
      if (!shot.pixels.empty() && shot.pixels == last.pixels && (!ready || ready(shot))) {
        return shot;
      }
      last = std::move(shot);
    }
    return last;
  }
  // A user's right press at `x`, `y` (the desktop's logical pixels), then, once `shoot`
  // shows the menu, a click on the bare desktop near its top left corner, while the
  // program's event pump runs (the menu opens, and waits, in there). Returns the menu's
  // frame as the shots showed it open, or empty.
  tk::PixelRect MenuOfARightPressThenAClickAway(VirtualPointer& mouse,
                                                const std::function<tk::Raster()>& shoot, int x,
                                                int y) {
    std::atomic<bool> done{false};
    tk::PixelRect menu;
    std::thread user([&] {
      mouse.Click(x, y, BTN_RIGHT);
      for (int i = 0; i < 200 && menu.Empty(); ++i) {
        usleep(20000);
        menu = MenuOn(shoot());
      }
      mouse.Click(20, 20, BTN_LEFT);
      done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < until) {
      Sys().WaitForInput(Sys().Milliseconds() + 20);
      tk::DoEvents();
    }
    user.join();
    return menu;
  }
  // Forms' pixels (PixelsOf) start at the usable area's top on Wayland, which is the
  // output's top while the only panel is at the bottom.
  template <class Record>
  static tk::Region RegionOf(const Record& r) {
    tk::Region out;
    out.rects = record_rects::RectsOf(r);
    return out;
  }
};

class ProgramTest : public ProgramDriver {
 protected:
  virtual SwayOptions Desktop() { return {}; }
  void SetUp() override {
    sway = std::make_unique<Sway>(Desktop());
    Connect(sway->Socket());
  }
  void TearDown() override {
    Disconnect();
    sway.reset();
  }
  tk::Raster Shot(const std::function<bool(const tk::Raster&)>& ready = nullptr) {
    return ShotOf([this] { return sway->Screenshot(); }, ready);
  }
  // The bar's top edge in logical pixels; a screenshot has Scale() device pixels to each.
  int BarTop() const { return sway->Options().height / Scale() - sway->Options().barHeight; }
  int Scale() const { return sway->Options().scale; }

  std::unique_ptr<Sway> sway;
};

}  // namespace wltest
