// Connecting: the registry's globals, and whether they are enough for this backend.
#include <cstdlib>
#include <cstring>

#include "platform/wayland/wl_entry.h"
#include "platform/wayland/wl_requirements.h"
#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

void OnOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {}
void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                  std::int32_t height, std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  static_cast<Globals*>(data)->outputWidth = width;
  static_cast<Globals*>(data)->outputHeight = height;
}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Globals*>(data)->outputScale = factor;
}
// Bound at version 2: the later events (name, description) never come.
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    nullptr,      nullptr};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  auto bind = [&](const wl_interface& i, std::uint32_t want) {
    return wl_registry_bind(registry, name, &i, std::min(version, want));
  };
  if (is(wl_compositor_interface) && version >= 4) {
    g->compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
  } else if (is(wl_shm_interface)) {
    g->shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (is(wl_seat_interface) && g->seatName == 0) {
    // Bound by the window system itself, which must hear the seat's first capabilities.
    g->seatName = name;
    g->seatVersion = std::min(version, 5u);
  } else if (is(wl_output_interface) && g->output == nullptr && version >= 2) {
    g->output = static_cast<wl_output*>(bind(wl_output_interface, 2));
    wl_output_add_listener(g->output, &kOutputListener, g);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    g->layerShellOffered = version;
    if (version >= kLayerShellMin) {
      g->layerShell = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 4));
      g->layerShellVersion = std::min(version, 4u);
    }
  } else if (is(xdg_wm_base_interface)) {
    g->wmBase = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 2));
  } else if (is(zxdg_decoration_manager_v1_interface)) {
    g->decorations =
        static_cast<zxdg_decoration_manager_v1*>(bind(zxdg_decoration_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

void Disconnect(Globals& g) {
  if (g.display == nullptr) return;
  // The connection frees none of the objects made on it.
  if (g.decorations != nullptr) zxdg_decoration_manager_v1_destroy(g.decorations);
  if (g.wmBase != nullptr) xdg_wm_base_destroy(g.wmBase);
  if (g.layerShell != nullptr) zwlr_layer_shell_v1_destroy(g.layerShell);
  if (g.output != nullptr) wl_output_destroy(g.output);
  if (g.seat != nullptr) wl_seat_destroy(g.seat);
  if (g.shm != nullptr) wl_shm_destroy(g.shm);
  if (g.compositor != nullptr) wl_compositor_destroy(g.compositor);
  if (g.registry != nullptr) wl_registry_destroy(g.registry);
  wl_display_flush(g.display);
  wl_display_disconnect(g.display);
  g = Globals{};
}

std::unique_ptr<tk::WindowSystem> TryCreateSystem(std::string& why) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "WAYLAND_DISPLAY is not set";
    return nullptr;
  }
  Globals g;
  g.name = name;
  g.display = wl_display_connect(nullptr);
  if (g.display == nullptr) {
    why = "WAYLAND_DISPLAY '" + g.name + "' cannot be reached";
    return nullptr;
  }
  g.registry = wl_display_get_registry(g.display);
  wl_registry_add_listener(g.registry, &kRegistryListener, &g);
  // Twice: the first answer brings the globals, the second what they tell when bound.
  const bool answered =
      wl_display_roundtrip(g.display) >= 0 && wl_display_roundtrip(g.display) >= 0;
  Offer offer;
  offer.answered = answered;
  offer.layerShell = g.layerShellOffered;
  offer.compositor = g.compositor != nullptr;
  offer.sharedMemory = g.shm != nullptr;
  offer.xdgShell = g.wmBase != nullptr;
  const std::string missing = Lacking(offer);
  if (!missing.empty()) {
    why = "the compositor on WAYLAND_DISPLAY '" + g.name + "' " + missing;
    Disconnect(g);
    return nullptr;
  }
  return std::make_unique<WaylandSystem>(std::move(g));
}

}  // namespace wl
