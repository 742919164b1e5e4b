// Toolkit-wide bookkeeping shared by its own files; not for forms or modules.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/region.h"
#include "platform/window_system.h"

namespace tk {

class Timer;
class Form;

namespace detail {

struct ToolkitState {
  std::vector<Timer*> timers;
  std::map<WindowId, Form*> windows;
  std::vector<Form*> graveyard;  // unloaded forms whose handler may still be running
  std::vector<Form*> dirty;
  // Regions built off Windows, by handle; a window owns the one it took.
  std::map<const void*, std::unique_ptr<Region>> regions;
  std::map<WindowId, const void*> windowRegion;
  bool workAreaChanged = false;  // since the program last asked
};

ToolkitState& State();
void FireDueTimers();
// When the next timer with a handler comes due; kNoDeadline while none runs.
std::uint64_t NextTimerDue();
void PaintDirtyForms();
void FreeGraveyard();
void ForgetWindowRegion(WindowId id);

}  // namespace detail
}  // namespace tk
