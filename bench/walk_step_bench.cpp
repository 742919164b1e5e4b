// One walk step with its shaping on the headless desktop, and the decoding of a frame.
#include <benchmark/benchmark.h>

#include "platform/region.h"
#include "shape/mod_RGN_Proc.h"
#include "support/harness.h"
#include "walker/frmWalker.h"

namespace {

void WalkStepHeadless(benchmark::State& state) {
  harness::FreshDesktop();
  tk::testing::ScriptRandom({0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  frmWalker->Show();
  mod_Sub::TalkLimit = 0;  // no band: the walker never speaks here
  for (auto _ : state) {
    tk::testing::ScriptRandom({0.5f});
    mod_Sub::WalkStep();
  }
}
BENCHMARK(WalkStepHeadless);

void DecodeFrameRecord(benchmark::State& state) {
  harness::FreshDesktop();
  frmWalker->Show();
  const FrameRgnData& r = mod_RGN_Proc::FrameRgn[18];  // 32 rectangles, the most of any frame
  for (auto _ : state) {
    auto region =
        tk::DecodeRegionData(reinterpret_cast<const std::uint8_t*>(&r), 32 + r.rdh.nRgnSize);
    benchmark::DoNotOptimize(region);
  }
}
BENCHMARK(DecodeFrameRecord);

}  // namespace

BENCHMARK_MAIN();
