// Little-endian integers in byte buffers, as Windows' file formats and region data store
// them: read and written the same way at run time and in constant expressions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tk::le {

constexpr std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{U16(p)} | std::uint32_t{U16(p + 2)} << 16;
}

// The two's-complement value of the 32 bits.
constexpr std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

constexpr void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr void PutU32(std::uint8_t* p, std::uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}

}  // namespace tk::le
