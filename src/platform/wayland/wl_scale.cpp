#include "platform/wayland/wl_scale.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/display_scale.h"

namespace wl {
namespace {

// Beyond any screen's scale; keeps the products far from overflow.
constexpr std::int32_t kLargestPer120 = 16 * SurfaceScale::kWhole;
// The longest step, in surface pixels, between the surface positions on whole device
// pixels that a placement pads to reach: the usual scales need 4 (1.25), 2 (1.5), 4 (1.75).
constexpr std::int32_t kLongestExactStep = 8;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -1000000000, 1000000000));
}

}  // namespace

SurfaceScale::SurfaceScale(std::int32_t per120)
    : per120_(std::clamp(per120, kWhole, kLargestPer120)) {
  // The display scale's one rule: f stands for f x 96 dots per inch.
  k_ = tk::ScaleForDpi(96.0 * per120_ / kWhole);
}

std::int32_t SurfaceScale::ToDevice(std::int32_t surface) const {
  const std::int64_t p = std::int64_t{surface} * per120_;
  const std::int64_t magnitude = (std::llabs(p) + kWhole / 2) / kWhole;
  return Clamp32(p < 0 ? -magnitude : magnitude);
}

double SurfaceScale::ToDevice(double surface) const { return surface * per120_ / kWhole; }

std::int32_t SurfaceScale::FloorToSurface(std::int32_t device) const {
  return Clamp32(FloorDiv(std::int64_t{device} * kWhole, per120_));
}

std::int32_t SurfaceScale::CeilToSurface(std::int32_t device) const {
  return Clamp32(-FloorDiv(-std::int64_t{device} * kWhole, per120_));
}

bool SurfaceScale::Exact(std::int32_t surface) const {
  return std::int64_t{surface} * per120_ % kWhole == 0;
}

std::int32_t SurfaceScale::ExactSurfaceFor(std::int32_t device) const {
  const std::int32_t fewest = SurfaceFor(device);
  // A surface of kWhole pixels is always exact; most scales need far fewer steps.
  for (std::int32_t s = fewest; s < fewest + kWhole; ++s) {
    if (Exact(s)) return s;
  }
  return fewest;
}

SurfaceScale::Placement SurfaceScale::Place(std::int32_t start, std::int32_t length) const {
  length = std::max(0, length);
  // Surface positions a multiple of `step` are `deviceStep` device pixels apart, exactly.
  const std::int32_t step = kWhole / std::gcd(per120_, kWhole);
  const std::int32_t deviceStep = per120_ / std::gcd(per120_, kWhole);
  Placement p;
  if (step > kLongestExactStep) {
    p.at = FloorToSurface(start);
    p.surfaceLength = std::max(1, SurfaceFor(length));
    p.bufferLength = std::max(1, length);
    return p;
  }
  const auto steps = FloorDiv(start, deviceStep);
  p.at = Clamp32(steps * step);
  p.pad = Clamp32(start - steps * deviceStep);
  const std::int64_t stepsLong =
      std::max<std::int64_t>(1, (p.pad + std::int64_t{length} + deviceStep - 1) / deviceStep);
  p.bufferLength = Clamp32(stepsLong * deviceStep);
  p.surfaceLength = Clamp32(stepsLong * step);
  return p;
}

}  // namespace wl
