// The room panels reserve along the screen's edges, as their windows declare it in
// _NET_WM_STRUT_PARTIAL (else _NET_WM_STRUT). Read from every window that can be a panel:
// the window manager's clients, and every mapped window at the top of the tree or just
// inside a mapped one (a dock in the frame its window manager made for it, as i3 frames
// i3bar, listed nowhere).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/region.h"
#include "platform/x11/x11_connection.h"

namespace x11 {

// What one window reserves along the screen's bottom edge.
struct BottomStrut {
  ::Window owner = 0;
  long height = 0;  // rows from the screen's bottom
  // The columns it covers; a plain strut covers every monitor it meets.
  bool spanned = false;
  long from = 0, to = 0;
};

// The struts of `clients` (those of _NET_CLIENT_LIST), mapped or not, and of the mapped
// windows among the root's children and theirs. Each window that declares a strut, of any
// edge, is in the list (so that its changes can be watched), once.
std::vector<BottomStrut> ReadStruts(const Connection& c, const std::vector<long>& clients);

// The highest line above `monitor`'s bottom that the struts reach on its columns, when
// one of them reaches it; nothing when none does.
std::optional<std::int32_t> BottomOfStruts(const std::vector<BottomStrut>& struts,
                                           const tk::PixelRect& monitor, std::int32_t rootHeight);

}  // namespace x11
