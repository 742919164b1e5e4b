// The tick sleep asks Windows for a high-resolution waitable timer and waits on it; where
// the system refuses one it raises the timer resolution to 1 ms instead, and gives it back
// at the end. Windows' part is played by stand-ins that note every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_desktop.h"
//
#include "platform/win32/precise_sleep.h"

namespace {

using win32::PreciseSleep;

// What the stand-ins were asked, and how they answer.
struct Script {
  bool grantTimer = true;
  bool grantPeriod = true;
  std::vector<std::string> calls;
  DWORD timerFlags = 0;
  std::vector<LONGLONG> dueTimes;
  std::vector<DWORD> slept;
};
Script script;

HANDLE const kTimer = reinterpret_cast<HANDLE>(0x7117);

HANDLE WINAPI FakeCreate(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD flags, DWORD) {
  script.calls.push_back("create");
  script.timerFlags = flags;
  return script.grantTimer ? kTimer : nullptr;
}
BOOL WINAPI FakeSet(HANDLE timer, const LARGE_INTEGER* due, LONG period, PTIMERAPCROUTINE, LPVOID,
                    BOOL) {
  script.calls.push_back(timer == kTimer && period == 0 ? "set" : "set on something else");
  script.dueTimes.push_back(due->QuadPart);
  return TRUE;
}
DWORD WINAPI FakeWait(HANDLE timer, DWORD timeout) {
  script.calls.push_back(timer == kTimer && timeout == INFINITE ? "wait" : "wait otherwise");
  return WAIT_OBJECT_0;
}
BOOL WINAPI FakeClose(HANDLE timer) {
  script.calls.push_back(timer == kTimer ? "close" : "close something else");
  return TRUE;
}
UINT WINAPI FakeBegin(UINT period) {
  script.calls.push_back("begin " + std::to_string(period));
  return script.grantPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
UINT WINAPI FakeEnd(UINT period) {
  script.calls.push_back("end " + std::to_string(period));
  return TIMERR_NOERROR;
}
void WINAPI FakeSleep(DWORD ms) {
  script.calls.push_back("sleep");
  script.slept.push_back(ms);
}

win32::TimerCalls Fakes() {
  return {FakeCreate, FakeSet, FakeWait, FakeClose, FakeBegin, FakeEnd, FakeSleep};
}

TEST(Win32PreciseSleepTest, EachWayIsChosenOnceAndUndoneAtTheEnd) {
  struct Case {
    const char* system;
    bool grantTimer, grantPeriod;
    PreciseSleep::Way way;
    std::vector<std::string> calls;  // two sleeps of 16 and 1 ms, then the end
  };
  const Case cases[] = {
      {"Windows 10 1803 and later",
       true,
       true,
       PreciseSleep::Way::HighResolutionTimer,
       {"create", "set", "wait", "set", "wait", "close"}},
      {"no high-resolution timer",
       false,
       true,
       PreciseSleep::Way::RaisedResolution,
       {"create", "begin 1", "sleep", "sleep", "end 1"}},
      {"neither", false, false, PreciseSleep::Way::Plain, {"create", "begin 1", "sleep", "sleep"}},
  };
  for (const Case& c : cases) {
    script = {};
    script.grantTimer = c.grantTimer;
    script.grantPeriod = c.grantPeriod;
    {
      PreciseSleep sleep(Fakes());
      EXPECT_EQ(sleep.Chosen(), PreciseSleep::Way::Undecided) << "nothing asked before a sleep";
      EXPECT_TRUE(script.calls.empty());
      sleep.Sleep(16);
      sleep.Sleep(1);
      EXPECT_EQ(sleep.Chosen(), c.way) << c.system;
    }
    EXPECT_EQ(script.calls, c.calls) << c.system;
    EXPECT_NE(script.timerFlags & win32::kHighResolutionTimer, 0u) << "asked for high resolution";
    if (c.grantTimer) {
      EXPECT_EQ(script.dueTimes, (std::vector<LONGLONG>{-160000, -10000}))
          << "relative due times, in 100 ns";
    } else {
      EXPECT_EQ(script.slept, (std::vector<DWORD>{16, 1})) << c.system;
    }
  }
}

TEST(Win32PreciseSleepTest, ReleasingGivesTheResolutionBackOnceAndALaterSleepChoosesAgain) {
  script = {};
  script.grantTimer = false;
  PreciseSleep sleep(Fakes());
  sleep.Sleep(20);
  sleep.Release();
  sleep.Release();
  EXPECT_EQ(script.calls, (std::vector<std::string>{"create", "begin 1", "sleep", "end 1"}));
  script.calls.clear();
  script.grantTimer = true;
  sleep.Sleep(20);
  EXPECT_EQ(sleep.Chosen(), PreciseSleep::Way::HighResolutionTimer);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"create", "set", "wait"}));
}

// The program's Sleep is the window system's, and the end of the program releases it.
TEST(Win32PreciseSleepTest, TheProgramsSleepIsTheWindowSystemsAndTheEndReleasesIt) {
  script = {};
  script.grantTimer = false;
  program_state::Fresh(std::make_unique<win32::Win32System>(win32::Options{true, Fakes()}));
  winapi::Sleep(16);
  EXPECT_EQ(script.slept, std::vector<DWORD>{16});
  EXPECT_EQ(real::RunUntilEnd([] { tk::End(0); }), 0);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"create", "begin 1", "sleep", "end 1"}));
  real::FreshDesktop();
}

// Windows' own calls: the sleep lasts at least what it asks for. (How much longer it may
// last on Windows is a matter of the system's timer, which Wine does not imitate.)
TEST(Win32PreciseSleepTest, OnThisSystemASleepLastsAtLeastItsMilliseconds) {
  PreciseSleep sleep;
  LARGE_INTEGER frequency{}, start{}, end{};
  QueryPerformanceFrequency(&frequency);
  for (DWORD ms : {1u, 16u, 34u}) {
    QueryPerformanceCounter(&start);
    sleep.Sleep(ms);
    QueryPerformanceCounter(&end);
    const double took = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                        static_cast<double>(frequency.QuadPart);
    EXPECT_GE(took, ms - 0.5) << ms << " ms";
  }
  EXPECT_NE(sleep.Chosen(), PreciseSleep::Way::Undecided);
  RecordProperty("way", static_cast<int>(sleep.Chosen()));
}

}  // namespace
