// A fresh simulated desktop for each test, and running the program on it until it ends.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/headless/headless_system.h"
#include "platform/testing.h"
#include "shape/mod_RGN_Proc.h"
#include "walker/mod_Sub.h"

namespace harness {

// Unloads every form, clears the program's module state and installs a new desktop.
inline headless::HeadlessSystem& FreshDesktop(headless::Config config = {}) {
  auto system = std::make_unique<headless::HeadlessSystem>(config);
  headless::HeadlessSystem& desktop = *system;
  tk::testing::Reset(std::move(system));
  std::memset(mod_RGN_Proc::FrameRgn, 0, sizeof mod_RGN_Proc::FrameRgn);
  std::memset(mod_RGN_pop::CapRgn, 0, sizeof mod_RGN_pop::CapRgn);
  mod_RGN_pop::CapsReady = false;
  mod_Sub::Speed = 0;
  mod_Sub::FigureBase = 0;
  mod_Sub::FrameNo = 0;
  mod_Sub::TalkLimit = 0;
  return desktop;
}

// Runs `body` until it returns (nullopt) or the program ends (its exit status).
inline std::optional<int> RunUntilEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const tk::ProgramEnded& ended) {
    return ended.status;
  }
  return std::nullopt;
}

// Ends the program when the desktop's clock reaches `at` milliseconds.
inline void EndAt(headless::HeadlessSystem& desktop, std::uint64_t at) {
  desktop.OnClock([at](std::uint64_t now) {
    if (now >= at) tk::End(0);
  });
}

}  // namespace harness
