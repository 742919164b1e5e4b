// sanpo as the benchmarks run it: the program's own start-up, tick loop and walk step, with
// the random draws scripted so that every run is alike. The walker walks right at 11 twips
// a tick from the left edge, its tick is 20 ms, and it speaks only when asked: given
// SECONDS, at the first tick inside its talk band once that long has passed since the last
// balloon went (or since the start); without, never. Usage: sanpo_fixed [SECONDS]
#include <cstdlib>

#include "platform/app.h"
#include "platform/native_system.h"
#include "platform/testing.h"
#include "platform/win_api.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace {

// Set-up's eight draws: speed 11, walking right, figure A, at the left edge, a 20 ms tick,
// and a colour.
constexpr float kSetUp[] = {0.99f, 0.25f, 0.25f, 0.0f, 0.25f, 0.5f, 0.6f, 0.7f};
constexpr float kQuiet = 0.0f;           // the talk draw that never speaks
constexpr float kSpeak = 3.5f / 400.0f;  // the one that speaks inside the band

}  // namespace

int main(int argc, char** argv) {
  const double every = argc > 1 ? std::atof(argv[1]) * 1000.0 : 0;
  tk::InstallSystem(tk::CreateNativeSystem());
  tk::testing::ScriptRandom({std::begin(kSetUp), std::end(kSetUp)});
  try {
    mod_Sub::FixTalkLimit();
    frmWalker->Show();
    std::uint64_t quietSince = tk::System().Milliseconds();
    for (;;) {
      winapi::Sleep(static_cast<winapi::DWORD>(frmWalker->TimerInterval));
      tk::DoEvents();
      const bool ask = every > 0 && double(tk::System().Milliseconds() - quietSince) >= every;
      tk::testing::ScriptOneDraw(ask ? kSpeak : kQuiet);
      const std::uint64_t draws = tk::testing::RandomDraws();
      mod_Sub::WalkStep();
      // More than the talk draw: the walker spoke (the phrase took draws of its own).
      if (tk::testing::RandomDraws() > draws + 1) quietSince = tk::System().Milliseconds();
    }
  } catch (const tk::ProgramEnded& ended) {
    return ended.status;
  }
}
