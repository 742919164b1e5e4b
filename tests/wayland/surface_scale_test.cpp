// Surface and device pixels at the scales compositors send: k by the display scale's one
// rule, buffer sizes rounded as the fractional-scale protocol says, outlines taken outward
// into surface pixels, windows' surfaces placed on whole device pixels, and scales no
// screen has (0, huge) held to a sane range.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/wayland/wl_scale.h"

namespace {

using wl::SurfaceScale;

TEST(SurfaceScaleTest, KIsTheScaleRoundedHalvesUp) {
  struct Case {
    std::int32_t per120;
    int k;
  };
  for (const Case c : {Case{120, 1},
                       {150, 1},
                       {179, 1},
                       {180, 2},
                       {210, 2},
                       {240, 2},
                       {299, 2},
                       {300, 3},
                       {360, 3},
                       {0, 1},
                       {-240, 1},
                       {1 << 30, 16}}) {
    EXPECT_EQ(SurfaceScale(c.per120).K(), c.k) << c.per120;
  }
}

TEST(SurfaceScaleTest, SizesAndEdgesBetweenSurfaceAndDevicePixels) {
  struct Case {
    std::int32_t per120, surface, device;  // surface -> device, rounded half away from 0
  };
  for (const Case c : {Case{120, 7, 7},
                       {150, 640, 800},
                       {180, 351, 527},
                       {180, 1, 2},
                       {210, 3, 5},
                       {210, -3, -5},
                       {150, 2, 3},
                       {240, 52, 104}}) {
    EXPECT_EQ(SurfaceScale(c.per120).ToDevice(c.surface), c.device) << c.per120 << " " << c.surface;
  }
  // The version box at 150 %: 526 device pixels are 350.67 surface pixels; its surface is
  // the next whole one, whose 527 device pixels hold it.
  const SurfaceScale f15(180);
  EXPECT_EQ(f15.SurfaceFor(526), 351);
  EXPECT_GE(f15.ToDevice(f15.SurfaceFor(526)), 526);
  // Edges outward: a rectangle from device 3 to 7 covers surface 2 to 5 (device 3 to 7.5).
  EXPECT_EQ(f15.FloorToSurface(3), 2);
  EXPECT_EQ(f15.CeilToSurface(7), 5);
  EXPECT_EQ(f15.FloorToSurface(-1), -1);
  EXPECT_EQ(f15.CeilToSurface(-1), 0);
  EXPECT_EQ(f15.FloorToSurface(6), 4);
  EXPECT_EQ(f15.CeilToSurface(6), 4);
}

TEST(SurfaceScaleTest, TheStageGetsASurfaceHeightOfWholeDevicePixels) {
  // 64 logical pixels at k: the fewest surface pixels that hold them and are exact.
  struct Case {
    std::int32_t per120, device, surface;
  };
  for (const Case c : {Case{120, 64, 64},
                       {150, 64, 52},
                       {180, 128, 86},
                       {210, 128, 76},
                       {240, 128, 64},
                       {125, 64, 72}}) {
    const SurfaceScale s(c.per120);
    const std::int32_t surface = s.ExactSurfaceFor(c.device);
    EXPECT_EQ(surface, c.surface) << c.per120;
    EXPECT_TRUE(s.Exact(surface)) << c.per120;
    EXPECT_GE(s.ToDevice(surface), c.device) << c.per120;
  }
}

// A window on a surface of its own: the surface's edges on whole device pixels, so that
// its buffer is shown 1:1 wherever the window stands, the window inside it padded by
// fewer device pixels than one step between such edges.
TEST(SurfaceScaleTest, AWindowsSurfaceStandsOnWholeDevicePixelsAroundIt) {
  struct Case {
    std::int32_t per120, start, length;
    SurfaceScale::Placement placed;
  };
  for (const Case& c : {Case{120, 67, 32, {67, 32, 0, 32}},
                        {240, 134, 64, {67, 32, 0, 64}},
                        {180, 7, 64, {4, 44, 1, 66}},  // device 6 to 72
                        {180, -5, 10, {-4, 8, 1, 12}},
                        {150, 12, 32, {8, 28, 2, 35}},
                        {210, 20, 64, {8, 40, 6, 70}}}) {
    EXPECT_EQ(SurfaceScale(c.per120).Place(c.start, c.length), c.placed)
        << c.per120 << " " << c.start;
  }
  for (const std::int32_t per120 : {120, 135, 150, 180, 210, 240, 300, 360}) {
    const SurfaceScale s(per120);
    const std::int32_t step = s.ToDevice(SurfaceScale::kWhole / std::gcd(per120, 120));
    for (std::int32_t start = -40; start < 40; ++start) {
      for (const std::int32_t length : {1, 31, 64, 527}) {
        const SurfaceScale::Placement p = s.Place(start, length);
        SCOPED_TRACE(::testing::Message() << per120 << " " << start << " " << length);
        EXPECT_TRUE(s.Exact(p.at) && s.Exact(p.surfaceLength));
        EXPECT_EQ(s.ToDevice(p.at) + p.pad, start);
        EXPECT_EQ(s.ToDevice(p.surfaceLength), p.bufferLength);
        EXPECT_GE(p.pad, 0);
        EXPECT_LT(p.pad, step);
        EXPECT_GE(p.bufferLength, p.pad + length);
        EXPECT_LT(p.bufferLength - p.pad - length, step);
      }
    }
  }
  // A scale whose whole device pixels lie far apart (24 surface pixels at 125/120): to
  // the nearest surface pixel, a little resampled, never a huge padding.
  const SurfaceScale odd(125);
  const SurfaceScale::Placement p = odd.Place(100, 32);
  EXPECT_EQ(p.at, odd.FloorToSurface(100));
  EXPECT_EQ(p.pad, 0);
  EXPECT_EQ(p.bufferLength, 32);
  EXPECT_EQ(p.surfaceLength, odd.SurfaceFor(32));
}

TEST(SurfaceScaleTest, LengthsFarBeyondAnyScreenDoNotOverflow) {
  const SurfaceScale huge(1 << 30);
  EXPECT_EQ(huge.Per120(), 16 * SurfaceScale::kWhole);
  EXPECT_LE(huge.ToDevice(INT32_MAX), 1000000000);
  EXPECT_GE(huge.ToDevice(INT32_MIN), -1000000000);
  EXPECT_GE(SurfaceScale(120).CeilToSurface(INT32_MIN), -1000000000);
}

}  // namespace
