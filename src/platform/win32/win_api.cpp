// The four calls the program makes by their Win32 names, on Windows: thin functions over
// the real ones. What the program adds to them on Windows has its place here: outlines and
// the baseline's metrics go between the program's logical pixels and the device's.
#include "platform/win_api.h"

#include <cstring>
#include <map>
#include <vector>

#include "platform/display_scale.h"
#include "platform/toolkit_state.h"
#include "platform/win32/outlines.h"
#include "platform/win32/windows_header.h"
#include "platform/window_system.h"

// The records are laid out as Windows lays them out, so they are handed over as they are.
static_assert(sizeof(winapi::RECT) == sizeof(::RECT));
static_assert(sizeof(winapi::RGNDATAHEADER) == sizeof(::RGNDATAHEADER));
static_assert(sizeof(winapi::XFORM) == sizeof(::XFORM));

namespace {

using Bytes = std::vector<unsigned char>;

// Each window's outline as the program gave it, as region data.
std::map<HWND, Bytes>& Outlines() {
  static auto* outlines = new std::map<HWND, Bytes>();
  return *outlines;
}

int Scale() { return tk::HasSystem() ? tk::detail::Scale() : 1; }

Bytes DataOf(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  Bytes data(size);
  if (size == 0 || GetRegionData(region, size, reinterpret_cast<::RGNDATA*>(data.data())) == 0) {
    return {};
  }
  return data;
}

// The region of the data with every edge multiplied by k: each logical pixel a k x k block.
HRGN AtScale(Bytes data, int k) {
  if (data.size() < sizeof(::RGNDATAHEADER)) return nullptr;
  auto* header = reinterpret_cast<::RGNDATAHEADER*>(data.data());
  const std::size_t count =
      std::min<std::size_t>(header->nCount, (data.size() - header->dwSize) / sizeof(::RECT));
  auto scale = [k](::RECT& r) { r.left *= k, r.top *= k, r.right *= k, r.bottom *= k; };
  scale(header->rcBound);
  for (std::size_t i = 0; i < count; ++i) {
    ::RECT r;
    std::memcpy(&r, data.data() + header->dwSize + i * sizeof r, sizeof r);
    scale(r);
    std::memcpy(data.data() + header->dwSize + i * sizeof r, &r, sizeof r);
  }
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const ::RGNDATA*>(data.data()));
}

// SM_CYFULLSCREEN and SM_CYCAPTION add up to the work area's height, which is the line
// above the taskbar only while the taskbar lies along the bottom or a side. The full-screen
// height answers so that the sum is the work area's bottom edge wherever the taskbar is:
// the same as Windows' own figure in the usual case, and the walker's feet stay above the
// screen's bottom, not a taskbar's height above it, when the taskbar is at the top. Both
// are device pixels; the program gets them in its logical ones.
int DeviceMetricOf(int nIndex) {
  if (nIndex == SM_CYFULLSCREEN) {
    ::RECT area{};
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
      return area.bottom - ::GetSystemMetrics(SM_CYCAPTION);
    }
  }
  return ::GetSystemMetrics(nIndex);
}

}  // namespace

namespace win32 {

void ReshapeAtScale(HWND hwnd, int k) {
  auto it = Outlines().find(hwnd);
  if (it == Outlines().end()) return;
  HRGN region = AtScale(it->second, k);
  if (region != nullptr && ::SetWindowRgn(hwnd, region, TRUE) == 0) DeleteObject(region);
}

void ForgetOutline(HWND hwnd) { Outlines().erase(hwnd); }

int DeviceMetric(int index) { return DeviceMetricOf(index); }

}  // namespace win32

namespace winapi {

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  return ::ExtCreateRegion(reinterpret_cast<const ::XFORM*>(lpx), nCount,
                           reinterpret_cast<const ::RGNDATA*>(lpData));
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  if (hRgn == nullptr) {
    Outlines().erase(hWnd);
    return ::SetWindowRgn(hWnd, nullptr, bRedraw);
  }
  Bytes logical = DataOf(hRgn);
  const int k = Scale();
  HRGN shown = hRgn;
  if (k > 1 && (shown = AtScale(logical, k)) == nullptr) return 0;
  const int taken = ::SetWindowRgn(hWnd, shown, bRedraw);
  if (shown != hRgn) DeleteObject(taken != 0 ? hRgn : shown);  // the program's is spent
  if (taken != 0) Outlines()[hWnd] = std::move(logical);
  return taken;
}

int GetSystemMetrics(int nIndex) {
  return tk::detail::ProgramSystemMetric(nIndex, win32::DeviceMetric);
}

// The window system's sleep, which lasts what it asks for also where Windows' own Sleep
// would round up to the system's 15.6 ms tick.
void Sleep(DWORD dwMilliseconds) { tk::System().Sleep(dwMilliseconds); }

}  // namespace winapi
