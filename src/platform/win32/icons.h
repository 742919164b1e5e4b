// Window icons made from the toolkit's pictures.
#pragma once

#include "platform/scene.h"
#include "platform/win32/windows_header.h"

namespace win32 {

// An icon of the picture's size: its alpha 0 pixels are transparent. Null for an empty
// picture. The caller destroys it (DestroyIcon).
HICON MakeIcon(const tk::Raster& picture);

}  // namespace win32
