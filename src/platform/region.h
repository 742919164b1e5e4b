// A window outline in pixels of the window: the union of its rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tk {

struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;   // exclusive
  std::int32_t bottom = 0;  // exclusive

  bool Empty() const { return left >= right || top >= bottom; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  std::int64_t Area() const {
    return Empty() ? 0 : std::int64_t{right - left} * std::int64_t{bottom - top};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Region {
  std::vector<PixelRect> rects;  // non-empty rectangles, in the order they were given

  bool Contains(std::int32_t x, std::int32_t y) const;
  // The same region written as bands: sorted, non-overlapping, touching spans joined,
  // touching bands with equal spans joined. Two regions cover the same pixels exactly
  // when their banded forms are equal.
  std::vector<PixelRect> Banded() const;
};

// The affine part of a region transform that the decoder supports.
struct RegionTransform {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// Reads Win32 region data (RGNDATAHEADER then RECTs, little-endian) from exactly `size`
// bytes. Safe on any input: it never reads past `size`, and answers nothing for data it
// cannot build: fewer bytes than a header, a header size other than 32, a type other than
// RDH_RECTANGLES, more rectangles than the bytes hold, or a transform with rotation or
// shear. Empty rectangles add nothing.
std::optional<Region> DecodeRegionData(const std::uint8_t* data, std::size_t size,
                                       const RegionTransform& transform = {});

}  // namespace tk
