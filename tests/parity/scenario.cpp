#include "scenario.h"

#include <algorithm>

namespace parity {
namespace {

constexpr float kQuiet = 0.5f;        // floor(r × 400) is not 3: no balloon
constexpr float kSpeak = 3.5f / 400;  // floor(r × 400) = 3
constexpr float kRows = 45;           // the phrase table's rows

}  // namespace

const std::vector<WalkerRun>& Runs() {
  // Both talk bands are 18 full-width characters of the walker's font wide, 2970 twips at
  // any scale; each speech lies well inside its band.
  static const std::vector<WalkerRun> runs = {
      {"A walking right", false, false, 0.0f, {{20, 0}, {150, 44}}, 700},
      {"B walking left", true, true, 0.97f, {{30, 38}, {160, 7}}, 0},
  };
  return runs;
}

int TicksOf(const WalkerRun& run, const ScreenSetup& screen) {
  const float screenTwips = static_cast<float>(screen.widthPx / screen.scale) * 15;
  const float figureTwips = run.figureB ? 375 : 480;
  return static_cast<int>((screenTwips + 2 * figureTwips) / kSpeed) + 40;
}

int MenuTickOf(const WalkerRun& run, const ScreenSetup& screen) {
  return run.menuTick * (screen.widthPx / screen.scale) / 1024;
}

std::vector<float> DrawsOf(const WalkerRun& run, int ticks) {
  std::vector<float> draws = {
      (kSpeed - 4 + 0.5f) / 8,        // speed: floor(r × 8 + 4)
      run.walksLeft ? 0.75f : 0.25f,  // direction: floor(r × 2) = 1 walks left
      run.figureB ? 0.75f : 0.25f,    // figure: floor(r × 2) = 1 is figure B
      run.start,                      // Left: floor(r × screen width)
      0.5f / 20,                      // tick: floor(r × 20 + 15) = 15 ms
      0.0f,
      0.5f,
      0.99f,  // red, green, blue
  };
  for (int tick = 1; tick <= ticks; ++tick) {
    const auto speech = std::find_if(run.speeches.begin(), run.speeches.end(),
                                     [tick](const Speech& s) { return s.tick == tick; });
    if (speech == run.speeches.end()) {
      draws.push_back(kQuiet);
    } else {
      draws.push_back(kSpeak);
      draws.push_back((static_cast<float>(speech->phrase) + 0.5f) / kRows);
    }
  }
  return draws;
}

}  // namespace parity
