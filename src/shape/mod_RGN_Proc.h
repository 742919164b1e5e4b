// The frame store and the shaping of the walker window to one of its records.
#pragma once

#include <cstdint>

#include "platform/form.h"
#include "shape/rgn_records.h"

namespace mod_RGN_Proc {

// Slots 0 to 79 hold the walker's frames; slot 80 is never filled and never asked for.
extern FrameRgnData FrameRgn[81];

// Cuts `form`'s window to frame record `index`, or ends the program with a message.
void SetWindowShape(std::int32_t index, tk::Form& form);

}  // namespace mod_RGN_Proc
