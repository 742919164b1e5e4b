// The pop-up menu's look: where its entries lie and the scene that draws it, with one
// entry highlighted. The window and its loop are each window system's PopupMenu.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"
#include "platform/window_system.h"

namespace tk {

struct MenuLayout {
  std::int32_t width = 0, height = 0;
  std::int32_t textHeight = 0;
  std::vector<tk::PixelRect> rows;  // one per entry, separators included
  std::vector<bool> separator;
  std::vector<std::string> captions;
};

// The menu's own font: the desktop's menu font on the system this program was made for.
tk::FontSpec MenuFont();
// `textWidths` are the captions' widths in the menu font (separators: anything).
MenuLayout LayOutMenu(const std::vector<tk::MenuEntry>& entries,
                      const std::vector<float>& textWidths, float textHeight);
// The entry under a point of the menu window, or -1: outside, or on a separator.
int EntryAt(const MenuLayout& layout, std::int32_t x, std::int32_t y);
// The next entry that can be picked from `from` going `step` (+1 or -1), wrapping round.
int NextPickable(const MenuLayout& layout, int from, int step);
tk::Scene MenuScene(const MenuLayout& layout, int highlighted);
// Top-left at the pointer; flipped to the pointer's other side where `area` (the monitor
// under the pointer) ends, and never past its left or top edge.
tk::PixelRect PlaceMenu(const MenuLayout& layout, std::int32_t pointerX, std::int32_t pointerY,
                        const tk::PixelRect& area);

}  // namespace tk
