/*
 * Sleeps through a table of system calls, choosing one of three ways at the first sleep and
 * keeping it until Release gives back what that choice acquired.
 */
#include "platform/win32/precise_sleep.h"

namespace win32 {
namespace {

constexpr UINT kFinestPeriodMs = 1;
constexpr LONGLONG kTicksPerMs = 10000;  // a waitable timer counts in 100 ns

}  // namespace

TimerCalls SystemTimerCalls() {
  return {::CreateWaitableTimerExW,
          ::SetWaitableTimer,
          ::WaitForSingleObject,
          ::CloseHandle,
          ::timeBeginPeriod,
          ::timeEndPeriod,
          ::Sleep};
}

void PreciseSleep::Choose() {
  timer_ = calls_.createWaitableTimerEx(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  if (timer_ != nullptr) {
    way_ = Way::HighResolutionTimer;
  } else if (calls_.timeBeginPeriod(kFinestPeriodMs) == TIMERR_NOERROR) {
    way_ = Way::RaisedResolution;
  } else {
    way_ = Way::Plain;
  }
}

void PreciseSleep::Sleep(DWORD ms) {
  if (way_ == Way::Undecided) Choose();
  if (way_ == Way::HighResolutionTimer && ms > 0) {
    LARGE_INTEGER due{};
    // The count is in 100 ns units, so 16 ms becomes -160000.
    due.QuadPart = -kTicksPerMs * static_cast<LONGLONG>(ms);  // negative: from now
    // If setting the timer or waiting on it fails, the plain sleep below still waits the full
    // time.
    if (calls_.setWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
        calls_.waitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0) {
      return;
    }
  }
  calls_.sleep(ms);
}

void PreciseSleep::Release() {
  // way_ tells which resource is held, so it is read before the reset; a second Release finds
  // Undecided and frees nothing.
  if (way_ == Way::HighResolutionTimer) calls_.closeHandle(timer_);
  if (way_ == Way::RaisedResolution) calls_.timeEndPeriod(kFinestPeriodMs);
  timer_ = nullptr;
  way_ = Way::Undecided;
}

}  // namespace win32
