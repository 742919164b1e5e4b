// Screenshots of a compositor that offers wlr screencopy (wlroots ones such as sway and
// phoc, and Mir): the output as grim reads it back.
#pragma once

#include <string>

#include "platform/scene.h"

namespace wltest {

// The output of the compositor at `socket` in its device pixels, 0xFFRRGGBB, read through
// the file `scratch`; empty when grim gave none.
tk::Raster GrimShot(const std::string& socket, const std::string& scratch);

}  // namespace wltest
