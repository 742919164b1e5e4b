#include "platform/wayland/wl_requirements.h"

namespace wl {

std::string Lacking(const Offer& o) {
  if (!o.answered) return "answered nothing";
  if (o.layerShell == 0) return "offers no layer shell";
  if (o.layerShell < kLayerShellMin) {
    // Saying "none" here would send the user looking for a compositor setting.
    return "offers the layer shell at version " + std::to_string(o.layerShell) + ", and version " +
           std::to_string(kLayerShellMin) + " or later is needed";
  }
  if (!o.compositor) return "offers no compositor of version 4";
  if (!o.subcompositor) return "offers no subcompositor";
  if (!o.sharedMemory) return "offers no shared memory";
  if (!o.xdgShell) return "offers no xdg shell";
  return {};
}

}  // namespace wl
