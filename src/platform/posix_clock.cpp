#include "platform/posix_clock.h"

#include <algorithm>
#include <ctime>

#include "platform/every_tick.h"

namespace tk {

// The clock's own call rather than std::chrono's, which the C++ runtime linked in would
// place far from the tick's other code.
SANPO_EVERY_TICK std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::int32_t LocalSecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace tk
