// The cap store, the shaping of the balloon caps, and putting the balloon up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/form.h"
#include "shape/rgn_records.h"

namespace mod_RGN_pop {

// Slots 0 to 3 hold the caps' outlines; slot 4 is never filled and never asked for.
extern CapRgnData CapRgn[5];
// The one-time preparation before the first balloon has been done.
extern bool CapsReady;

void SetCapShape(std::int32_t index, tk::Form& form);

void LoadCaps();
void LoadCap0();
void LoadCap1();
void LoadCap2();
void LoadCap3();

// Puts the balloon up beside the anchor (x, y): side 0 opens it to the right, side 1 to
// the left. Clears the walker's timerEnabled and returns at once; the hide timer sets it.
void ShowBalloon(const std::string& text, float x, float y, std::int16_t side);

}  // namespace mod_RGN_pop
