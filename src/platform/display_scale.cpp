/*
 * Converts between logical pixels and device pixels k times finer. Coordinates going to the device
 * pass through the clamped Times, and those coming back through the flooring ToLogical. The Scene
 * overload of ToDevice is built from the smaller overloads. Only the Picture overload keeps state
 * between calls, a list of enlargements without a lock, so scenes should be scaled on one thread
 * at a time.
 */
#include "platform/display_scale.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/every_tick.h"
#include "platform/win_api.h"

namespace tk {
namespace {

constexpr double kDpiAtScaleOne = 96;
constexpr int kLargestScale = 16;  // beyond any screen; keeps products far from overflow

// Multiplies in 64 bits and clamps to a billion either way, which leaves callers room to add a
// frame, a shift or a block's last pixel without overflow.
std::int32_t Times(std::int32_t v, int k) {
  const std::int64_t p = std::int64_t{v} * k;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, -1000000000, 1000000000));
}

// Rounds up by flooring the negated value: 4 at k = 3 becomes -4, floors to -2 and returns 2.
std::int32_t CeilDiv(std::int32_t v, int k) { return -ToLogical(-v, k); }

}  // namespace

int ScaleForDpi(double dpi) {
  // Written as a negation so that NaN, which fails every comparison, is caught along with zero and
  // negative readings.
  if (!(dpi > 0)) return 1;
  const double nearest = std::floor(dpi / kDpiAtScaleOne + 0.5);  // halves up
  // Clamped while still a double, since converting an out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(nearest, 1.0, double{kLargestScale}));
}

SANPO_EVERY_TICK std::int32_t ToLogical(std::int32_t device, int k) {
  if (k <= 1) return device;
  const std::int32_t q = device / k;
  // C++ division truncates towards zero, so a negative value with a remainder needs one step
  // further down: -7 at k = 3 gives -2, then -3.
  return (device % k != 0 && device < 0) ? q - 1 : q;
}

FrameInsets ToLogical(const FrameInsets& d, int k) {
  return {CeilDiv(d.left, k), CeilDiv(d.top, k), CeilDiv(d.right, k), CeilDiv(d.bottom, k)};
}

float ToLogical(float devicePixels, int k) {
  return k <= 1 ? devicePixels : devicePixels / static_cast<float>(k);
}

SANPO_EVERY_TICK PixelRect ToDevice(const PixelRect& r, int k) {
  return {Times(r.left, k), Times(r.top, k), Times(r.right, k), Times(r.bottom, k)};
}

std::int32_t GroundShift(std::int32_t deviceGround, int k) {
  if (k <= 1) return 0;
  // Because ToLogical floors, the result stays within 0 to k - 1 below zero too: -1 at k = 3 gives
  // -1 + 3 = 2.
  return deviceGround - ToLogical(deviceGround, k) * k;
}

// Scales the client area, not the outer rectangle. With k = 2, a left frame of 3 device pixels
// counts as 2 logical ones, so an outer left of 10 puts the client at 12, device 24, and the
// device outer edge at 21 rather than 20.
SANPO_EVERY_TICK PixelRect WindowToDevice(const PixelRect& logicalOuter,
                                          const FrameInsets& deviceFrame, int k,
                                          std::int32_t shift) {
  const FrameInsets logicalFrame = ToLogical(deviceFrame, k);
  const PixelRect logicalClient{
      logicalOuter.left + logicalFrame.left, logicalOuter.top + logicalFrame.top,
      logicalOuter.right - logicalFrame.right, logicalOuter.bottom - logicalFrame.bottom};
  const PixelRect client = ToDevice(logicalClient, k);
  // Device values are clamped far inside the 32-bit range, so a frame and a shift fit.
  return {client.left - deviceFrame.left, client.top - deviceFrame.top + shift,
          client.right + deviceFrame.right, client.bottom + deviceFrame.bottom + shift};
}

Region ToDevice(const Region& logical, int k) {
  if (k <= 1) return logical;
  Region out;
  out.rects.reserve(logical.rects.size());
  for (const PixelRect& r : logical.rects) out.rects.push_back(ToDevice(r, k));
  return out;
}

FontSpec ToDevice(const FontSpec& logical, int k) {
  FontSpec f = logical;
  f.sizePt = logical.sizePt * static_cast<float>(k);
  return f;
}

