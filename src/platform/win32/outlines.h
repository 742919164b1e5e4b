// What the program's four Win32 calls keep and answer in device pixels: the outlines it gave
// its windows, kept as it gave them (in its logical pixels), so that a window takes its
// outline again when the display scale changes; and the metrics before they are divided
// by the scale.
#pragma once

#include "platform/win32/windows_header.h"

namespace win32 {

// The window's last outline once more, at display scale `k`.
void ReshapeAtScale(HWND hwnd, int k);
// The window is gone: its outline is no longer kept.
void ForgetOutline(HWND hwnd);
// GetSystemMetrics in device pixels, SM_CYFULLSCREEN reaching the work area's bottom edge.
int DeviceMetric(int index);

}  // namespace win32
