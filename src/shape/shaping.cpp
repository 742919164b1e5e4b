#include "shape/shaping.h"

#include <limits>

#include "platform/app.h"
#include "platform/every_tick.h"

using namespace winapi;

namespace shaping {
namespace {
constexpr int kSubscriptOutOfRange = 9;
constexpr int kOverflow = 6;
}  // namespace

SANPO_EVERY_TICK void ShapeWindow(std::int32_t index, std::int32_t upperBound,
                                  const RGNDATAHEADER* record, tk::Form& form) {
  if (index < 0 || index > upperBound || record == nullptr) {
    tk::RaiseError(kSubscriptOutOfRange, "Subscript out of range");
  }
  XFORM identity;
  identity.eM11 = 1.0f;
  identity.eM12 = 0.0f;
  identity.eM21 = 0.0f;
  identity.eM22 = 1.0f;
  identity.eDx = 0.0f;
  identity.eDy = 0.0f;

  // The byte count is a signed 32-bit sum of two unsigned fields: each is read as the
  // signed value of its bits, and an overflowing sum is a run-time error.
  const auto size = static_cast<std::int64_t>(static_cast<std::int32_t>(record->nRgnSize)) +
                    static_cast<std::int64_t>(static_cast<std::int32_t>(record->dwSize));
  if (size > std::numeric_limits<std::int32_t>::max() ||
      size < std::numeric_limits<std::int32_t>::min()) {
    tk::RaiseError(kOverflow, "Overflow");
  }
  const HRGN region =
      ExtCreateRegion(&identity, static_cast<DWORD>(static_cast<std::int32_t>(size)),
                      reinterpret_cast<const RGNDATA*>(record));
  if (region == nullptr) {
    tk::MsgBox(kRegionReadFailed);
    tk::End(1);
  }
  const HWND window = form.hWnd();
  if (SetWindowRgn(window, region, -1) == 0) {
    tk::MsgBox(kWindowShapeFailed);
    tk::End(1);
  }
}

}  // namespace shaping
