// The tick sleep on Windows: a wait of the milliseconds asked for. Windows' own Sleep rounds
// up to the system's timer tick (15.6 ms unless some program has asked for finer), which
// would stretch a 16 ms tick to 31 ms; so the sleep waits on a high-resolution waitable
// timer, and where the system has none (before Windows 10 1803) it raises the system's
// timer resolution to 1 ms for as long as it lives.
#pragma once

#include "platform/win32/windows_header.h"
//
#include <timeapi.h>  // timeBeginPeriod and its results, which lean <windows.h> leaves out

namespace win32 {

// The system calls the sleep makes, so that a test can stand in for Windows and refuse.
struct TimerCalls {
  HANDLE(WINAPI* createWaitableTimerEx)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
  BOOL(WINAPI* setWaitableTimer)
  (HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL);
  DWORD(WINAPI* waitForSingleObject)(HANDLE, DWORD);
  BOOL(WINAPI* closeHandle)(HANDLE);
  UINT(WINAPI* timeBeginPeriod)(UINT);
  UINT(WINAPI* timeEndPeriod)(UINT);
  void(WINAPI* sleep)(DWORD);
};
TimerCalls SystemTimerCalls();

// CreateWaitableTimerEx's flag for a timer that keeps its own time to well under a
// millisecond (Windows 10 1803 and later); older headers do not name it.
inline constexpr DWORD kHighResolutionTimer = 0x2;

class PreciseSleep {
 public:
  enum class Way {
    Undecided,            // nothing asked yet: the way is chosen at the first sleep
    HighResolutionTimer,  // a waitable timer of the program's own
    RaisedResolution,     // Sleep, with the system's timer resolution raised to 1 ms
    Plain,                // Sleep as it comes: the system granted neither
  };

  explicit PreciseSleep(TimerCalls calls = SystemTimerCalls()) : calls_(calls) {}
  ~PreciseSleep() { Release(); }
  PreciseSleep(const PreciseSleep&) = delete;
  PreciseSleep& operator=(const PreciseSleep&) = delete;

  void Sleep(DWORD ms);
  // Closes the timer, or gives the system's timer resolution back; a later sleep chooses
  // its way again.
  void Release();
  Way Chosen() const { return way_; }

 private:
  void Choose();

  TimerCalls calls_;
  Way way_ = Way::Undecided;
  HANDLE timer_ = nullptr;
};

}  // namespace win32
