// One tick's work on the desktop the environment names (Wayland where WAYLAND_DISPLAY is
// set and offers the layer shell, else X11 on DISPLAY): the event pump, one walk step
// with its shaping, and what the tick's sleep sends first (a commit on Wayland, the
// request buffer on X11). bench/wayland.sh runs it on both, side by side.
#include <benchmark/benchmark.h>

#include "platform/app.h"
#include "platform/native_system.h"
#include "platform/testing.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace {

void WalkStepOnDisplay(benchmark::State& state) {
  tk::testing::Reset(tk::CreateNativeSystem());
  tk::testing::ScriptRandom({0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  frmWalker->Show();
  mod_Sub::TalkLimit = 0;  // no talk band: the walker never speaks here
  for (auto _ : state) {
    tk::testing::ScriptRandom({0.5f});
    tk::DoEvents();
    mod_Sub::WalkStep();
    tk::System().WaitForInput(0);  // a deadline long past: sends, and returns at once
  }
}
BENCHMARK(WalkStepOnDisplay);

}  // namespace

BENCHMARK_MAIN();
