// One walk traced tick by tick on sway and on the headless desktop, both in this process:
// the walker crosses the screen both ways, wraps, speaks twice on each side and has its
// menu opened (by a right press of the virtual pointer) and dismissed (by a click on the
// bare desktop). Every tick writes the frame, the walker's rectangle and outline as this
// client drew them, which windows show, and while a balloon shows, its three windows.
// The two traces must be equal, line for line; and at sampled ticks a screenshot must show
// the walker exactly where the trace says: its colour inside the outline, the desktop
// round it.
//
// Where sway and the headless desktop differ, and how the trace deals with it: text is
// measured by the headless rule on both (traced_system.h); the clock runs 50 times as
// fast on sway, so a balloon's two seconds pass in 40 ms; the baseline is the top of a
// 40-pixel bar on a 1024x768 output, as on the scenario's screen; the menu's entries
// are written as the toolkit offered them, and whether the menu showed on screen.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <memory>

#include "clients.h"
#include "headless_desktop.h"
#include "platform/testing.h"
#include "platform/wayland/wl_entry.h"
#include "platform/wayland/wl_painter.h"
#include "platform/wayland/wl_system.h"
#include "sway.h"
#include "trace_run.h"
#include "trace_text.h"
#include "walker/frmWalker.h"

namespace {

constexpr int kClockScale = 50;
constexpr int kSampleEvery = 97;  // walker looks between screenshots
constexpr int kMenuPatience = 2000;

class SwayDesktop final : public parity::Desktop {
 public:
  explicit SwayDesktop(wltest::Sway& sway)
      : sway_(sway), mouse_(sway.Socket(), sway.Options().width, sway.Options().height) {}

  std::unique_ptr<tk::WindowSystem> Open() override {
    std::string why;
    std::unique_ptr<tk::WindowSystem> system = wl::TryCreateSystem(why);
    if (!system) ADD_FAILURE() << why;
    current_ = dynamic_cast<wl::WaylandSystem*>(system.get());
    return system;
  }
  int ClockScale() const override { return kClockScale; }
  void Settle() override { current_->WaitForInput(0); }
  parity::Seen Look(tk::WindowId id) override {
    const wl::NativeWindow* w = current_->Inspect(id);
    if (w == nullptr) return {};
    std::vector<tk::PixelRect> outline;
    if (w->region) {
      // Kept as given, reaching past the window where a cap's record does: written
      // clipped to the window, as the stage draws it.
      const tk::PixelRect size{0, 0, w->outer.right - w->outer.left,
                               w->outer.bottom - w->outer.top};
      for (const tk::PixelRect& r : w->region->rects) {
        const tk::PixelRect c{std::max(r.left, size.left), std::max(r.top, size.top),
                              std::min(r.right, size.right), std::min(r.bottom, size.bottom)};
        if (!c.Empty()) outline.push_back(c);
      }
    } else {
      outline.push_back({0, 0, w->outer.right - w->outer.left, w->outer.bottom - w->outer.top});
    }
    parity::Seen seen{w->visible, w->outer, parity::Banded(outline)};
    if (id == frmWalker->Window() && w->visible && ++looks_ % kSampleEvery == 0) Check(*w, seen);
    return seen;
  }
  void PressRight(std::int32_t x, std::int32_t y) override {
    // The compositor has this tick's outline before the press comes: it serves each
    // client's requests in its own order.
    current_->Roundtrip();
    mouse_.Click(x, y, BTN_RIGHT);
    // The next pump must see it: wait until this client has read it.
    current_->WaitForInput(current_->Milliseconds() + 5000);
  }
  void WhileMenuOpen() override {
    if (dismissed_) return;
    if (!wltest::MenuOn(sway_.Screenshot()).Empty()) {
      menuSeen_ = true;
    } else if (++turns_ < kMenuPatience) {
      return;
    }
    mouse_.Click(300, 100, BTN_LEFT);  // on the bare desktop: the compositor closes it
    dismissed_ = true;
  }
  bool TakeMenuSeen() override {
    const bool seen = menuSeen_;
    menuSeen_ = dismissed_ = false;
    turns_ = 0;
    return seen;
  }
  int Checked() const { return checked_; }

 private:
  // The screen against the trace: the walker's colour exactly on its outline, once the
  // compositor has drawn the frame (screenshots are taken until it agrees, for a second).
  void Check(const wl::NativeWindow& w, const parity::Seen& seen) {
    if (!w.scene) return;
    current_->WaitForInput(0);
    const std::uint32_t colour = wl::Opaque(w.scene->back);
    const tk::Region outline{seen.outline};
    int wrong = -1;
    for (int attempt = 0; attempt < 50 && wrong != 0; ++attempt) {
      // The compositor's answers are read meanwhile: a frame that waited for a buffer
      // goes out when one comes back.
      current_->WaitForInput(current_->Milliseconds() + 20);
      const tk::Raster shot = sway_.Screenshot();
      if (shot.pixels.empty()) continue;
      wrong = 0;
      for (int y = seen.rect.top; y < seen.rect.bottom; ++y) {
        for (int x = std::max(0, seen.rect.left); x < std::min(shot.width, seen.rect.right); ++x) {
          const bool inside = outline.Contains(x - seen.rect.left, y - seen.rect.top);
          if ((shot.At(x, y) == colour) != inside) ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "the screen shows the walker at " << seen.rect.left << ","
                        << seen.rect.top << " otherwise than the trace";
    ++checked_;
  }

  wltest::Sway& sway_;
  wltest::VirtualPointer mouse_;
  wl::WaylandSystem* current_ = nullptr;  // owned by the toolkit while a run lasts
  bool menuSeen_ = false;
  bool dismissed_ = false;
  int turns_ = 0;
  int looks_ = 0;
  int checked_ = 0;
};

TEST(TraceParityTest, TheWalkOnSwayIsTheWalkOnTheHeadlessDesktop) {
  wltest::SwayOptions options;
  options.width = 1024;
  options.height = 768;
  options.barHeight = 40;
  wltest::Sway sway(options);
  setenv("WAYLAND_DISPLAY", sway.Socket().c_str(), 1);
  SwayDesktop desktop(sway);
  parity::ScreenSetup screen;
  {
    std::unique_ptr<tk::WindowSystem> probe = desktop.Open();
    ASSERT_TRUE(probe);
    screen = parity::ScreenOf(*probe);
  }
  const parity::ScreenSetup scenario;
  ASSERT_EQ(screen.widthPx, scenario.widthPx);
  ASSERT_EQ(screen.heightPx, scenario.heightPx);
  ASSERT_EQ(screen.baselinePx, scenario.baselinePx) << "the bar's top edge";

  const parity::Lines onSway = parity::Trace(desktop);
  tk::testing::Reset(nullptr);
  const parity::Lines headless = parity::HeadlessTrace(screen);
  const std::string parted = parity::FirstDifference(headless, "headless", onSway, "wayland");
  if (!parted.empty()) {
    parity::WriteLines("trace-wayland.txt", onSway);
    parity::WriteLines("trace-headless.txt", headless);
    ADD_FAILURE() << parted << "(both traces are in trace-wayland.txt and trace-headless.txt)";
  }
  EXPECT_GE(desktop.Checked(), 10) << "screenshots taken along the walk";
}

}  // namespace
