// A stored region record (a walker frame or a balloon cap) as the toolkit's rectangles,
// and outlines in the banded form that every window system's outline is compared in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/region.h"

namespace record_rects {

// The record's rectangles in use (its first nCount slots), in slot order; at display
// scale `k`, in device pixels: each edge multiplied by k.
template <class Record>
std::vector<tk::PixelRect> RectsOf(const Record& record, int k = 1) {
  std::vector<tk::PixelRect> rects;
  for (std::uint32_t i = 0; i < record.rdh.nCount; ++i) {
    const auto& r = record.Buffer[i];
    rects.push_back({r.left * k, r.top * k, r.right * k, r.bottom * k});
  }
  return rects;
}

// The banded form of a list of rectangles, for comparing outlines.
inline std::vector<tk::PixelRect> Banded(const std::vector<tk::PixelRect>& rects) {
  tk::Region region;
  region.rects = rects;
  return region.Banded();
}

// What of an outline can show in a window of `width` × `height`, banded.
inline std::vector<tk::PixelRect> BandedWithin(const std::vector<tk::PixelRect>& rects,
                                               std::int32_t width, std::int32_t height) {
  std::vector<tk::PixelRect> clipped;
  for (const tk::PixelRect& r : rects) {
    const tk::PixelRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
                          std::min(r.bottom, height)};
    if (!c.Empty()) clipped.push_back(c);
  }
  return Banded(clipped);
}

}  // namespace record_rects
