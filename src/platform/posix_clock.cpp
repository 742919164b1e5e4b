#include "platform/posix_clock.h"
#include "platform/every_tick.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace tk {

SANPO_EVERY_TICK std::uint64_t MonotonicMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::int32_t LocalSecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace tk
