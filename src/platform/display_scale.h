// Logical pixels and the display scale: the one rule between the pixels the program
// computes in and the pixels a window system shows.
//
// The program always computes at 15 twips per pixel. Its pixels are logical: a window
// system draws each one as a k x k block of device pixels, k the whole-number display scale.
// Window positions and sizes, outline rectangles, lines and pictures are multiplied by k
// (pictures nearest-neighbour, so pixel art stays crisp); text is drawn with real glyphs at
// k times its size and measured back as device width / k. What comes back from the
// window system (screen size, mouse positions, the work area) is divided by k, rounded
// down. A window system supplies only k and its device metrics; the toolkit applies the
// rule, here and nowhere else.
#pragma once

#include <cstdint>

#include "platform/region.h"
#include "platform/scene.h"
#include "platform/window_system.h"

namespace tk {

// Twips per logical pixel, on every screen.
inline constexpr float kTwipsPerPixel = 15;

// The scale of a desktop of `dpi` dots per inch: the whole number nearest to dpi / 96,
// halves rounding up (120 dpi: 1, 144: 2, 192: 2, 240: 3, 288: 3), never below 1. A
// reading that is no number at all gives 1.
int ScaleForDpi(double dpi);

// A device coordinate in logical pixels: divided by k, rounded down (also below zero).
std::int32_t ToLogical(std::int32_t device, int k);
// A frame's device insets in logical pixels, rounded up so that the client area keeps at
// least its logical size.
FrameInsets ToLogical(const FrameInsets& device, int k);
// A text width or height measured in device pixels, in logical pixels: exact, not rounded.
float ToLogical(float devicePixels, int k);

PixelRect ToDevice(const PixelRect& logical, int k);
Region ToDevice(const Region& logical, int k);
FontSpec ToDevice(const FontSpec& logical, int k);
// A line covers the k x k blocks of its end pixels and is k times as wide.
SceneLine ToDevice(const SceneLine& logical, int k);
// Each pixel a k x k block. At k = 1 the same picture; enlargements are kept, so that a
// picture shown again is not enlarged again.
Picture ToDevice(const Picture& logical, int k);
Scene ToDevice(const Scene& logical, int k);

// A picture enlarged `factor` times, each pixel a square of that side.
Raster Enlarge(const Raster& picture, int factor);

// GetSystemMetrics in logical pixels, from `device`, which gives it in device pixels. The
// baseline's two metrics: the caption rounded down, and the full-screen height such that
// the two add up to the work area's bottom edge divided by k and rounded down. Any other
// metric as the device gives it.
int LogicalSystemMetric(int index, int (*device)(int index), int k);

}  // namespace tk
