// Toolkit-wide bookkeeping shared by its own files; not for forms or modules.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/region.h"
#include "platform/region_handles.h"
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
  // Regions built off Windows, by handle; a window owns the one it took. Handles built
  // from the same record share its decoded rectangles.
  RegionHandles regions;
  // Each record decoded once: by its address, with the bytes and transform it was decoded
  // from, so that a record filled again with other values is decoded afresh.
  struct DecodedRecord {
    std::vector<std::uint8_t> bytes;
    RegionTransform transform;
    std::shared_ptr<const Region> region;
  };
  std::map<const void*, DecodedRecord> decoded;
  std::map<WindowId, const void*> windowRegion;
  bool workAreaChanged = false;  // since the program last asked
  // The work area's bottom edge in device rows, as the program last read its baseline;
  // every window is shown its remainder modulo k lower (display_scale.h).
  std::int32_t deviceGround = 0;
  int refusedRegionBuilds = 0;  // ExtCreateRegion calls still to fail (tests)
};

ToolkitState& State();
// The display scale k the window system reports, never below 1.
int Scale();
// Every window drawn again at the present scale: rectangles, outlines and images.
void ApplyScaleToAllForms();
void FireDueTimers();
// When the next timer with a handler comes due; kNoDeadline while none runs.
std::uint64_t NextTimerDue();
void PaintDirtyForms();
void FreeGraveyard();
void ForgetWindowRegion(WindowId id);
// GetSystemMetrics as the program sees it, in logical pixels at the present scale, from
// `device`, which gives it in device pixels. Reading the baseline notes the work area's
// bottom edge, from which every window's shift is taken.
int ProgramSystemMetric(int index, int (*device)(int index));
// How many device rows lower than k times its logical place every window is shown.
std::int32_t WindowShift(int k);
// Hands a window its outline, given in logical pixels, at the present scale.
bool SendWindowRegion(WindowId id, const Region* logical);
// The outline the window took last, once more (after the scale changed).
void ResendWindowRegion(WindowId id);

}  // namespace detail
}  // namespace tk
