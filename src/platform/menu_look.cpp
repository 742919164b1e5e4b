/*
 * Turns menu entries and their measured caption widths into plain geometry, and that geometry into
 * a drawing. LayOutMenu builds the MenuLayout once, and hit testing, keyboard movement, painting
 * and placement only read it. Its rows, separator flags and captions run parallel to the entries,
 * so an index from EntryAt or NextPickable is also the entry's index and the value MenuScene takes
 * as highlighted. Coordinates start at the menu's own top-left corner, except in PlaceMenu, which
 * works in those of the area.
 */
#include "platform/menu_look.h"

#include <algorithm>
#include <cmath>

namespace tk {
namespace {

constexpr std::int32_t kBorder = 1;
constexpr std::int32_t kPadY = 2;       // above the first and below the last entry
constexpr std::int32_t kTextLeft = 22;  // the gutter where a check mark would go
constexpr std::int32_t kTextRight = 20;
constexpr std::int32_t kRowExtra = 8;  // row height above the text's own
constexpr std::int32_t kSeparatorRow = 7;
constexpr std::int32_t kMinWidth = 100;
constexpr tk::Color kFrame = 0x808080;
constexpr tk::Color kHighlight = 0xFF9933;  // #3399FF as the design writes colours
constexpr tk::Color kWhite = 0xFFFFFF;

}  // namespace

tk::FontSpec MenuFont() { return {"MS UI Gothic", 9.0f, 400, 128}; }

MenuLayout LayOutMenu(const std::vector<tk::MenuEntry>& entries,
                      const std::vector<float>& textWidths, float textHeight) {
  MenuLayout m;
  m.textHeight = static_cast<std::int32_t>(std::ceil(textHeight));
  float widest = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].separator && i < textWidths.size()) widest = std::max(widest, textWidths[i]);
  }
  // A widest caption of 80.2 gives 2 + 22 + 20 + 81 = 125; one of 40 would give 84 and is raised
  // to 100.
  m.width = std::max(kMinWidth, kBorder * 2 + kTextLeft + kTextRight +
                                    static_cast<std::int32_t>(std::ceil(widest)));
  std::int32_t y = kBorder + kPadY;
  for (const tk::MenuEntry& e : entries) {
    // Text 12 high makes a row of 20, so a lone entry spans 3 to 23 and the menu is 26 high.
    const std::int32_t h = e.separator ? kSeparatorRow : m.textHeight + kRowExtra;
    m.rows.push_back({kBorder, y, m.width - kBorder, y + h});
    m.separator.push_back(e.separator);
    m.captions.push_back(e.caption);
    y += h;
  }
  m.height = y + kPadY + kBorder;
  return m;
}

int EntryAt(const MenuLayout& m, std::int32_t x, std::int32_t y) {
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    if (m.rows[i].Contains(x, y)) return m.separator[i] ? -1 : static_cast<int>(i);
  }
  return -1;
}

int NextPickable(const MenuLayout& m, int from, int step) {
  const int n = static_cast<int>(m.rows.size());
  if (n == 0) return -1;
  // With nothing picked yet, the start lies just outside the list, so the first step lands on
  // entry 0 going down or n - 1 going up.
  int i = from < 0 ? (step > 0 ? -1 : n) : from;
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the remainder from going negative: from 0 by -1 among 5 gives 4. The n tries
    // end on `from` itself, so a lone pickable entry is found again and a menu of separators gives
    // -1.
    i = ((i + step) % n + n) % n;
    if (!m.separator[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

tk::Scene MenuScene(const MenuLayout& m, int highlighted) {
  tk::Scene s;
  s.back = tk::kButtonFace;
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const tk::PixelRect& r = m.rows[i];
    if (m.separator[i]) {
      // A separator row from 3 to 10 gets grey at 5 and white at 6, which reads as a groove.
      const std::int32_t mid = (r.top + r.bottom) / 2 - 1;
      s.lines.push_back({r.left + 2, mid, r.right - 3, mid, kFrame, 1});
      s.lines.push_back({r.left + 2, mid + 1, r.right - 3, mid + 1, kWhite, 1});
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted;
    const tk::Color back = lit ? kHighlight : tk::kButtonFace;
    // The caption's label covers only the text area, so this empty one carries the highlight
    // across the gutter and right margin.
    if (lit) s.labels.push_back({r, "", MenuFont(), kWhite, back});
    const std::int32_t top = r.top + (r.bottom - r.top - m.textHeight) / 2;
    s.labels.push_back({{r.left + kTextLeft, top, r.right - kTextRight, top + m.textHeight},
                        m.captions[i],
                        MenuFont(),
                        lit ? kWhite : tk::kButtonText,
                        back});
  }
  const std::int32_t w = m.width - 1, h = m.height - 1;
  s.lines.push_back({0, 0, w, 0, kFrame, 1});
  s.lines.push_back({0, h, w, h, kFrame, 1});
  s.lines.push_back({0, 0, 0, h, kFrame, 1});
  s.lines.push_back({w, 0, w, h, kFrame, 1});
  return s;
}

tk::PixelRect PlaceMenu(const MenuLayout& m, std::int32_t px, std::int32_t py,
                        const tk::PixelRect& area) {
  std::int32_t left = px, top = py;
  // At px 950 with width 125 and a right edge of 1000, the menu flips to 825. The size is never
  // reduced.
  if (left + m.width > area.right) left = std::max(area.left, px - m.width);
  if (top + m.height > area.bottom) top = std::max(area.top, py - m.height);
  return {left, top, left + m.width, top + m.height};
}

}  // namespace tk
