// The one walk every window system is traced through: a screen, and two walkers set up
// from scripted random draws. Figure A walks right from the left edge and figure B left
// from near the right edge; each crosses the whole screen, wraps round and comes back on,
// speaks twice in its talk band (one of them the time sentence), and A's menu is opened
// and dismissed once on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parity {

// The screen a trace runs on, in device pixels, as the window system reports it.
struct ScreenSetup {
  std::int32_t widthPx = 1024;
  std::int32_t heightPx = 768;
  int scale = 1;                  // the display scale k: 1 at 96 dots per inch
  std::int32_t baselinePx = 728;  // SM_CYFULLSCREEN + SM_CYCAPTION: a 40-pixel taskbar
  std::int32_t captionPx = 18;    // SM_CYCAPTION, a part of the baseline only
};

struct Speech {
  int tick;
  int phrase;  // the phrase table's row, 0 to 44; 41 and up is the time sentence
};

struct WalkerRun {
  std::string name;
  bool figureB = false;
  bool walksLeft = false;
  float start = 0;  // Left as a fraction of the screen's width
  std::vector<Speech> speeches;
  int menuTick = 0;  // on the 1024-pixel screen, the tick whose pump sees the right press; 0: none
};

inline constexpr int kSpeed = 11;                                   // twips a tick, the fastest
inline constexpr std::int32_t kTimeOfDay = 9 * 3600 + 41 * 60 + 7;  // "09:41:07"

const std::vector<WalkerRun>& Runs();

// Ticks after start-up: enough to cross the screen, wrap and come wholly back on.
int TicksOf(const WalkerRun& run, const ScreenSetup& screen);
// The tick of the right press on this screen: as far across it as on the 1024-pixel one.
int MenuTickOf(const WalkerRun& run, const ScreenSetup& screen);

// Every draw the run makes, in order: the walker's set-up, then each tick's talk draw and
// after a speaking one the phrase draw. Nothing is left to the generator.
std::vector<float> DrawsOf(const WalkerRun& run, int ticks);

}  // namespace parity
