// <windows.h> for the Win32 window system and its tests, and for nothing else: no module
// or toolkit header includes it. Its A/W macros for names the toolkit also uses (the
// seam's CreateWindow and MessageBox, say) are undone here, once.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef CreateWindow
#undef MessageBox
#undef LoadBitmap
#undef LoadIcon
#undef DrawText
#undef RGB
