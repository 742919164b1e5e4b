// Region records for comparing our decoder with Windows' own: well-formed ones and the ways
// a record can be malformed, made from a fixed seed so that a failing record comes back on
// every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/region.h"

namespace parity {

// A record as it lies in memory and the byte count that ExtCreateRegion is given for it.
struct RegionRecord {
  std::string what;                 // how it was made, for failure messages
  std::vector<std::uint8_t> bytes;  // the header, then the rectangles
  std::uint32_t byteCount = 0;
};

// The fields of a record before they are laid out as bytes.
struct RecordFields {
  std::uint32_t headerSize = 32;  // dwSize
  std::uint32_t type = 1;         // iType
  std::uint32_t count = 0;        // nCount
  std::uint32_t rectBytes = 0;    // nRgnSize
  tk::PixelRect bound;            // rcBound
  std::vector<tk::PixelRect> rects;
  std::uint32_t byteCount = 0;
};

// Fields that agree with each other: the count, the size and the bounds of `rects`, and
// a byte count that covers the header and the rectangles exactly.
RecordFields WellFormed(std::vector<tk::PixelRect> rects);

// Lays the fields out as a record. The memory always holds `count` rectangles, zero ones
// after `rects`, however few bytes the byte count names: a decoder that reads what the
// header counts rather than what it was given must not run off the end.
RegionRecord Encode(std::string what, const RecordFields& fields);

// The header's fields, read back from a record.
RecordFields Decode(const RegionRecord& record);

// `howMany` records from `seed`, each made one of the ways listed in the source.
std::vector<RegionRecord> GeneratedRecords(std::uint32_t seed, int howMany);

}  // namespace parity
