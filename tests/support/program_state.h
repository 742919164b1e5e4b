// The program's state between tests, on any window system: a fresh start, a run until the
// program ends, Main's start-up up to its loop, and the steps a program fixture drives it
// by one at a time.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/form.h"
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

// The program driven in this process one step at a time, with the random draws scripted
// where a test needs a particular walker or balloon: the base of the window systems'
// program fixtures.
struct Steps {
  // The walker's eight set-up draws: speed, direction, figure, start, tick, colour.
  static std::vector<float> Walker(bool figureB, bool walkingLeft, float start) {
    return {0.0f, walkingLeft ? 0.75f : 0.25f, figureB ? 0.75f : 0.25f, start, 0.0f, 0.5f, 0.5f,
            0.5f};
  }
  // Main's start-up, up to its loop, with these draws.
  static void StartUp(const std::vector<float>& draws) {
    tk::testing::ScriptRandom(draws);
    StartLikeMain();
  }
  // One turn of Main's loop, its sleep left out; the step's talk draw is `talk`.
  static void Tick(float talk = 0.0f) {
    tk::testing::ScriptRandom({talk});
    tk::DoEvents();
    mod_Sub::WalkStep();
  }
  // The balloon as a speaking step puts it up, for the walker where it stands.
  static void ShowBalloonHere(const std::string& text) {
    FrmWalker& w = *frmWalker;
    const bool right = mod_Sub::Speed > 0;
    mod_RGN_pop::ShowBalloon(text, right ? w.Left() + w.Width() : w.Left(), w.Top() + 100,
                             right ? 0 : 1);
  }
  // Where the toolkit puts a form, in the screen's logical pixels.
  static tk::PixelRect PixelsOf(const tk::Form& f) {
    return tk::ToPixels({f.Left(), f.Top(), f.Width(), f.Height()}, 15, 15);
  }
};

}  // namespace program_state
