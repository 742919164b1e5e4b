/*
 * Answers scale questions through per-monitor user32 calls found by name at run time, with
 * system-wide calls behind them. Function-local statics keep the outcome, so each lookup runs once
 * per process. BecomeDpiAware has to come before the measuring functions, since Windows reports 96
 * to a process that is not DPI aware.
 */
#include "platform/win32/dpi.h"

namespace win32 {
namespace {

// Looked up at run time: Windows 10 1703 and later have them, older systems do not.
using SetContextFn = BOOL(WINAPI*)(HANDLE);
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

FARPROC User32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr ? nullptr : GetProcAddress(user32, name);
}

template <class Fn>
Fn Lookup(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(User32(name)));
}

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
HANDLE PerMonitorV2() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)); }

}  // namespace

void BecomeDpiAware() {
  static const bool done = [] {
    if (auto set = Lookup<SetContextFn>("SetProcessDpiAwarenessContext")) {
      // Fails when the manifest has set it already, which is as good.
      if (set(PerMonitorV2()) || GetLastError() == ERROR_ACCESS_DENIED) return true;
    }
    SetProcessDPIAware();
    return true;
  }();
  (void)done;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
  static const auto forWindow = Lookup<DpiForWindowFn>("GetDpiForWindow");
  if (forWindow != nullptr && hwnd != nullptr) {
    const UINT dpi = forWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

RECT FrameForDpi(DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust = Lookup<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  // An empty client area grows by the frame alone: left and top come out zero or negative, and
  // right minus left is both side borders together.
  RECT r{0, 0, 0, 0};
  if (adjust == nullptr || !adjust(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    // The fallback expands whatever it is given, so nothing from a failed call may remain.
    r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return r;
}

}  // namespace win32
