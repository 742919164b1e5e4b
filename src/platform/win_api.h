// The four window-system calls the program makes by their Win32 names, and the types they
// take: the same declarations on every system. Windows carries them out with its own calls
// (platform/win32/win_api.cpp); elsewhere the toolkit decodes the region itself and goes
// through the window-system seam (platform/win_api.cpp).
//
// The names live in namespace winapi so that a file can also include <windows.h> (the
// Win32 window system and its tests do): the handles are the very types <windows.h> names,
// the records have its layout byte for byte. A module brings the names in with
// `using namespace winapi;` and calls them as Windows programs do.
#pragma once

#include <cstdint>

// Declared as <windows.h> declares its strict handles, so that the two agree.
struct HRGN__;
struct HWND__;

namespace winapi {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using FLOAT = float;

// Opaque handles, as distinct pointer types so that one cannot be passed for the other.
using HRGN = ::HRGN__*;
using HWND = ::HWND__*;

// A rectangle in pixels; right and bottom are exclusive.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};

// <windows.h> has these as macros of the same values; where it came first, its macros
// must not rename the constants here.
#pragma push_macro("RDH_RECTANGLES")
#pragma push_macro("SM_CYCAPTION")
#pragma push_macro("SM_CYFULLSCREEN")
#undef RDH_RECTANGLES
#undef SM_CYCAPTION
#undef SM_CYFULLSCREEN
inline constexpr DWORD RDH_RECTANGLES = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFULLSCREEN = 17;
#pragma pop_macro("SM_CYFULLSCREEN")
#pragma pop_macro("SM_CYCAPTION")
#pragma pop_macro("RDH_RECTANGLES")

// Builds a region from region data: the first nCount bytes at lpData. 0 when the data
// cannot be read as a region. The caller owns the result until SetWindowRgn takes it.
HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);
// Makes hRgn the outline of hWnd. Non-zero on success; the window then owns the region
// and the previous one is freed. 0 when the window did not take it.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// SM_CYFULLSCREEN: client height of a full-screen window; SM_CYCAPTION: caption bar height.
int GetSystemMetrics(int nIndex);
void Sleep(DWORD dwMilliseconds);

}  // namespace winapi
