// The walker and the balloon as a screenshot shows them above the test's panel, at k
// device pixels to each logical one: every logical pixel a k x k block, no colour that is
// neither the program's nor the desktop's, the figure's lowest row on the panel's top
// edge, the balloon's outline closed. Where k does not divide the panel's top edge, every
// window stands the remainder lower than k times its logical place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/scene.h"

namespace wltest {

// Every device pixel of `box`: what `want` gives for it where it is one of ours, else the
// desktop. Reports the first wrong ones and returns how many there are.
int ExpectPixels(const tk::Raster& shot, const tk::PixelRect& box,
                 const std::function<std::optional<std::uint32_t>(int x, int y)>& want);

// The walker's present frame: its window ending on the panel's top edge (`panelTop`, in
// device pixels), its outline in its colour and the desktop round it, its lowest row on
// that edge, the panel under it untouched.
void ExpectWalkerOnPanel(const tk::Raster& shot, int k, int panelTop);

// The balloon now shown beside the walker: the caps exactly their pictures inside their
// outlines, the strip grey, and no white pixel next to the desktop.
void ExpectBalloonClosed(const tk::Raster& shot, int k, int panelTop);

}  // namespace wltest
