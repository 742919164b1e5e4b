// The scenario on the headless desktop: the trace every real window system is held to.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/headless/headless_system.h"
#include "trace_run.h"
#include "trace_text.h"

namespace parity {

class HeadlessDesktop final : public Desktop {
 public:
  explicit HeadlessDesktop(const ScreenSetup& screen) : screen_(screen) {}

  std::unique_ptr<tk::WindowSystem> Open() override;
  int ClockScale() const override { return 1; }
  Seen Look(tk::WindowId id) override;
  void PressRight(std::int32_t x, std::int32_t y) override;
  bool TakeMenuSeen() override;

  // The desktop of the run under way, for tests that look further.
  headless::HeadlessSystem* Current() const { return current_; }

 private:
  ScreenSetup screen_;
  headless::HeadlessSystem* current_ = nullptr;  // owned by the toolkit while a run lasts
  std::size_t menusSeen_ = 0;
};

// The whole scenario on a headless desktop with this screen.
Lines HeadlessTrace(const ScreenSetup& screen);

}  // namespace parity
