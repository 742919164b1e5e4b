/*
 * Adapts the headless window system to the parity scenario: Open builds a desktop from the screen
 * set-up, and the other methods inspect or drive it through current_, so Open must come first.
 */
#include "headless_desktop.h"

namespace parity {

std::unique_ptr<tk::WindowSystem> HeadlessDesktop::Open() {
  headless::Config config;
  config.widthPx = screen_.widthPx;
  config.heightPx = screen_.heightPx;
  config.scale = screen_.scale;
  config.workAreaBottomPx = screen_.baselinePx;
  config.captionPx = screen_.captionPx;
  auto system = std::make_unique<headless::HeadlessSystem>(config);
  // Kept as a plain pointer because ownership passes to the caller on return.
  current_ = system.get();
  menusSeen_ = 0;
  return system;
}

Seen HeadlessDesktop::Look(tk::WindowId id) {
  const headless::Window* w = current_->Find(id);
  if (w == nullptr) return {};
  const tk::PixelRect& r = w->outer;
  // A window without a region counts as one full rectangle, in coordinates relative to its own
  // corner.
  return {w->visible, r,
          w->region ? Banded(w->region->rects)
                    : std::vector<tk::PixelRect>{{0, 0, r.right - r.left, r.bottom - r.top}}};
}

void HeadlessDesktop::PressRight(std::int32_t x, std::int32_t y) {
  current_->ScheduleMouseDown(current_->Now(), x, y, 2);
  current_->ScriptMenu(-1, 10);  // open for 10 ms of the desktop's clock, then dismissed
}

bool HeadlessDesktop::TakeMenuSeen() {
  const std::size_t opened = current_->Menus().size();
  const bool seen = opened > menusSeen_;
  // Remembering the count makes each menu reported once.
  menusSeen_ = opened;
  return seen;
}

Lines HeadlessTrace(const ScreenSetup& screen) {
  HeadlessDesktop desktop(screen);
  return Trace(desktop);
}

}  // namespace parity
