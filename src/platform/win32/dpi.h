// The display's dots per inch as Windows gives them to a program that draws at device
// pixels, on every Windows from the oldest the program runs on: the per-monitor calls
// where the system has them, the system-wide ones where not.
#pragma once

#include "platform/win32/windows_header.h"

namespace win32 {

// Tells Windows that the program draws at device pixels and scales itself: per monitor
// (version 2) where the system knows it, else system-wide. The manifest says the same;
// this covers a program started without it (the tests).
void BecomeDpiAware();

// The dots per inch of the monitor the window is on; the system's where Windows cannot
// say per window.
int WindowDpi(HWND hwnd);
int SystemDpi();

// A window frame's size for the style at `dpi`: the frame Windows draws at that scale.
RECT FrameForDpi(DWORD style, DWORD exStyle, int dpi);

}  // namespace win32
