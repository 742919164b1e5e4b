// Surface pixels and device pixels. A compositor speaks in surface pixels (sizes it
// configures, pointer positions, input regions, the sizes we ask for); our buffers are in
// device pixels, f of them to a surface pixel. f comes in 120ths: from the fractional-scale
// protocol's preferred scale where the compositor offers it with the viewporter (each
// buffer then has the device size of its surface, which wp_viewport shows 1:1), else from
// the output's whole scale (wl_surface_set_buffer_scale). The program's display scale k is
// the whole number nearest f, halves up: one of its logical pixels is k x k device pixels.
#pragma once

#include <cstdint>

namespace wl {

class SurfaceScale {
 public:
  static constexpr std::int32_t kWhole = 120;  // the protocol's denominator

  SurfaceScale() = default;
  // `per120`: device pixels per 120 surface pixels; below 120 counts as 120.
  explicit SurfaceScale(std::int32_t per120);
  static SurfaceScale Whole(std::int32_t factor) { return SurfaceScale(factor * kWhole); }

  std::int32_t Per120() const { return per120_; }
  // The program's k.
  int K() const { return k_; }
  // A surface length in device pixels, rounded halfway away from zero as the protocol
  // rounds a surface's buffer size.
  std::int32_t ToDevice(std::int32_t surface) const;
  double ToDevice(double surface) const;
  // A device coordinate in surface pixels, rounded down or up: an outline's rectangle
  // taken outward loses none of its edge.
  std::int32_t FloorToSurface(std::int32_t device) const;
  std::int32_t CeilToSurface(std::int32_t device) const;
  // The fewest surface pixels that hold `device` pixels.
  std::int32_t SurfaceFor(std::int32_t device) const { return CeilToSurface(device); }
  // Whether a surface length is a whole number of device pixels, so that the buffer
  // of its rounded device size is shown without resampling.
  bool Exact(std::int32_t surface) const;
  // The smallest surface length of at least `device` device pixels that is exact, when
  // one lies within reach; else just the fewest that hold them.
  std::int32_t ExactSurfaceFor(std::int32_t device) const;

  // Where a run of `length` device pixels starting at device `start` goes as a surface of
  // its own on a parent: a surface position, a whole surface length, and the device
  // pixels of the run inside a buffer that surface shows 1:1. The surface's edges fall
  // on device pixels, so the run is padded by clear device pixels before and after it;
  // where f makes that padding longer than a few surface pixels, the run is placed to the
  // nearest surface pixel and shown with a little resampling instead.
  struct Placement {
    std::int32_t at = 0;             // the surface's position on its parent, surface pixels
    std::int32_t surfaceLength = 0;  // surface pixels
    std::int32_t pad = 0;            // clear device pixels before the run
    std::int32_t bufferLength = 0;   // device pixels, the padding included

    bool operator==(const Placement&) const = default;
  };
  Placement Place(std::int32_t start, std::int32_t length) const;

  bool operator==(const SurfaceScale&) const = default;

 private:
  std::int32_t per120_ = kWhole;
  int k_ = 1;
};

}  // namespace wl