SceneLine ToDevice(const SceneLine& l, int k) {
  SceneLine d = l;
  d.width = Times(std::max(1, l.width), k);
  d.x1 = Times(l.x1, k);
  d.y1 = Times(l.y1, k);
  d.x2 = Times(l.x2, k);
  d.y2 = Times(l.y2, k);
  // The far side of each end's block: along a flat line its last column, along a steep
  // one its last row. The width covers the block's other side.
  const int last = k - 1;
  // Must agree with the test in Canvas::Line, ties included, since that decides which way the
  // width grows. Lengthening the longer axis keeps the line in its class. At k = 2 a line from x 0
  // to 3 becomes 0 to 7, and its width of 2 fills both rows.
  const bool flat = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
  if (flat) {
    (l.x2 >= l.x1 ? d.x2 : d.x1) += last;
  } else {
    (l.y2 >= l.y1 ? d.y2 : d.y1) += last;
  }
  return d;
}

Raster Enlarge(const Raster& image, int factor) {
  factor = std::max(1, factor);
  Raster out;
  out.width = image.width * factor;
  out.height = image.height * factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (std::int32_t y = 0; y < out.height; ++y)
    for (std::int32_t x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] = image.At(x / factor, y / factor);
  return out;
}

Picture ToDevice(const Picture& logical, int k) {
  // A null picture goes back unchanged, as the code below dereferences it.
  if (!logical || k <= 1) return logical;
  // The program has a handful of pictures that live as long as it does: a short list of
  // their enlargements, dropping those whose picture has gone.
  struct Kept {
    // Weak, so that the list does not keep a picture alive, and a new picture at a reused address
    // is not taken for the old one.
    std::weak_ptr<const Raster> source;
    int k;
    Picture enlarged;
  };
  static std::vector<Kept> kept;
  std::erase_if(kept, [](const Kept& e) { return e.source.expired(); });
  for (const Kept& e : kept) {
    // Matches the same raster object, not equal pixels.
    if (e.k == k && e.source.lock() == logical) return e.enlarged;
  }
  Picture enlarged = std::make_shared<const Raster>(Enlarge(*logical, k));
  kept.push_back({logical, k, enlarged});
  return enlarged;
}

Scene ToDevice(const Scene& s, int k) {
  if (k <= 1) return s;
  // Filled part by part, so a field added to Scene must be added here too or it is lost at scales
  // above 1.
  Scene d;
  d.back = s.back;
  d.picture = ToDevice(s.picture, k);
  for (const SceneText& t : s.texts) {
    d.texts.push_back({Times(t.x, k), Times(t.y, k), t.text, ToDevice(t.font, k), t.color});
  }
  for (const SceneImage& i : s.images)
    d.images.push_back({ToDevice(i.rect, k), ToDevice(i.picture, k)});
  for (const SceneLabel& l : s.labels) {
    d.labels.push_back({ToDevice(l.rect, k), l.text, ToDevice(l.font, k), l.fore, l.back});
  }
  for (const SceneLine& l : s.lines) d.lines.push_back(ToDevice(l, k));
  for (const SceneButton& b : s.buttons) {
    // Copied whole so that the fields without a size carry over.
    SceneButton db = b;
    db.rect = ToDevice(b.rect, k);
    db.font = ToDevice(b.font, k);
    d.buttons.push_back(std::move(db));
  }
  return d;
}

int LogicalSystemMetric(int index, int (*device)(int), int k) {
  if (index != winapi::SM_CYCAPTION && index != winapi::SM_CYFULLSCREEN) return device(index);
  const std::int32_t caption = ToLogical(device(winapi::SM_CYCAPTION), k);
  if (index == winapi::SM_CYCAPTION) return caption;
  // Taken by subtraction because separate rounding can lose a row. With a caption of 56 and a
  // height of 661 at k = 3, the ground is 717 / 3 = 239 and this gives 239 - 18 = 221, where 661 /
  // 3 would give 220.
  return ToLogical(DeviceGround(device), k) - caption;
}

int DeviceMetricFromWorkArea(int index, std::int32_t workAreaBottomPx, std::int32_t captionPx) {
  switch (index) {
    case winapi::SM_CYCAPTION:
      return captionPx;
    case winapi::SM_CYFULLSCREEN:
      return std::max(0, workAreaBottomPx - captionPx);
    default:
      return 0;
  }
}

std::int32_t DeviceGround(int (*device)(int)) {
  // Added in 64 bits so that extreme metrics cannot overflow before the clamp.
  const std::int64_t sum =
      std::int64_t{device(winapi::SM_CYFULLSCREEN)} + device(winapi::SM_CYCAPTION);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, -1000000000, 1000000000));
}

}  // namespace tk
