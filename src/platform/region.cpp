/*
 * Turns Win32 region data into pixel rectangles and answers questions about the area they cover.
 * DecodeRegionData checks the header, puts each rectangle through scale and offset, and drops the
 * empty ones, so that Contains and Banded work on rectangles with a real extent. Banded sweeps
 * down the strips between neighbouring edges and builds a fresh list at each call.
 */
#include "platform/region.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/little_endian.h"

namespace tk {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kRectangles = 1;
constexpr std::size_t kRectSize = 16;

using le::I32;
using le::U32;

// Rounds a transformed coordinate to a whole pixel and keeps it inside 32 bits.
std::int32_t ToCoordinate(double v) {
  // Casting a double outside the 32-bit range is undefined, so both ends are cut off before the
  // cast.
  if (!(v > -2147483648.0)) return INT32_MIN;  // also catches NaN
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(std::nearbyint(v));
}

}  // namespace

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  return std::any_of(rects.begin(), rects.end(),
                     [&](const PixelRect& r) { return r.Contains(x, y); });
}

std::vector<PixelRect> Region::Banded() const {
  std::set<std::int32_t> edges;
  for (const PixelRect& r : rects) {
    edges.insert(r.top);
    edges.insert(r.bottom);
  }
  std::vector<PixelRect> out;
  std::vector<std::pair<std::int32_t, std::int32_t>> previous;
  std::size_t previousStart = 0;
  std::int32_t previousBottom = 0;
  for (auto it = edges.begin(); it != edges.end() && std::next(it) != edges.end(); ++it) {
    const std::int32_t top = *it;
    const std::int32_t bottom = *std::next(it);
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (const PixelRect& r : rects) {
      // Every top and bottom is an edge, so a rectangle covers a strip's full height or none of
      // it. Rows 0-10 and 5-15 give the strips 0-5, 5-10 and 10-15.
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> merged;
    for (const auto& s : spans) {
      if (!merged.empty() && s.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, s.second);
      } else {
        merged.push_back(s);
      }
    }
    if (merged.empty()) {
      previous.clear();
      continue;
    }
    if (!previous.empty() && previousBottom == top && merged == previous) {
      // The band above has the same spans: its rectangles, from previousStart to the end, grow
      // down instead.
      for (std::size_t i = previousStart; i < out.size(); ++i) out[i].bottom = bottom;
    } else {
      previousStart = out.size();
      for (const auto& s : merged) out.push_back({s.first, top, s.second, bottom});
    }
    previous = merged;
    previousBottom = bottom;
  }
  return out;
}

std::optional<Region> DecodeRegionData(const std::uint8_t* data, std::size_t size,
                                       const RegionTransform& t) {
  if (data == nullptr || size < kHeaderSize) return std::nullopt;
  if (U32(data) != kHeaderSize) return std::nullopt;
  if (U32(data + 4) != kRectangles) return std::nullopt;
  const std::uint64_t count = U32(data + 8);
  // Dividing avoids an overflow and bounds the reserve below: 64 bytes leave room for (64 - 32) /
  // 16 = 2 rectangles.
  if (count > (size - kHeaderSize) / kRectSize) return std::nullopt;
  if (t.m12 != 0 || t.m21 != 0) return std::nullopt;

  Region region;
  region.rects.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + kHeaderSize + i * kRectSize;
    const PixelRect raw{I32(p), I32(p + 4), I32(p + 8), I32(p + 12)};
    if (raw.Empty()) continue;  // an empty or inverted rectangle covers nothing
    const double l = raw.left * double{t.m11} + t.dx;
    const double r = raw.right * double{t.m11} + t.dx;
    const double top = raw.top * double{t.m22} + t.dy;
    const double bottom = raw.bottom * double{t.m22} + t.dy;
    // A negative scale swaps the edges: with m11 = -1 and dx = 100, 10..30 becomes 90..70, put
    // back in order as 70..90.
    PixelRect rect{ToCoordinate(std::min(l, r)), ToCoordinate(std::min(top, bottom)),
                   ToCoordinate(std::max(l, r)), ToCoordinate(std::max(top, bottom))};
    // Rounding can empty a thin rectangle: 1..4 at scale 0.1 becomes 0..0.
    if (!rect.Empty()) region.rects.push_back(rect);
  }
  return region;
}

}  // namespace tk
