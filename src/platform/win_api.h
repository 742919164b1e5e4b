// The four window-system calls the program makes by name, with their Win32 meaning.
// On Windows they are the real ones; elsewhere the toolkit defines the same names and
// types itself and carries the calls out through the window-system seam.
#pragma once

// SANPO_SIMULATED_WIN_API takes the off-Windows branch on Windows too: the headless tests
// built for Windows need the simulated desktop behind these calls, not the real one.
#if defined(_WIN32) && !defined(SANPO_SIMULATED_WIN_API)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> turns these names into macros for its A and W variants; the toolkit uses them
// as plain names of its own (the seam's CreateWindow and MessageBox, say), so they go.
#undef CreateWindow
#undef MessageBox
#undef LoadBitmap
#undef LoadIcon
#undef DrawText
#undef RGB
#else
#include <cstdint>

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using FLOAT = float;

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

// Opaque handles, as distinct pointer types so that one cannot be passed for the other.
struct HRGN__;
using HRGN = HRGN__*;
struct HWND__;
using HWND = HWND__*;

inline constexpr DWORD RDH_RECTANGLES = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFULLSCREEN = 17;

// Builds a region from region data: the first nCount bytes at lpData. 0 when the data
// cannot be read as a region. The caller owns the result until SetWindowRgn takes it.
HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);
// Makes hRgn the outline of hWnd. Non-zero on success; the window then owns the region
// and the previous one is freed. 0 when the window did not take it.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// SM_CYFULLSCREEN: client height of a full-screen window; SM_CYCAPTION: caption bar height.
int GetSystemMetrics(int nIndex);
void Sleep(DWORD dwMilliseconds);
#endif
