// A walker set up from chosen draws on a fresh desktop, for the walk-step tests.
#pragma once

#include <vector>

#include "platform/numbers.h"
#include "shape/mod_RGN_Proc.h"
#include "support/harness.h"
#include "support/record_rects.h"
#include "walker/frmWalker.h"

namespace walker_fixture {

struct Start {
  int speed = 8;  // magnitude, 4 to 11
  bool walksLeft = false;
  bool figureB = false;
  float leftFraction = 0.5f;  // of the screen width
  int interval = 20;
};

// The eight set-up draws that give `s`, in their order.
inline std::vector<float> SetupDraws(const Start& s) {
  return {(static_cast<float>(s.speed) - 4 + 0.5f) / 8,
          s.walksLeft ? 0.75f : 0.25f,
          s.figureB ? 0.75f : 0.25f,
          s.leftFraction,
          (static_cast<float>(s.interval) - 15 + 0.5f) / 20,
          0.0f,
          0.5f,
          0.99f};
}

// Loads the walker as Main would, and fixes TalkLimit from the screen at that moment.
inline FrmWalker& Load(const Start& s) {
  tk::testing::ScriptRandom(SetupDraws(s));
  return program_state::StartLikeMain();
}

// The walker's outline as the desktop has it.
inline std::vector<tk::PixelRect> Outline(headless::HeadlessSystem& desktop) {
  const headless::Window* w = desktop.Find(frmWalker->Window());
  return w && w->region ? w->region->rects : std::vector<tk::PixelRect>{};
}

inline std::vector<tk::PixelRect> Record(int index) {
  return record_rects::RectsOf(mod_RGN_Proc::FrameRgn[index]);
}

constexpr float kQuiet = 0.5f;        // a talk draw that does not speak
constexpr float kSpeak = 3.5f / 400;  // floor(r * 400) = 3

}  // namespace walker_fixture
