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
//
// Two device remainders are kept apart from the logical arithmetic. The work area's bottom
// edge need not fall on a logical pixel's edge (at k = 3 a bottom at device row 716 is
// logical 238, whose edge is row 714): every window is shown that remainder of rows lower
// than k times its logical place, so that the feet of a window on the logical ground touch
// the device's, and all windows keep k times their logical offsets from each other. And a
// window system's frame need not be whole logical pixels: a framed window's client area is
// k times its logical one, with the frame around it as the window system draws it.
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

// The rows by which every window is shown lower than k times its logical place, for a work
// area whose bottom edge is device row `deviceGround`: its remainder modulo k, 0 to k - 1.
std::int32_t GroundShift(std::int32_t deviceGround, int k);
// A window's outer rectangle on the device. `logicalOuter` holds the frame's insets rounded
// up (`ToLogical` of `deviceFrame`); the client area inside them goes to k times its
// logical place, `shift` rows lower, and keeps exactly k times its logical size; the
// outer rectangle is that client area with `deviceFrame` around it.
PixelRect WindowToDevice(const PixelRect& logicalOuter, const FrameInsets& deviceFrame, int k,
                         std::int32_t shift);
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
// The work area's bottom edge in device rows: the two baseline metrics of `device` added.
std::int32_t DeviceGround(int (*device)(int index));

// The caption bar's height in logical pixels on the desktop the program was made for.
inline constexpr std::int32_t kCaptionHeight = 18;
// The baseline in device pixels where the window system has no such metrics of its own,
// from the work area's bottom edge (in device rows from the screen's top) and the caption
// bar's height: SM_CYCAPTION is the caption, SM_CYFULLSCREEN the rest above the edge
// (never below 0), so that the two add up to the edge. Any other metric is 0.
int DeviceMetricFromWorkArea(int index, std::int32_t workAreaBottomPx, std::int32_t captionPx);

}  // namespace tk
