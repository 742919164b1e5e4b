// A fresh simulated desktop for each test, and running the program on it until it ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/app.h"
#include "platform/headless/headless_system.h"
#include "platform/testing.h"
#include "support/program_state.h"

namespace harness {

// Unloads every form, clears the program's module state and installs a new desktop.
inline headless::HeadlessSystem& FreshDesktop(headless::Config config = {}) {
  auto system = std::make_unique<headless::HeadlessSystem>(config);
  headless::HeadlessSystem& desktop = *system;
  program_state::Fresh(std::move(system));
  return desktop;
}

// The default desktop at display scale k: every device size k times as large, so that it
// holds the same logical desktop.
inline headless::Config AtScale(int k) {
  headless::Config c;
  c.scale = k;
  c.widthPx *= k;
  c.heightPx *= k;
  c.workAreaBottomPx *= k;
  c.captionPx *= k;
  return c;
}

using program_state::RunUntilEnd;

// Ends the program when the desktop's clock reaches `at` milliseconds.
inline void EndAt(headless::HeadlessSystem& desktop, std::uint64_t at) {
  desktop.OnClock([at](std::uint64_t now) {
    if (now >= at) tk::End(0);
  });
}

}  // namespace harness
