#include "platform/x11/x11_watched_sleep.h"

#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <time.h>
#include <xcb/xcb.h>

#include <cerrno>

#include "platform/every_tick.h"
namespace x11 {

namespace {

timespec After(const timespec& from, std::uint32_t ms) {
  timespec t = from;
  t.tv_sec += static_cast<time_t>(ms / 1000);
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
  return t;
}

// From now until `end`, or nothing (zero) when `end` has passed.
timespec Until(const timespec& end) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec left{end.tv_sec - now.tv_sec, end.tv_nsec - now.tv_nsec};
  if (left.tv_nsec < 0) {
    left.tv_nsec += 1000000000L;
    --left.tv_sec;
  }
  if (left.tv_sec < 0) return timespec{0, 0};
  return left;
}

}  // namespace

WatchedSleep::WatchedSleep(Display* display)
    : xcb_(XGetXCBConnection(display)), fd_(ConnectionNumber(display)) {}

SANPO_EVERY_TICK std::uint64_t WatchedSleep::TotalRead() const { return xcb_total_read(xcb_); }

SANPO_EVERY_TICK void WatchedSleep::Sleep(std::uint32_t ms) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const timespec end = After(start, ms);
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  pollfd connection{fd_, POLLIN, 0};
  for (;;) {
    const int ready = ppoll(&connection, 1, &left, nullptr);
    if (ready == 0) {
      // The whole sleep long the server sent nothing (poll looks once more when its time is
      // up, so nothing was waiting at the end either).
      quiet_ = true;
      return;
    }
    if (ready > 0 || errno != EINTR) break;
    left = Until(end);
  }
  // Input (or a hang-up) came: the pump reads it after the sleep's full length.
  quiet_ = false;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
  }
}

SANPO_EVERY_TICK bool WatchedSleep::NothingArrived() {
  const bool nothing = quiet_ && TotalRead() == readWhenDrained_;
  quiet_ = false;
  return nothing;
}

SANPO_EVERY_TICK void WatchedSleep::Drained() { readWhenDrained_ = TotalRead(); }

}  // namespace x11
