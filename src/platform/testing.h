// Hooks for tests only: nothing in the program's input reaches them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window_system.h"

namespace tk::testing {

// The next draws of Rnd come from this list, in order, before the generator's own.
void ScriptRandom(std::vector<float> values);
// The same for one draw, with nothing to allocate on the way (a benchmark scripts every tick).
void ScriptOneDraw(float value);
std::size_t ScriptedRandomLeft();
std::uint64_t RandomDraws();  // draws since the last reset
std::uint64_t Reseeds();      // Randomize calls since the last reset
// The time of day that TimeText reads, in seconds after midnight; negative: the clock's.
void ScriptTimeOfDay(std::int32_t secondsOfDay);
// The next `count` ExtCreateRegion calls fail, as on a system out of region memory, whatever
// the record. Only where the toolkit builds regions itself (every build but Windows').
void RefuseRegionBuilds(int count);

// Unloads every form, forgets timers, regions and scripts, and installs `system`.
void Reset(std::unique_ptr<WindowSystem> system);

std::size_t LiveTimers();
std::size_t LiveRegions();
std::size_t LoadedForms();

}  // namespace tk::testing
