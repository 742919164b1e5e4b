// Runs the scenario's walkers on one window system, in this process, and writes down what
// that window system shows tick by tick, as plain text lines. Main's start-up is run as
// Main runs it, then each tick is Main's loop without its sleep (DoEvents, WalkStep): the
// trace counts ticks, not time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/region.h"
#include "platform/window_system.h"
#include "scenario.h"

namespace parity {

// One window as its window system shows it.
struct Seen {
  bool visible = false;
  tk::PixelRect rect;  // on the screen
  // In window pixels, banded; a window without an outline shows all of itself, and is
  // written as its whole rectangle.
  std::vector<tk::PixelRect> outline;
};

// A window system the scenario runs on, and the user in front of it.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // A fresh window system for one walker, on the screen the trace is made for.
  virtual std::unique_ptr<tk::WindowSystem> Open() = 0;
  // Milliseconds of the program's clock to each of the wall clock's (1: a simulated clock).
  virtual int ClockScale() const = 0;
  // Waits until the window system has carried out everything asked of it.
  virtual void Settle() {}
  virtual Seen Look(tk::WindowId id) = 0;
  virtual bool Shown(tk::WindowId id) { return Look(id).visible; }
  // The user presses the right button at a screen pixel; the next pump must see it.
  virtual void PressRight(std::int32_t x, std::int32_t y) = 0;
  // Called on each turn of an open pop-up menu: the user dismisses it once it shows.
  virtual void WhileMenuOpen() {}
  // Whether a pop-up menu was seen on screen since the last call.
  virtual bool TakeMenuSeen() = 0;
};

// The screen as `system` gives it to the program.
ScreenSetup ScreenOf(tk::WindowSystem& system);

// Every run of the scenario, one after the other, each on a window system of its own.
std::vector<std::string> Trace(Desktop& desktop);

}  // namespace parity
