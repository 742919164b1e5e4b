// Region records: a Win32 RGNDATAHEADER followed by a fixed array of RECTs, laid out byte
// for byte as ExtCreateRegion reads them (little-endian, no gaps).
#pragma once

#include <cstddef>

#include "platform/win_api.h"

struct FrameRgnData {
  winapi::RGNDATAHEADER rdh;
  winapi::RECT Buffer[33];
};

struct CapRgnData {
  winapi::RGNDATAHEADER rdh;
  winapi::RECT Buffer[25];
};

namespace rgn_records {
using namespace winapi;

static_assert(sizeof(RECT) == 16);
static_assert(offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4);
static_assert(offsetof(RECT, right) == 8 && offsetof(RECT, bottom) == 12);
static_assert(sizeof(RGNDATAHEADER) == 32);
static_assert(offsetof(RGNDATAHEADER, dwSize) == 0 && offsetof(RGNDATAHEADER, iType) == 4);
static_assert(offsetof(RGNDATAHEADER, nCount) == 8 && offsetof(RGNDATAHEADER, nRgnSize) == 12);
static_assert(offsetof(RGNDATAHEADER, rcBound) == 16);
static_assert(sizeof(FrameRgnData) == 560 && offsetof(FrameRgnData, Buffer) == 32);
static_assert(sizeof(CapRgnData) == 432 && offsetof(CapRgnData, Buffer) == 32);
static_assert(sizeof(XFORM) == 24);
}  // namespace rgn_records
