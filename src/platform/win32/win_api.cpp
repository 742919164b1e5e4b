// The four calls the program makes by their Win32 names, on Windows: thin functions over
// the real ones. What the program adds to them on Windows has its place here.
#include "platform/win_api.h"

#include "platform/win32/windows_header.h"
#include "platform/window_system.h"

// The records are laid out as Windows lays them out, so they are handed over as they are.
static_assert(sizeof(winapi::RECT) == sizeof(::RECT));
static_assert(sizeof(winapi::RGNDATAHEADER) == sizeof(::RGNDATAHEADER));
static_assert(sizeof(winapi::XFORM) == sizeof(::XFORM));

namespace winapi {

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  return ::ExtCreateRegion(reinterpret_cast<const ::XFORM*>(lpx), nCount,
                           reinterpret_cast<const ::RGNDATA*>(lpData));
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(hWnd, hRgn, bRedraw); }

// SM_CYFULLSCREEN and SM_CYCAPTION add up to the work area's height, which is the line
// above the taskbar only while the taskbar lies along the bottom or a side. The full-screen
// height answers so that the sum is the work area's bottom edge wherever the taskbar is:
// the same as Windows' own figure in the usual case, and the walker's feet stay above the
// screen's bottom, not a taskbar's height above it, when the taskbar is at the top.
int GetSystemMetrics(int nIndex) {
  if (nIndex == SM_CYFULLSCREEN) {
    ::RECT area{};
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
      return area.bottom - ::GetSystemMetrics(SM_CYCAPTION);
    }
  }
  return ::GetSystemMetrics(nIndex);
}

// The window system's sleep, which lasts what it asks for also where Windows' own Sleep
// would round up to the system's 15.6 ms tick.
void Sleep(DWORD dwMilliseconds) { tk::System().Sleep(dwMilliseconds); }

}  // namespace winapi
