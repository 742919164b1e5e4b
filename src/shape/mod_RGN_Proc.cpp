/*
 * Keeps the frame records and passes the requested one to the shared shaping routine.
 */
#include "shape/mod_RGN_Proc.h"

#include <iterator>

#include "platform/every_tick.h"
#include "shape/shaping.h"

namespace mod_RGN_Proc {

FrameRgnData FrameRgn[81] = {};

SANPO_EVERY_TICK void SetWindowShape(std::int32_t index, tk::Form& form) {
  constexpr std::int32_t kUpper = static_cast<std::int32_t>(std::size(FrameRgn)) - 1;
  // Index 81 gives null, so ShapeWindow raises its error without an element past the end being
  // addressed.
  const bool inside = index >= 0 && index <= kUpper;
  shaping::ShapeWindow(index, kUpper, inside ? &FrameRgn[index].rdh : nullptr, form);
}

}  // namespace mod_RGN_Proc
