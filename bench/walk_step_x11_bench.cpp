// One tick's work on a real X server: the event pump and one walk step with its shaping,
// sent without waiting for an answer. Needs a display (bench/run.sh runs it on an Xvfb).
#include <benchmark/benchmark.h>

#include "platform/app.h"
#include "platform/native_system.h"
#include "platform/testing.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace {

void WalkStepX11(benchmark::State& state) {
  tk::testing::Reset(tk::CreateNativeSystem());
  tk::testing::ScriptRandom({0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  frmWalker->Show();
  mod_Sub::TalkLimit = 0;  // no talk band: the walker never speaks here
  for (auto _ : state) {
    tk::testing::ScriptRandom({0.5f});
    tk::DoEvents();
    mod_Sub::WalkStep();
  }
}
BENCHMARK(WalkStepX11);

}  // namespace

BENCHMARK_MAIN();
