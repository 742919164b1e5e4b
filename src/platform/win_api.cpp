// The four calls the program makes by their Win32 names, carried out by the toolkit: the
// region decoded here, the outline and the rest through the window-system seam. Every
// build uses these but the one on real Windows, which has its own (win32/win_api.cpp).
#if !defined(_WIN32) || defined(SANPO_SIMULATED_WIN_API)
#include "platform/win_api.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/display_scale.h"
#include "platform/every_tick.h"
#include "platform/region.h"
#include "platform/toolkit_state.h"
#include "platform/window_system.h"

namespace winapi {

SANPO_EVERY_TICK HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  tk::RegionTransform t;
  if (lpx != nullptr) t = {lpx->eM11, lpx->eM12, lpx->eM21, lpx->eM22, lpx->eDx, lpx->eDy};
  auto& st = tk::detail::State();
  if (st.refusedRegionBuilds > 0) {
    --st.refusedRegionBuilds;
    return nullptr;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(lpData);
  // The walk asks for the same few records again and again: each is decoded once and
  // checked against its bytes on every later use.
  auto& known = st.decoded[lpData];
  const bool same = known.region != nullptr && known.bytes.size() == nCount &&
                    std::memcmp(known.bytes.data(), bytes, nCount) == 0 &&
                    std::memcmp(&known.transform, &t, sizeof t) == 0;
  if (!same) {
    auto region = tk::DecodeRegionData(bytes, nCount, t);
    if (!region) {
      st.decoded.erase(lpData);
      return nullptr;
    }
    known.bytes.assign(bytes, bytes + nCount);
    known.transform = t;
    known.region = std::make_shared<const tk::Region>(std::move(*region));
  }
  // A handle is a number of its own for each call, as every call builds a new region.
  return reinterpret_cast<HRGN>(const_cast<void*>(st.regions.Add(known.region)));
}

SANPO_EVERY_TICK int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  (void)bRedraw;  // every window system here redraws a window whose outline changed
  auto& st = tk::detail::State();
  const auto id = static_cast<tk::WindowId>(reinterpret_cast<std::uintptr_t>(hWnd));
  if (st.windows.find(id) == st.windows.end()) return 0;
  const tk::Region* region = nullptr;
  if (hRgn != nullptr) {
    region = st.regions.Find(hRgn);
    if (region == nullptr) return 0;
  }
  if (!tk::detail::SendWindowRegion(id, region)) return 0;
  // The window now owns the new region; its previous one is freed.
  auto old = st.windowRegion.find(id);
  if (old != st.windowRegion.end() && old->second != hRgn) st.regions.Erase(old->second);
  if (hRgn != nullptr) {
    st.windowRegion[id] = hRgn;
  } else {
    st.windowRegion.erase(id);
  }
  return 1;
}

int GetSystemMetrics(int nIndex) {
  return tk::detail::ProgramSystemMetric(
      nIndex, [](int index) { return tk::System().SystemMetric(index); });
}

SANPO_EVERY_TICK void Sleep(DWORD dwMilliseconds) {
  tk::detail::PaintDirtyForms();
  tk::System().Sleep(dwMilliseconds);
}

}  // namespace winapi
#endif
