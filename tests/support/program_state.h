// The program's state between tests, on any window system: a fresh start, a run until the
// program ends, and Main's start-up up to its loop.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/numbers.h"
#include "platform/testing.h"
#include "platform/window_system.h"
#include "shape/mod_RGN_Proc.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace program_state {

// Unloads every form, clears the program's module state and installs `system`.
inline void Fresh(std::unique_ptr<tk::WindowSystem> system) {
  tk::testing::Reset(std::move(system));
  std::memset(mod_RGN_Proc::FrameRgn, 0, sizeof mod_RGN_Proc::FrameRgn);
  std::memset(mod_RGN_pop::CapRgn, 0, sizeof mod_RGN_pop::CapRgn);
  mod_RGN_pop::CapsReady = false;
  mod_Sub::Speed = 0;
  mod_Sub::FigureBase = 0;
  mod_Sub::FrameNo = 0;
  mod_Sub::TalkLimit = 0;
  mod_Sub::TalkLimitWidth = 0;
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

// Main's start-up up to its loop: the first use loads the walker, TalkLimit is fixed from
// the screen of that moment, and the walker is shown.
inline FrmWalker& StartLikeMain() {
  mod_Sub::FixTalkLimit();
  frmWalker->Show();
  return *frmWalker;
}

}  // namespace program_state
