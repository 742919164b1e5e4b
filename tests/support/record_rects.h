// A stored region record (a walker frame or a balloon cap) as the toolkit's rectangles.
#pragma once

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

}  // namespace record_rects
