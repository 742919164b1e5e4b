// The four calls the program makes by their Win32 names, on Windows: thin functions over
// the real ones. What the program adds to them on Windows has its place here.
#include "platform/win_api.h"

#include "platform/win32/windows_header.h"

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

int GetSystemMetrics(int nIndex) { return ::GetSystemMetrics(nIndex); }

void Sleep(DWORD dwMilliseconds) { ::Sleep(dwMilliseconds); }

}  // namespace winapi
