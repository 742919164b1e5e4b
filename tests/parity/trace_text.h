// Traces as text: rectangles and outlines written the same way by every window system,
// traces kept in files, and the first place where two traces part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/region.h"
#include "support/record_rects.h"

namespace parity {

using Lines = std::vector<std::string>;

// "left,top,right,bottom".
std::string Text(const tk::PixelRect& r);
// "[r r ...]".
std::string Text(const std::vector<tk::PixelRect>& rects);

using record_rects::Banded;
using record_rects::BandedWithin;

// Empty when the traces are equal; otherwise where they part, with the lines around it.
std::string FirstDifference(const Lines& expected, const std::string& expectedName,
                            const Lines& actual, const std::string& actualName);

bool WriteLines(const std::string& path, const Lines& lines);
// Empty when the file cannot be read.
Lines ReadLines(const std::string& path);

}  // namespace parity
