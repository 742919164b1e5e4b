// What this backend needs of a compositor, and the words for what one lacks.
#pragma once

#include <cstdint>
#include <string>

namespace wl {

// The layer shell's version 3 brought the configure sizes KWin needs; older ones are
// not bound.
inline constexpr std::uint32_t kLayerShellMin = 3;

// What the registry offered, as far as the start depends on it.
struct Offer {
  bool answered = false;         // the registry answered both round trips
  std::uint32_t layerShell = 0;  // the version offered, 0: none
  bool compositor = false;       // wl_compositor of version 4 or later
  bool subcompositor = false;
  bool sharedMemory = false;
  bool xdgShell = false;
};

// The end of the sentence "the compositor on WAYLAND_DISPLAY '…' …" saying the first
// thing missing, or empty when nothing is.
std::string Lacking(const Offer& offer);

}  // namespace wl
