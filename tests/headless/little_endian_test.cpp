/*
 * Checks the little-endian readers and writers against one table of byte patterns at run time, and
 * again in constant expressions. Each row is read at three widths from the same bytes, then
 * written back into a larger buffer whose 0xAA filler shows any stray write.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct Case {
  std::array<std::uint8_t, 4> bytes;
  std::uint16_t u16;
  std::uint32_t u32;
  std::int32_t i32;
};

// The low byte first; the top bit of the fourth byte is the sign of I32.
constexpr Case kCases[] = {
    {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0x00000000u, 0},
    {{0x20, 0x00, 0x00, 0x00}, 0x0020, 0x00000020u, 32},
    {{0x34, 0x12, 0x78, 0x56}, 0x1234, 0x56781234u, 0x56781234},
    {{0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFF, 0x7FFFFFFFu, INT32_MAX},
    {{0x00, 0x00, 0x00, 0x80}, 0x0000, 0x80000000u, INT32_MIN},
    {{0xFE, 0xFF, 0xFF, 0xFF}, 0xFFFE, 0xFFFFFFFEu, -2},
};

TEST(LittleEndianTest, ReadsAndWritesEachWidthLowByteFirst) {
  for (const Case& c : kCases) {
    EXPECT_EQ(tk::le::U16(c.bytes.data()), c.u16);
    EXPECT_EQ(tk::le::U32(c.bytes.data()), c.u32);
    EXPECT_EQ(tk::le::I32(c.bytes.data()), c.i32);
    std::array<std::uint8_t, 6> written{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    tk::le::PutU32(written.data() + 1, c.u32);
    EXPECT_EQ(
        (std::array<std::uint8_t, 6>{0xAA, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3], 0xAA}),
        written)
        << "PutU32 writes its four bytes and no others";
    // Overwrites the first two of the four bytes just written, so the other two must still hold
    // the row's own values: in the 0x34 0x12 0x78 0x56 row, written[3] stays 0x78.
    tk::le::PutU16(written.data() + 1, 0xBEEF);
    EXPECT_EQ(written[1], 0xEF);
    EXPECT_EQ(written[2], 0xBE);
    EXPECT_EQ(written[3], c.bytes[2]) << "PutU16 leaves the bytes after its two alone";
  }
}

// The writers of the compile-time icon and bitmaps rely on the same code in constant
// expressions.
constexpr std::uint32_t RoundTrip(std::uint32_t v) {
  std::array<std::uint8_t, 4> b{};
  tk::le::PutU32(b.data(), v);
  return tk::le::U32(b.data());
}
static_assert(RoundTrip(0xDEADBEEFu) == 0xDEADBEEFu);
// The temporary array lives until the end of the full expression, so the pointer is still valid
// when I32 reads it.
static_assert(tk::le::I32(std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}.data()) == -1);

}  // namespace
