/*
 * Compares a screenshot, pixel by pixel, with what the program's own state says should be on
 * screen. Both checks read the live forms and the current direction of walking, pick the matching
 * outline records, and hand ExpectPixels a function that maps a device pixel back to a logical
 * one. The forms must therefore not move or change frame between the taking of the shot and the
 * check.
 */
#include "panel_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/wayland/wl_painter.h"
#include "shape/mod_RGN_Proc.h"
#include "support/program_state.h"
#include "support/record_rects.h"
#include "sway.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace wltest {
namespace {

using tk::PixelRect;

template <class Record>
tk::Region RegionOf(const Record& r) {
  tk::Region out;
  out.rects = record_rects::RectsOf(r);
  return out;
}

// In logical pixels, so callers multiply by k and add the shift before comparing with a shot.
PixelRect PixelsOf(const tk::Form& f) { return program_state::Steps::PixelsOf(f); }

}  // namespace

// The box is clipped to the shot, so a part off screen is not checked, and a box wholly outside
// returns 0.
int ExpectPixels(const tk::Raster& shot, const PixelRect& box,
                 const std::function<std::optional<std::uint32_t>(int x, int y)>& want) {
  int wrong = 0;
  for (int y = std::max(0, box.top); y < std::min(shot.height, box.bottom); ++y) {
    for (int x = std::max(0, box.left); x < std::min(shot.width, box.right); ++x) {
      const std::uint32_t expected = want(x, y).value_or(kBackground);
      // The count rises only on a mismatch; after the fifth, pixels are still counted but no
      // longer printed.
      if (shot.At(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "device pixel " << x << "," << y << " is " << std::hex << shot.At(x, y)
                      << ", not " << expected;
      }
    }
  }
  return wrong;
}

void ExpectWalkerOnPanel(const tk::Raster& shot, int k, int panelTop) {
  const std::uint32_t colour = wl::Opaque(frmWalker->BackColor());
  // Frames for walking left lie 40 records after those for walking right.
  const int index = mod_Sub::FigureBase + mod_Sub::FrameNo + (mod_Sub::Speed > 0 ? 0 : 40);
  const tk::Region outline = RegionOf(mod_RGN_Proc::FrameRgn[index]);
  const PixelRect at = PixelsOf(*frmWalker);  // logical
  // With k = 2 and panelTop = 901 the shift is 1: a window whose logical bottom is 450 ends at 450
  // * 2 + 1 = 901.
  const int shift = panelTop % k;
  EXPECT_EQ(at.bottom * k + shift, panelTop) << "the window ends where the panel begins";
  const int wrong =
      ExpectPixels(shot, {0, panelTop - 64 * k, shot.width, panelTop},
                   [&](int x, int y) -> std::optional<std::uint32_t> {
                     // The shift comes off before the division; otherwise each block would be read
                     // from the wrong rows.
                     const int lx = x / k, ly = (y - shift) / k;
                     if (at.Contains(lx, ly) && outline.Contains(lx - at.left, ly - at.top))
                       return colour;
                     return std::nullopt;
                   });
  EXPECT_EQ(wrong, 0);
  // Scans the full height, panel included, so a figure drawn over the panel gives a row below the
  // edge and fails; -1 means its colour was not found.
  int lowest = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = std::max(0, at.left * k); x < std::min(shot.width, at.right * k); ++x) {
      if (shot.At(x, y) == colour) lowest = y;
    }
  }
  EXPECT_EQ(lowest, panelTop - 1) << "the figure's lowest row is on the panel's top edge";
  // Clamped because the walker may stand partly beyond a side of the output.
  EXPECT_EQ(shot.At(std::clamp(at.left * k + 5, 0, shot.width - 1), panelTop), kBar)
      << "the panel is untouched";
}

void ExpectBalloonClosed(const tk::Raster& shot, int k, int panelTop) {
  const PixelRect pl = PixelsOf(*frmL), pc = PixelsOf(*frmC), pr = PixelsOf(*frmR);
  const PixelRect walker = PixelsOf(*frmWalker);
  // Beside a walker walking right, the tail is on the left cap (records 0 and 1); walking
  // left, on the right one (2 and 3).
  const int first = mod_Sub::Speed > 0 ? 0 : 2;
  const tk::Region left = RegionOf(mod_RGN_pop::CapRgn[first]);
  const tk::Region right = RegionOf(mod_RGN_pop::CapRgn[first + 1]);
  const tk::Picture leftPicture = frmL->Picture();
  const tk::Picture rightPicture = frmR->Picture();
  // Leaves this function only; the caller's test goes on. The lambda below dereferences both
  // pictures.
  ASSERT_TRUE(leftPicture && rightPicture);
  const int shift = panelTop % k;
  const PixelRect box{pl.left * k, pl.top * k + shift, pr.right * k, pl.bottom * k + shift};
  // The caps exactly, each pixel a block; the strip's own pixels are looked at below.
  int wrong = ExpectPixels(shot, box, [&](int x, int y) -> std::optional<std::uint32_t> {
    const int lx = x / k, ly = (y - shift) / k;
    auto cap = [&](const PixelRect& at, const tk::Region& outline,
                   const tk::Picture& picture) -> std::optional<std::uint32_t> {
      if (!at.Contains(lx, ly) || !outline.Contains(lx - at.left, ly - at.top)) return std::nullopt;
      // The top byte is set so that the picture's colour compares equal to an opaque pixel of the
      // shot.
      return picture->At(lx - at.left, ly - at.top) | 0xFF000000u;
    };
    if (auto c = cap(pl, left, leftPicture)) return c;
    if (auto c = cap(pr, right, rightPicture)) return c;
    // Returning the shot's own pixel makes the comparison pass, which exempts the strip and the
    // walker's window. The caps come first, so their pixels are checked even where they overlap
    // these.
    if (pc.Contains(lx, ly) || walker.Contains(lx, ly)) return shot.At(x, y);
    return std::nullopt;
  });
  // The strip: white, black, or the text's shades of grey, never a mix with the desktop.
  for (int y = pc.top * k + shift; y < pc.bottom * k + shift; ++y) {
    for (int x = pc.left * k; x < pc.right * k; ++x) {
      const std::uint32_t p = shot.At(x, y);
      // Grey means three equal channels: 0x808080 passes, 0x80807F does not.
      const bool grey = (p >> 16 & 0xFF) == (p >> 8 & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF);
      if (!grey && ++wrong <= 5) ADD_FAILURE() << "strip pixel " << x << "," << y << std::hex << p;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Closed: no white pixel touches the desktop.
  int leaks = 0;
  // Stays one pixel inside the shot, so that all four neighbours exist.
  for (int y = std::max(1, box.top); y < std::min(shot.height - 1, box.bottom); ++y) {
    for (int x = std::max(1, box.left); x < std::min(shot.width - 1, box.right); ++x) {
      if ((shot.At(x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        // Counts touching pairs, so one white pixel with two desktop neighbours adds two.
        if (shot.At(x + dx, y + dy) == kBackground && ++leaks <= 5) {
          ADD_FAILURE() << "white at " << x << "," << y << " touches the desktop";
        }
      }
    }
  }
  EXPECT_EQ(leaks, 0);
}

}  // namespace wltest
