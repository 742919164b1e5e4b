// Reading the design's pictures: uncompressed Windows bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/scene.h"

namespace tk {

// Decodes a 24-bit uncompressed bitmap file (bottom-up or top-down). Anything it cannot
// read (too short, another format, sizes that do not fit the bytes) gives no picture.
Picture DecodeBitmap(const std::uint8_t* data, std::size_t size);

}  // namespace tk
