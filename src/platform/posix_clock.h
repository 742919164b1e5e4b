// The clock of the real desktops off Windows (X11 and Wayland): one place for both, where the
// headless desktop keeps a virtual clock of its own instead.
#pragma once

#include <cstdint>

namespace tk {
// Milliseconds of a monotonic clock.
std::uint64_t MonotonicMilliseconds();
// The local time of day in seconds, 0 to 86399 (a leap second counts as the day's last).
std::int32_t LocalSecondsOfDay();
}  // namespace tk
