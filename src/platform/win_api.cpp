// The four calls the program makes by their Win32 names, carried out by the toolkit: the
// region decoded here, the outline and the rest through the window-system seam. Every
// build uses these but the one on real Windows, which has its own (win32/win_api.cpp).
#if !defined(_WIN32) || defined(SANPO_SIMULATED_WIN_API)
#include "platform/win_api.h"

#include <cstdint>
#include <memory>

#include "platform/region.h"
#include "platform/toolkit_state.h"
#include "platform/window_system.h"

namespace winapi {

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  tk::RegionTransform t;
  if (lpx != nullptr) t = {lpx->eM11, lpx->eM12, lpx->eM21, lpx->eM22, lpx->eDx, lpx->eDy};
  if (tk::System().RegionBuildRefused()) return nullptr;
  auto region = tk::DecodeRegionData(reinterpret_cast<const std::uint8_t*>(lpData), nCount, t);
  if (!region) return nullptr;
  auto owned = std::make_unique<tk::Region>(std::move(*region));
  const void* handle = owned.get();
  tk::detail::State().regions[handle] = std::move(owned);
  return reinterpret_cast<HRGN>(const_cast<void*>(handle));
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  (void)bRedraw;  // every window system here redraws a window whose outline changed
  auto& st = tk::detail::State();
  const auto id = static_cast<tk::WindowId>(reinterpret_cast<std::uintptr_t>(hWnd));
  if (st.windows.find(id) == st.windows.end()) return 0;
  const tk::Region* region = nullptr;
  if (hRgn != nullptr) {
    auto it = st.regions.find(hRgn);
    if (it == st.regions.end()) return 0;
    region = it->second.get();
  }
  if (!tk::System().SetWindowRegion(id, region)) return 0;
  // The window now owns the new region; its previous one is freed.
  auto old = st.windowRegion.find(id);
  if (old != st.windowRegion.end() && old->second != hRgn) st.regions.erase(old->second);
  if (hRgn != nullptr) {
    st.windowRegion[id] = hRgn;
  } else {
    st.windowRegion.erase(id);
  }
  return 1;
}

int GetSystemMetrics(int nIndex) { return tk::System().SystemMetric(nIndex); }

void Sleep(DWORD dwMilliseconds) {
  tk::detail::PaintDirtyForms();
  tk::System().Sleep(dwMilliseconds);
}

}  // namespace winapi
#endif
