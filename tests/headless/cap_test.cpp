/*
 * Checks the four cap pictures byte by byte and pixel by pixel, then the outline records that
 * LoadCaps makes from them. The decoded pictures serve as the reference for the records: a point
 * must be in a record's region unless the picture is red there. The record tests start from a
 * fresh desktop, which clears the store, so that what they find comes from their own LoadCaps
 * calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "balloon/cap_picture_store.h"
#include "balloon/cap_pictures.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/bmp.h"
#include "support/harness.h"
#include "support/record_rects.h"

namespace {

using cap_pictures::kBitmaps;

std::uint32_t U32(const cap_pictures::Bitmap& b, std::size_t at) {
  // Bytes are stored lowest first. The top one is made unsigned before the shift, since 0x80 or
  // more would reach an int's sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(CapPictureTest, EachIsA486ByteBottomUp24BitBitmap) {
  const std::uint32_t widths[] = {8, 7, 7, 8};
  for (int i = 0; i < 4; ++i) {
    const auto& b = kBitmaps[static_cast<std::size_t>(i)];
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // Rows are padded to a multiple of 4 bytes, so 7 pixels (21 bytes) and 8 pixels (24) both take
    // 24. Every file is therefore 54 + 18 * 24 = 486 bytes.
    EXPECT_EQ(U32(b, 2), 486u);
    EXPECT_EQ(U32(b, 10), 54u) << "pixels follow the two headers";
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), widths[i]);
    EXPECT_EQ(U32(b, 22), 18u) << "positive height: bottom-up";
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(U32(b, 30), 0u) << "uncompressed";
    EXPECT_EQ(U32(b, 38), 3780u);
    EXPECT_EQ(U32(b, 42), 3780u);
  }
}

TEST(CapPictureTest, PixelsAreTheGridsInThreeColoursAndTheMirrorsMirror) {
  for (int i = 0; i < 4; ++i) {
    const tk::Picture p = cap_pictures::Decoded(i);
    ASSERT_TRUE(p);
    int shown = 0;
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < p->width; ++x) {
        const std::uint32_t c = p->At(x, y) & 0xFFFFFF;
        ASSERT_TRUE(c == 0 || c == 0xFFFFFF || c == 0xFF0000) << i << " " << x << "," << y;
        shown += c != 0xFF0000;
        const int mirrorOf = 3 - i;
        const tk::Picture m = cap_pictures::Decoded(mirrorOf);
        // Picture 0 pairs with 3 and 1 with 2, equal in width; in an 8 pixel cap, column 0 is held
        // against column 7.
        EXPECT_EQ(p->At(x, y), m->At(p->width - 1 - x, y)) << i << " mirrors " << mirrorOf;
      }
      EXPECT_EQ(p->At(0, 0) & 0xFFFFFF, 0xFF0000u) << "row 0 is background";
    }
    EXPECT_EQ(shown, i == 0 || i == 3 ? 95 : 75);
  }
  // The tail's tip is the bottom-left pixel of the left cap; the top outline runs along row 1.
  EXPECT_EQ(cap_pictures::Decoded(0)->At(0, 17) & 0xFFFFFF, 0u);
  EXPECT_EQ(cap_pictures::Decoded(0)->At(7, 1) & 0xFFFFFF, 0u);
  // The padding bytes at the end of each 21-byte row of a 7-pixel cap are zero.
  EXPECT_EQ(kBitmaps[1][54 + 21], 0);
}

TEST(CapPictureTest, TheDecoderRefusesWhatItCannotRead) {
  auto bytes = kBitmaps[0];
  EXPECT_TRUE(tk::DecodeBitmap(bytes.data(), bytes.size()));
  EXPECT_FALSE(tk::DecodeBitmap(bytes.data(), 485)) << "one byte short";
  EXPECT_FALSE(tk::DecodeBitmap(bytes.data(), 53));
  auto eightBit = bytes;
  eightBit[28] = 8;
  EXPECT_FALSE(tk::DecodeBitmap(eightBit.data(), eightBit.size()));
  auto huge = bytes;
  // This is the top byte of the width, which becomes 0x7F000008: the size worked out from it is
  // far beyond the data and must not be allowed to wrap round to something small.
  huge[21] = 0x7F;
  EXPECT_FALSE(tk::DecodeBitmap(huge.data(), huge.size()));
  auto offset = bytes;
  offset[10] = 0xFF;
  offset[11] = 0xFF;
  EXPECT_FALSE(tk::DecodeBitmap(offset.data(), offset.size()));
}

TEST(CapRecordTest, FillingTheStoreTwiceGivesTheBytesOfFillingItOnce) {
  harness::FreshDesktop();
  mod_RGN_pop::LoadCaps();
  CapRgnData once[5];
  std::memcpy(once, mod_RGN_pop::CapRgn, sizeof once);
  mod_RGN_pop::LoadCaps();
  // Raw bytes are compared, so the unused rectangle slots must agree as well.
  EXPECT_EQ(std::memcmp(once, mod_RGN_pop::CapRgn, sizeof once), 0);
  const CapRgnData zero{};
  EXPECT_EQ(std::memcmp(&mod_RGN_pop::CapRgn[4], &zero, sizeof zero), 0) << "slot 4 stays empty";
}

TEST(CapRecordTest, EachRecordIsItsPictureWithTheRedTakenOut) {
  harness::FreshDesktop();
  mod_RGN_pop::LoadCaps();
  const std::uint32_t counts[] = {13, 20, 12, 18};
  for (int i = 0; i < 4; ++i) {
    const CapRgnData& r = mod_RGN_pop::CapRgn[i];
    EXPECT_EQ(r.rdh.dwSize, 32u);
    EXPECT_EQ(r.rdh.iType, 1u);
    EXPECT_EQ(r.rdh.nCount, counts[i]);
    EXPECT_EQ(r.rdh.nRgnSize, 16 * counts[i]);
    const tk::Picture p = cap_pictures::Decoded(i);
    // The region spans the cap's size in twips plus one: 8 * 15 + 1 = 121 or 7 * 15 + 1 = 106, by
    // 18 * 15 = 270. The red pixels are cut only from the corner the picture covers; everything
    // beyond it stays in.
    const std::int32_t right = p->width == 8 ? 121 : 106;
    // Starts inside out, so that the first rectangle sets all four sides; a record with no
    // rectangles would fail the comparison.
    tk::PixelRect bound{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    tk::Region region;
    region.rects = record_rects::RectsOf(r);
    for (const tk::PixelRect& q : region.rects) {
      bound = {std::min(bound.left, q.left), std::min(bound.top, q.top),
               std::max(bound.right, q.right), std::max(bound.bottom, q.bottom)};
    }
    EXPECT_EQ(bound, (tk::PixelRect{r.rdh.rcBound.left, r.rdh.rcBound.top, r.rdh.rcBound.right,
                                    r.rdh.rcBound.bottom}));
    EXPECT_EQ(bound, (tk::PixelRect{0, 0, right, 270}));
    EXPECT_EQ(region.Banded(), region.rects) << "already banded, cap " << i;
    for (std::int32_t y = 0; y < 270; ++y) {
      for (std::int32_t x = 0; x < right; ++x) {
        const bool red = x < p->width && y < 18 && (p->At(x, y) & 0xFFFFFF) == 0xFF0000;
        ASSERT_EQ(region.Contains(x, y), !red) << "cap " << i << " at " << x << "," << y;
      }
    }
    // The fullest record uses 20 of these 25 slots, so each cap has some to check.
    for (std::size_t k = r.rdh.nCount; k < 25; ++k) {
      EXPECT_EQ(r.Buffer[k].right, 0) << "spare slots stay zero";
    }
  }
}

}  // namespace
