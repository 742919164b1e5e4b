// Reading the design's icons: the images of a Windows icon file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/scene.h"

namespace tk {

// Decodes the `side` × `side` image of an icon file: 4- and 8-bit paletted or 24- and
// 32-bit uncompressed, stored bottom-up with its mask. Masked pixels come out transparent
// (alpha 0); a 32-bit image that carries alpha keeps it. Safe on any input: it never reads
// outside the `size` bytes, and gives no picture for what it cannot read: a directory the
// bytes do not hold, no image of that size, an image outside the file or too short for its
// colours and mask, another header, compression (PNG images too), depth or palette, or a
// pixel that names a colour past the palette.
Picture LoadIcon(const std::uint8_t* data, std::size_t size, int side);

}  // namespace tk
