/*
 * Checks icons at three levels: the bytes of the built-in icon files, the drawn letter rows they
 * come from, and the decoder tk::LoadIcon. The figure's files are compared field by field and
 * pixel by pixel with those rows. For the decoder's other formats, WriteIco turns a TestImage into
 * a file, Decode reads it back from a tightly sized copy, and Expected computes the wanted pixel
 * from the same TestImage. The refusal tests mostly start from a good file and change one thing,
 * so that a null picture can be put down to that change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ico.h"
#include "walker/figure_icon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Icon files are little-endian: bytes 0x28 0x00 read as 40. Nothing checks the range, so a caller
// must know that two bytes, or four for U32, exist at the offset.
std::uint32_t U16(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The low half goes first, so 0x474E5089 is stored as 89 50 4E 47. The vector must already be long
// enough; these helpers overwrite and do not append.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

Bytes FigureIco() { return Bytes(figure_icon::kIco.begin(), figure_icon::kIco.end()); }

// Decodes from a copy that ends exactly where the bytes end, so that a read past them is
// caught by the sanitizers.
tk::Picture Decode(const Bytes& bytes, int side) {
  auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return tk::LoadIcon(copy.get(), bytes.size(), side);
}

// The offsets of the figure icon's two images, from its layout: the 32 × 32 image right
// after the directory, then the 16 × 16 one.
constexpr std::size_t kLargeAt = 38;
// The directory takes 6 + 2 × 16 = 38 bytes. The large image takes 744: a 40-byte header, 64 of
// palette, 32 colour rows of 16 bytes and 32 mask rows of 4.
constexpr std::size_t kSmallAt = 38 + 744;

TEST(FigureIconTest, FileIsADirectoryOfTwoFourBitImagesWithThePaletteAndMasks) {
  const Bytes ico = FigureIco();
  // This must stop the test on failure, because the reads below index the bytes unchecked. The
  // total is 38 + 744 + 296, the small image being 40 + 64 + 16 × 8 + 16 × 4.
  ASSERT_EQ(ico.size(), 1078u);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u) << "an icon, not a cursor";
  EXPECT_EQ(U16(ico, 4), 2u);

  // The palette as the file stores it: blue, green, red, 0, in the classic VGA order.
  const std::uint8_t vga[16][4] = {
      {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x00, 0x80, 0x00, 0}, {0x00, 0x80, 0x80, 0},
      {0x80, 0x00, 0x00, 0}, {0x80, 0x00, 0x80, 0}, {0x80, 0x80, 0x00, 0}, {0xC0, 0xC0, 0xC0, 0},
      {0x80, 0x80, 0x80, 0}, {0x00, 0x00, 0xFF, 0}, {0x00, 0xFF, 0x00, 0}, {0x00, 0xFF, 0xFF, 0},
      {0xFF, 0x00, 0x00, 0}, {0xFF, 0x00, 0xFF, 0}, {0xFF, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0xFF, 0},
  };
  struct Entry {
    std::size_t at;
    std::uint32_t side, bytes, offset;
  };
  // Directory entries are 16 bytes each after the 6-byte head, so the two start at 6 and 22.
  for (const Entry& e : {Entry{6, 32, 744, kLargeAt}, Entry{22, 16, 296, kSmallAt}}) {
    SCOPED_TRACE(e.side);
    EXPECT_EQ(ico[e.at], e.side);
    EXPECT_EQ(ico[e.at + 1], e.side);
    EXPECT_EQ(ico[e.at + 2], 16) << "colours";
    EXPECT_EQ(ico[e.at + 3], 0);
    EXPECT_EQ(U16(ico, e.at + 4), 1u) << "planes";
    EXPECT_EQ(U16(ico, e.at + 6), 4u) << "bits per pixel";
    EXPECT_EQ(U32(ico, e.at + 8), e.bytes);
    EXPECT_EQ(U32(ico, e.at + 12), e.offset);

    EXPECT_EQ(U32(ico, e.offset), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(U32(ico, e.offset + 4), e.side);
    // The header counts the mask as further rows below the colours, so a 32-pixel image states a
    // height of 64.
    EXPECT_EQ(U32(ico, e.offset + 8), 2 * e.side) << "colour rows and mask rows";
    EXPECT_EQ(U16(ico, e.offset + 12), 1u);
    EXPECT_EQ(U16(ico, e.offset + 14), 4u);
    EXPECT_EQ(U32(ico, e.offset + 16), 0u) << "uncompressed";
    for (std::size_t i = 0; i < 16; ++i) {
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ico[e.offset + 40 + 4 * i + k], vga[i][k]) << "palette entry " << i;
      }
    }
  }
}

// Rows are stored from the bottom up, the left pixel of a pair in the high nibble and the
// left pixel of eight in a mask byte's high bit. The second row from the bottom shows it:
// in the large image it is the feet's cyan outline, columns 12 to 24; in the small image
// the feet, "......KKK.KKK...".
// The file's icon carries, beside the two drawn sizes, the small one enlarged three times
// and the large one eight times, pixel for pixel: crisp at 150 % and 200 %.
TEST(FigureIconTest, TheResourceIconAddsTheDrawnSizesEnlargedByWholeFactors) {
  const auto resource = figure_icon::BuildResourceIco();
  const Bytes ico(resource.begin(), resource.end());
  ASSERT_EQ(U16(ico, 4), 4u);
  const std::uint32_t sides[] = {32, 16, 48, 0};  // 0 stands for 256
  // The first image follows the four entries at byte 70. Each stated length then moves the
  // expected offset on, so a gap or an overlap shows at the next entry, and the last sum must be
  // the file's size.
  std::size_t expectedAt = 6 + 4 * 16;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sides[i]) << i;
    EXPECT_EQ(ico[entry + 1], sides[i]) << i;
    EXPECT_EQ(U32(ico, entry + 12), expectedAt) << "the images follow each other";
    expectedAt += U32(ico, entry + 8);
  }
  EXPECT_EQ(expectedAt, ico.size());
  const Bytes own = FigureIco();
  // Only the bytes after the directories are compared. Two more entries push the images from 38 to
  // 70, so the offsets within the directories must differ.
  EXPECT_TRUE(std::equal(own.begin() + 38, own.end(), ico.begin() + 6 + 64))
      << "the drawn sizes are the program's own images";
  struct Case {
    int side;
    tk::Picture from;
    int factor;
  };
  for (const Case& c :
       {Case{48, figure_icon::Picture16(), 3}, Case{256, figure_icon::Picture32(), 8}}) {
    const tk::Picture big = Decode(ico, c.side);
    ASSERT_TRUE(big) << c.side;
    ASSERT_EQ(big->width, c.side);
    // Integer division maps each block back to its drawn pixel: at factor 3, columns 45 to 47 all
    // come from column 15; at factor 8, column 255 comes from 31.
    for (std::int32_t y = 0; y < c.side; ++y)
      for (std::int32_t x = 0; x < c.side; ++x)
        ASSERT_EQ(big->At(x, y), c.from->At(x / c.factor, y / c.factor)) << x << ", " << y;
  }
}

TEST(FigureIconTest, RowsAreStoredBottomUpLeftPixelFirst) {
  const Bytes ico = FigureIco();
  // The colours start after the 40-byte header and the 64-byte palette. A row is 32 half-byte
  // pixels, 16 bytes, so byte n of a row holds columns 2n and 2n + 1.
  const std::size_t largeColours = kLargeAt + 40 + 64;
  const std::size_t secondRow = largeColours + 16;
  EXPECT_EQ(ico[secondRow + 5], 0x00) << "columns 10, 11: transparent";
  // Each nibble is a palette index; 0xE is entry 14, stored as FF FF 00 in blue, green, red order,
  // which is cyan.
  EXPECT_EQ(ico[secondRow + 6], 0xEE) << "columns 12, 13: cyan";
  EXPECT_EQ(ico[secondRow + 12], 0xE0) << "column 24 cyan, 25 transparent";
  const std::size_t largeMask = largeColours + 16 * 32;
  EXPECT_EQ(U32(ico, largeMask), 0xFFFFFFFFu) << "the bottom row is all transparent";

  // Eight bytes hold one row of 16 colour pixels, so the mask begins 8 × 16 bytes after the
  // palette.
  const std::size_t smallMask = kSmallAt + 40 + 64 + 8 * 16;
  const std::size_t smallSecondRow = smallMask + 4;  // 16 bits padded to 32
  // A set mask bit means transparent. The first eight letters "......KK" give 11111100, 0xFC, and
  // the next eight "K.KKK..." give 01000111, 0x47.
  EXPECT_EQ(ico[smallSecondRow], 0xFC);
  EXPECT_EQ(ico[smallSecondRow + 1], 0x47);
  EXPECT_EQ(ico[smallSecondRow + 2], 0x00) << "padding";
  EXPECT_EQ(ico[smallSecondRow + 3], 0x00) << "padding";
}

template <std::size_t Side>
void ExpectPicture(const std::array<std::string_view, Side>& rows, const tk::Picture& picture) {
  // The null and size checks must end the function before At is called, since the loops trust the
  // picture to be Side by Side.
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width, static_cast<std::int32_t>(Side));
  ASSERT_EQ(picture->height, static_cast<std::int32_t>(Side));
  for (std::size_t y = 0; y < Side; ++y) {
    for (std::size_t x = 0; x < Side; ++x) {
      const char letter = rows[y][x];
      const std::uint32_t want = letter == '.' ? 0 : letter == 'C' ? 0xFF00FFFF : 0xFF000000;
      const std::uint32_t got =
          picture->At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      // For a transparent pixel only the alpha byte is compared; whatever colour lies under it
      // does not matter.
      if (letter == '.') {
        EXPECT_EQ(got >> 24, 0u) << x << ", " << y;
      } else {
        EXPECT_EQ(got, want) << x << ", " << y;
      }
    }
  }
}

TEST(FigureIconTest, DecodedPicturesShowTheDrawnPixels) {
  ExpectPicture(figure_icon::kLarge, figure_icon::Picture32());
  ExpectPicture(figure_icon::kSmall, figure_icon::Picture16());
  // This compares the two pointers, not the pixels: a second decode giving an equal picture would
  // fail here.
  EXPECT_EQ(figure_icon::Picture32(), figure_icon::Picture32()) << "decoded once, shared";
}

template <std::size_t Side>
char LetterAt(const std::array<std::string_view, Side>& rows, int x, int y) {
  // Positions off the drawing count as transparent. The neighbour loops can then run past the edge
  // without a range check, and black on the border counts as a gap in the outline.
  if (x < 0 || y < 0 || x >= static_cast<int>(Side) || y >= static_cast<int>(Side)) return '.';
  return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

// The large figure is black inside a closed cyan outline one pixel wide: no black pixel
// touches the transparent outside, and every cyan pixel touches the black figure.
TEST(FigureIconTest, LargeFigureIsBlackInsideAClosedOnePixelCyanOutline) {
  const auto& rows = figure_icon::kLarge;
  int black = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const char c = LetterAt(rows, x, y);
      ASSERT_TRUE(c == 'K' || c == 'C' || c == '.') << x << ", " << y;
      if (c == '.') continue;
      bool touchesOutside = false, touchesBlack = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const char n = LetterAt(rows, x + dx, y + dy);
          touchesOutside |= n == '.';
          touchesBlack |= n == 'K' && (dx != 0 || dy != 0);
        }
      }
      if (c == 'K') {
        ++black;
        EXPECT_FALSE(touchesOutside) << "a gap in the outline at " << x << ", " << y;
      } else {
        EXPECT_TRUE(touchesBlack) << "stray cyan at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(black, 100);
}

TEST(FigureIconTest, SmallFigureIsBlackOnly) {
  for (std::string_view row : figure_icon::kSmall) {
    EXPECT_EQ(row.find_first_not_of("K."), std::string_view::npos) << row;
  }
}

// The raised hand is the figure's highest point, on the left: a mirrored drawing would
// put it on the right.
TEST(FigureIconTest, RaisedHandIsTheHighestPointOnTheLeft) {
  // Rows are scanned from the top, and the first one with a drawn pixel gives its leftmost column.
  // The parameter is generic because the two drawings are arrays of different lengths.
  auto topmost = [](auto rows) {
    for (std::string_view row : rows) {
      const std::size_t first = row.find_first_not_of('.');
      if (first != std::string_view::npos) return static_cast<int>(first);
    }
    return -1;
  };
  // Integer division makes the limits 10 and 5, so the hand must start at column 9 or less in the
  // large drawing and 4 or less in the small one.
  EXPECT_LT(topmost(figure_icon::kLarge), 32 / 3);
  EXPECT_LT(topmost(figure_icon::kSmall), 16 / 3);
}

// A small icon file of the test's own, so that every format the decoder reads can be
// written with known pixels: paletted images give an index, others 0xAARRGGBB.
struct TestImage {
  int side = 3;
  int bits = 8;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  // For paletted images the result must fit the bit depth: WriteIco does not mask it, and at 4
  // bits a value above 15 would spill into the neighbouring pixel.
  std::function<std::uint32_t(int x, int y)> value;
  std::function<bool(int x, int y)> masked = [](int, int) { return false; };
  int sizeByte = -1;  // the directory's size byte; -1: the side
};

// Rounds the row's bits up to whole 32-bit words, then gives bytes: 3 pixels at 24 bits are 72
// bits, (72 + 31) / 32 = 3 words, 12 bytes.
std::size_t RowBytes(int side, int bits) {
  return (static_cast<std::size_t>(side) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// The directory is sized for all entries first and the images are appended one by one, so the
// file's length before each append is that image's offset.
Bytes WriteIco(const std::vector<TestImage>& images) {
  Bytes file(6 + 16 * images.size());
  PutU16(file, 2, 1);
  PutU16(file, 4, static_cast<std::uint32_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const TestImage& im = images[i];
    const auto n = static_cast<std::size_t>(im.side);
    const std::size_t pixelRow = RowBytes(im.side, im.bits), maskRow = RowBytes(im.side, 1);
    // The buffer starts zeroed, and the code below relies on it: nibbles and mask bits are ORed
    // in, padding is never written, and header fields not set here, compression among them, stay
    // 0.
    Bytes image(40 + 4 * im.palette.size() + (pixelRow + maskRow) * n);
    PutU32(image, 0, 40);
    PutU32(image, 4, static_cast<std::uint32_t>(im.side));
    PutU32(image, 8, static_cast<std::uint32_t>(2 * im.side));
    PutU16(image, 12, 1);
    PutU16(image, 14, static_cast<std::uint32_t>(im.bits));
    PutU32(image, 32, static_cast<std::uint32_t>(im.palette.size()));
    for (std::size_t k = 0; k < im.palette.size(); ++k) {
      // The palette value 0xRRGGBB is split low byte first, giving blue, green, red; the fourth
      // byte of the entry stays 0.
      image[40 + 4 * k] = static_cast<std::uint8_t>(im.palette[k]);
      image[41 + 4 * k] = static_cast<std::uint8_t>(im.palette[k] >> 8);
      image[42 + 4 * k] = static_cast<std::uint8_t>(im.palette[k] >> 16);
    }
    const std::size_t pixelsAt = 40 + 4 * im.palette.size(), maskAt = pixelsAt + pixelRow * n;
    for (int y = 0; y < im.side; ++y) {
      // Rows are stored bottom up: with a side of 3, y = 0 goes to stored row 2. Pixels and mask
      // both use this index, so they stay aligned.
      const std::size_t stored = n - 1 - static_cast<std::size_t>(y);
      for (int x = 0; x < im.side; ++x) {
        const std::uint32_t v = im.value(x, y);
        const auto ux = static_cast<std::size_t>(x);
        // The multiplication comes before the division, so at 4 bits columns 2 and 3 both land on
        // byte 1, while at 24 bits column 2 starts at byte 6.
        std::uint8_t* p =
            &image[pixelsAt + stored * pixelRow + ux * static_cast<std::size_t>(im.bits) / 8];
        switch (im.bits) {
          case 4:
            *p = static_cast<std::uint8_t>(*p | (x % 2 == 0 ? v << 4 : v));
            break;
          case 8:
            *p = static_cast<std::uint8_t>(v);
            break;
          default:
            p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v >> 16);
            if (im.bits == 32) p[3] = static_cast<std::uint8_t>(v >> 24);
        }
        // The leftmost pixel is the high bit: column 9 sets 0x80 >> 1 = 0x40 in the row's second
        // mask byte.
        if (im.masked(x, y)) image[maskAt + stored * maskRow + ux / 8] |= 0x80 >> (ux % 8);
      }
    }
    const std::size_t entry = 6 + 16 * i;
    const int sizeByte = im.sizeByte >= 0 ? im.sizeByte : im.side;
    file[entry] = file[entry + 1] = static_cast<std::uint8_t>(sizeByte);
    PutU16(file, entry + 4, 1);
    PutU16(file, entry + 6, static_cast<std::uint32_t>(im.bits));
    PutU32(file, entry + 8, static_cast<std::uint32_t>(image.size()));
    // The offset must be taken before the insert below, while the file still ends where this image
    // will begin.
    PutU32(file, entry + 12, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

// What a decoder must give for pixel (x, y) of `im`.
std::uint32_t Expected(const TestImage& im, int x, int y, bool ownAlpha) {
  // The mask comes first: a masked pixel is wholly 0, even where the image has alpha of its own.
  if (im.masked(x, y)) return 0;
  const std::uint32_t v = im.value(x, y);
  if (im.bits <= 8) return 0xFF000000u | im.palette[v];
  // Without its own alpha the pixel is made opaque and the top byte of the value is ignored, as
  // for 24-bit images and for 32-bit ones with every alpha at 0.
  return (ownAlpha ? v & 0xFF000000u : 0xFF000000u) | (v & 0xFFFFFF);
}

struct FormatCase {
  std::string name;
  TestImage image;
  bool ownAlpha = false;
};

// Odd sides make every row padded: 3 pixels are 2 bytes at 4 bits, 9 at 24, and 1 mask
// byte, each row rounded up to 4.
std::vector<FormatCase> FormatCases() {
  const std::vector<std::uint32_t> three = {0x102030, 0xA0B0C0, 0xFF8000};
  // The masked pixel lies in the top row only, so a decoder that read the mask rows in the wrong
  // order would show it at the bottom.
  auto corner = [](int x, int y) { return x == 1 && y == 0; };
  std::vector<FormatCase> cases;
  cases.push_back(
      {"4-bit", {3, 4, three, [](int x, int y) { return std::uint32_t((x + y) % 3); }, corner}});
  cases.push_back(
      {"8-bit", {5, 8, three, [](int x, int y) { return std::uint32_t((x * y) % 3); }, corner}});
  // The three channels differ at every pixel, so swapped bytes are noticed. The largest factor is
  // 2 + 8 + 1 = 11, giving 0x0B1621, with no carry between channels.
  cases.push_back(
      {"24-bit",
       {3, 24, {}, [](int x, int y) { return 0x010203u * std::uint32_t(x + 4 * y + 1); }, corner}});
  // Alpha is 0x40, 0x80 and 0xC0 across the three columns, never 0, so the decoder must keep the
  // partial values as they are.
  cases.push_back(
      {"32-bit with alpha",
       {3,
        32,
        {},
        [](int x, int y) { return (0x40u * std::uint32_t(x + 1)) << 24 | std::uint32_t(y) << 8; },
        corner},
       true});
  // The top byte is 0 at every pixel. Taken as alpha it would hide the whole image; the expected
  // result is opaque colour wherever the mask is clear.
  cases.push_back({"32-bit with the mask alone",
                   {3,
                    32,
                    {},
                    [](int x, int y) { return 0x00112233u + std::uint32_t(x) + std::uint32_t(y); },
                    corner}});
  // Masked columns 7 to 10 take the last bit of one mask byte and the first three of the next. The
  // 11 pixels are 44 bits, 6 bytes, padded to 8.
  cases.push_back({"mask across bytes",
                   {11, 4, three, [](int x, int) { return std::uint32_t(x % 3); },
                    [](int x, int y) { return x >= 7 && y < 2; }}});
  return cases;
}

TEST(LoadIconTest, DecodesEachFormatWithItsMask) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    const TestImage& im = c.image;
    const tk::Picture p = Decode(WriteIco({im}), im.side);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width, im.side);
    ASSERT_EQ(p->height, im.side);
    for (int y = 0; y < im.side; ++y)
      for (int x = 0; x < im.side; ++x)
        EXPECT_EQ(p->At(x, y), Expected(im, x, y, c.ownAlpha)) << x << ", " << y;
  }
}

TEST(LoadIconTest, PicksTheImageOfTheWantedSize) {
  auto flat = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
  // Each image has one flat colour, so a single pixel tells which was chosen: blue for 16, green
  // for 32.
  const Bytes file = WriteIco({{16, 24, {}, flat(0x0000FF)}, {32, 24, {}, flat(0x00FF00)}});
  const tk::Picture small = Decode(file, 16), large = Decode(file, 32);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(small->At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(large->At(31, 31), 0xFF00FF00u);
  EXPECT_EQ(Decode(file, 48), nullptr) << "no image of that size";
}

TEST(LoadIconTest, SizeByteZeroMeans256) {
  // The palette index is the column's parity, so column 255 is white and column 254 black.
  TestImage big{256, 4, {0x000000, 0xFFFFFF}, [](int x, int) { return std::uint32_t(x % 2); }};
  big.sizeByte = 0;
  const tk::Picture p = Decode(WriteIco({big}), 256);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->At(255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(p->At(254, 0), 0xFF000000u);
}

// Every case damages the figure icon (or, where said, a small test file) and must give no
// picture, without reading past the bytes.
TEST(LoadIconTest, RefusesWhatItCannotRead) {
  struct Case {
    std::string name;
    std::function<void(Bytes&)> damage;
    // Being last, the small image loses bytes to even the shortest cut, and its length of 296 ends
    // exactly at byte 1078; a length of 297 is therefore one too many.
    int side = 16;  // the small image lies last in the file
  };
  auto truncate = [](std::size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  auto u16 = [](std::size_t at, std::uint32_t v) { return [=](Bytes& b) { PutU16(b, at, v); }; };
  auto u32 = [](std::size_t at, std::uint32_t v) { return [=](Bytes& b) { PutU32(b, at, v); }; };
  const std::size_t smallEntry = 22;
  const std::size_t h = kSmallAt;  // the small image's header
  // Several values aim at arithmetic: 70 entries need 6 + 16 × 70 = 1126 bytes, more than the file
  // has, and offset 0xFFFFFFF0 plus 296 wraps in 32 bits to 280, which would look in range.
  const std::vector<Case> cases = {
      {"no bytes", truncate(0)},
      {"half a directory", truncate(5)},
      {"directory without its entries", truncate(6)},
      {"half an entry", truncate(6 + 16 + 8)},
      {"entries without images", truncate(38)},
      {"half a header", truncate(h + 20)},
      {"header without its palette", truncate(h + 40 + 30)},
      {"last mask byte missing", truncate(1077)},
      {"large image's mask cut off", truncate(kSmallAt - 1), 32},
      {"reserved field set", u16(0, 1)},
      {"a cursor file", u16(2, 2)},
      {"no images", u16(4, 0)},
      {"more entries than bytes", u16(4, 70)},
      {"count at its largest", u16(4, 0xFFFF)},
      {"image offset at the end", u32(smallEntry + 12, 1078)},
      {"image offset that wraps", u32(smallEntry + 12, 0xFFFFFFF0)},
      {"image length past the end", u32(smallEntry + 8, 297)},
      {"image length at its largest", u32(smallEntry + 8, 0xFFFFFFFF)},
      {"image length short of its mask", u32(smallEntry + 8, 296 - 1)},
      {"core header", u32(h, 12)},
      {"PNG image", u32(h, 0x474E5089)},
      {"header longer than the image", u32(h, 0x7FFFFFFF)},
      {"width unlike the entry", u32(h + 4, 17)},
      {"height not doubled", u32(h + 8, 16)},
      {"top-down height", u32(h + 8, static_cast<std::uint32_t>(-32))},
      {"absurd height", u32(h + 8, 0x7FFFFFFE)},
      {"two planes", u16(h + 12, 2)},
      {"1 bit per pixel", u16(h + 14, 1)},
      {"5 bits per pixel", u16(h + 14, 5)},
      {"16 bits per pixel", u16(h + 14, 16)},
      {"run-length compressed", u32(h + 16, 2)},
      {"bit fields", u32(h + 16, 3)},
      {"more colours than 4 bits name", u32(h + 32, 17)},
      {"absurd colour count", u32(h + 32, 0xFFFFFFFF)},
  };
  for (const Case& c : cases) {
    // The damage is done to a new copy each time, so no case inherits the change of another.
    Bytes ico = FigureIco();
    c.damage(ico);
    EXPECT_EQ(Decode(ico, c.side), nullptr) << c.name;
  }
}

TEST(LoadIconTest, RefusesAPixelThatNamesAColourPastThePalette) {
  // Two colours make 0 and 1 the valid indices. Only the bottom right pixel names 2, so the
  // decoder has to check every pixel, not just the first ones.
  TestImage im{3, 8, {0x000000, 0xFFFFFF}, [](int x, int y) { return x == 2 && y == 2 ? 2u : 1u; }};
  EXPECT_EQ(Decode(WriteIco({im}), 3), nullptr);
  im.value = [](int, int) { return 1u; };
  EXPECT_NE(Decode(WriteIco({im}), 3), nullptr) << "the same file with its pixels in range";
}

TEST(LoadIconTest, RefusesAbsurdRequests) {
  const Bytes ico = FigureIco();
  EXPECT_EQ(tk::LoadIcon(nullptr, 1078, 32), nullptr);
  // 257 is one past the largest side a directory entry can state, and 1 << 30 is large enough to
  // overflow 32-bit size arithmetic if it were not refused beforehand.
  for (int side : {0, -32, 257, 1 << 30}) EXPECT_EQ(Decode(ico, side), nullptr) << side;
}

}  // namespace
