/*
 * Makes reproducible RGNDATA-style byte records, well formed and deliberately wrong, for comparing
 * two region decoders on the same input. Each maker draws rectangles from a shared Picker, passes
 * them through WellFormed and then, where it wants an error, changes chosen fields. Encode lays
 * the fields out as bytes, and Decode reads them back for the test's table and failure messages.
 * Since one random sequence feeds all the records, adding, removing or reordering a pick changes
 * what comes after it for the same seed.
 */
#include "region_record_maker.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

namespace parity {
namespace {

// Four 32-bit fields (16 bytes) and the bounding rectangle (16 more). Encode puts the rectangles
// at byte 32 whatever size the record claims for its header.
constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint32_t kRectSize = 16;
// The frames use up to 32 rectangles; a little more exercises longer records.
constexpr std::uint32_t kMostRects = 40;

// Little-endian, as Windows holds these fields in memory. It overwrites four bytes and does not
// grow the vector, so the caller sizes it first.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Widened before the shift: a byte of 0x80 or more, promoted to a signed int, would not fit
  // after a shift by 24.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes[at + i]} << (8 * i);
  return v;
}

void PutRect(std::vector<std::uint8_t>& bytes, std::size_t at, const tk::PixelRect& r) {
  const std::int32_t edges[4] = {r.left, r.top, r.right, r.bottom};
  for (int i = 0; i < 4; ++i) PutU32(bytes, at + 4 * i, static_cast<std::uint32_t>(edges[i]));
}

tk::PixelRect GetRect(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t edges[4];
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t u = GetU32(bytes, at + 4 * i);
    // Copies the bit pattern, so negative edges come back exactly as PutRect stored them.
    std::memcpy(&edges[i], &u, sizeof u);
  }
  return {edges[0], edges[1], edges[2], edges[3]};
}

// std::mt19937's sequence is fixed by the standard; the distributions are not, so the
// picks below use its raw output and the records are the same with any library.
class Picker {
 public:
  explicit Picker(std::uint32_t seed) : engine_(seed) {}
  // A whole number from lo to hi, both included.
  std::int32_t Between(std::int32_t lo, std::int32_t hi) {
    // Needs lo <= hi: with hi one below lo the span becomes 0 and the remainder divides by zero.
    // The 64-bit arithmetic lets even INT32_MIN to INT32_MAX work, a span of 2^32. For -2 to 23
    // the span is 26, so a raw 30 leaves 4 and gives 2.
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{hi} - lo) + 1;
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(engine_() % span));
  }
  bool OneIn(int n) { return Between(0, n - 1) == 0; }
  template <class T, std::size_t N>
  const T& OneOf(const T (&values)[N]) {
    return values[static_cast<std::size_t>(Between(0, static_cast<std::int32_t>(N) - 1))];
  }
  template <class T>
  void Shuffle(std::vector<T>& values) {
    // Swaps the last of the first i values with one of those i, possibly itself. Stopping at i ==
    // 1 also means an empty vector never asks for Between(0, -1).
    for (std::size_t i = values.size(); i > 1; --i) {
      std::swap(values[i - 1],
                values[static_cast<std::size_t>(Between(0, static_cast<std::int32_t>(i) - 1))]);
    }
  }

 private:
  std::mt19937 engine_;
};

// A non-empty rectangle inside a small area, where rectangles meet and overlap often.
tk::PixelRect SmallRect(Picker& pick, std::int32_t area) {
  const std::int32_t left = pick.Between(-2, area - 1);
  const std::int32_t top = pick.Between(-2, area - 1);
  // The area must be at least 2, or Between(1, 0) is asked for. It bounds the left and top edges
  // only: with 24, left is at most 23 and the width at most 12, so right can reach 35. A braced
  // list is evaluated left to right, which fixes the order of the picks.
  return {left, top, left + pick.Between(1, area / 2), top + pick.Between(1, area / 2)};
}

// Never empty; WrongRectBytes, CountBeyondBytes and CutRectangle rely on having at least one
// rectangle.
std::vector<tk::PixelRect> SmallRects(Picker& pick, std::int32_t area) {
  std::vector<tk::PixelRect> rects(static_cast<std::size_t>(pick.Between(1, kMostRects)));
  for (tk::PixelRect& r : rects) r = SmallRect(pick, area);
  return rects;
}

// Edges where 32-bit and 27-bit arithmetic run out, their neighbours, and a few between.
constexpr std::int32_t kBit27 = 1 << 27;  // region coordinates are documented as 27-bit
constexpr std::int32_t kFarEdges[] = {
    INT32_MIN, INT32_MIN + 1, -kBit27 - 1, -kBit27, -kBit27 + 1, -(kBit27 / 2), -65536,   -1, 0, 1,
    65536,     kBit27 / 2,    kBit27 - 1,  kBit27,  kBit27 + 1,  INT32_MAX - 1, INT32_MAX};

// Near edges one time in three, so a rectangle can mix both kinds. A pair such as INT32_MIN and
// INT32_MAX is further apart than a 32-bit width can express.
std::int32_t FarOrNearEdge(Picker& pick) {
  return pick.OneIn(3) ? pick.Between(-40, 40) : pick.OneOf(kFarEdges);
}

// Each way of making a record: a description and the fields.
using Maker = std::function<std::pair<std::string, RecordFields>(Picker&)>;

std::pair<std::string, RecordFields> Banded(Picker& pick) {
  tk::Region region;
  region.rects = SmallRects(pick, 32);
  std::vector<tk::PixelRect> bands = region.Banded();
  // Banding can split overlapping rectangles into more than went in; keeping the first ones
  // preserves their order.
  if (bands.size() > kMostRects) bands.resize(kMostRects);
  return {"banded", WellFormed(bands)};
}

std::pair<std::string, RecordFields> UnsortedOverlapping(Picker& pick) {
  std::vector<tk::PixelRect> rects = SmallRects(pick, 24);
  pick.Shuffle(rects);
  return {"unsorted and overlapping", WellFormed(rects)};
}

std::pair<std::string, RecordFields> EmptyAndInverted(Picker& pick) {
  std::vector<tk::PixelRect> rects = SmallRects(pick, 24);
  for (tk::PixelRect& r : rects) {
    const int how = pick.Between(0, 4);  // 4: left as it is
    if (how == 0) r.right = r.left;      // no width
    if (how == 1) r.bottom = r.top;      // no height
    // SmallRect gives a width and height of at least 1, so a swap really inverts: {2,2,5,5}
    // becomes {5,2,2,5}.
    if (how == 2) std::swap(r.left, r.right);
    if (how == 3) std::swap(r.top, r.bottom);
  }
  return {"empty and inverted rectangles", WellFormed(rects)};
}

std::pair<std::string, RecordFields> FarCoordinates(Picker& pick) {
  std::vector<tk::PixelRect> rects(static_cast<std::size_t>(pick.Between(1, 6)));
  for (tk::PixelRect& r : rects) {
    r = {FarOrNearEdge(pick), FarOrNearEdge(pick), FarOrNearEdge(pick), FarOrNearEdge(pick)};
    // Mostly in order, so that far edges are not all on rectangles that cover nothing.
    if (!pick.OneIn(4)) {
      if (r.left > r.right) std::swap(r.left, r.right);
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
  }
  return {"huge and negative coordinates", WellFormed(rects)};
}

std::pair<std::string, RecordFields> WrongBound(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  f.bound = {FarOrNearEdge(pick), FarOrNearEdge(pick), FarOrNearEdge(pick), FarOrNearEdge(pick)};
  return {"rcBound wrong", f};
}

std::pair<std::string, RecordFields> WrongRectBytes(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  // With one rectangle the first two sizes are both 0; the subtraction cannot wrap, as there is
  // always one. The byte count stays right.
  const std::uint32_t sizes[] = {0, f.rectBytes - kRectSize, f.rectBytes + kRectSize,
                                 f.rectBytes + 1, 0xFFFFFFFFu};
  f.rectBytes = pick.OneOf(sizes);
  return {"nRgnSize disagrees with nCount", f};
}

std::pair<std::string, RecordFields> WrongHeaderSize(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  // Sizes on both sides of the true 32. The test's table names only those above it, so for the
  // smaller ones our decoder must agree with gdi32.
  constexpr std::uint32_t kWrongSizes[] = {0, 16, 31, 33, 64};
  f.headerSize = pick.OneOf(kWrongSizes);
  return {"header size " + std::to_string(f.headerSize), f};
}

std::pair<std::string, RecordFields> WrongType(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  // The values either side of RDH_RECTANGLES, which is 1.
  constexpr std::uint32_t kWrongTypes[] = {0, 2};
  f.type = pick.OneOf(kWrongTypes);
  return {"type " + std::to_string(f.type), f};
}

std::pair<std::string, RecordFields> CountBeyondBytes(Picker& pick) {
  // The byte count covers the rectangles given; the header counts a few more. Behind the
  // byte count lie either zero slots, as behind every stored record, or more rectangles.
  std::vector<tk::PixelRect> rects = SmallRects(pick, 24);
  const auto held =
      static_cast<std::uint32_t>(pick.Between(0, static_cast<std::int32_t>(rects.size()) - 1));
  RecordFields f = WellFormed(rects);
  f.byteCount = kHeaderSize + kRectSize * held;
  // f.count keeps the full number, so Encode still allocates the missing slots. With 5 rectangles
  // and 2 held, the byte count is 64 while the buffer has 112 bytes.
  if (pick.OneIn(2)) f.rects.resize(held);  // zeros behind
  return {"count larger than the bytes hold", f};
}

std::pair<std::string, RecordFields> ShorterThanHeader(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  f.byteCount = static_cast<std::uint32_t>(pick.Between(0, kHeaderSize - 1));
  return {"byte count shorter than the header", f};
}

std::pair<std::string, RecordFields> CutRectangle(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  const auto cut =
      static_cast<std::uint32_t>(pick.Between(0, static_cast<std::int32_t>(f.count) - 1));
  // Ends 1 to 15 bytes into rectangle number `cut`. With cut 1 and 5 extra bytes the count is 53,
  // inside the rectangle at bytes 48 to 63.
  f.byteCount = kHeaderSize + kRectSize * cut + static_cast<std::uint32_t>(pick.Between(1, 15));
  return {"byte count cuts a rectangle", f};
}

std::pair<std::string, RecordFields> NoRectangles(Picker& pick) {
  RecordFields f = WellFormed({});
  f.byteCount += static_cast<std::uint32_t>(pick.Between(0, 2)) * kRectSize;
  if (pick.OneIn(2)) f.rects = SmallRects(pick, 24);  // there, but not counted
  return {"zero rectangles", f};
}

std::pair<std::string, RecordFields> BytesBeyondRects(Picker& pick) {
  RecordFields f = WellFormed(SmallRects(pick, 24));
  f.byteCount += static_cast<std::uint32_t>(pick.Between(1, 64));
  // Four slots are 64 bytes, the most that can be added above. f.count is unchanged, so these
  // slots stay uncounted.
  f.rects.resize(f.rects.size() + 4);  // what the extra bytes cover, and a little more
  return {"byte count beyond the rectangles", f};
}

const std::vector<Maker>& Makers() {
  static const std::vector<Maker> makers = {
      Banded,         UnsortedOverlapping, EmptyAndInverted, FarCoordinates,   WrongBound,
      WrongRectBytes, WrongHeaderSize,     WrongType,        CountBeyondBytes, ShorterThanHeader,
      CutRectangle,   NoRectangles,        BytesBeyondRects};
  return makers;
}

}  // namespace

// Header size and type keep the defaults of RecordFields, and so does the bound when there are no
// rectangles.
RecordFields WellFormed(std::vector<tk::PixelRect> rects) {
  RecordFields f;
  f.count = static_cast<std::uint32_t>(rects.size());
  f.rectBytes = kRectSize * f.count;
  f.byteCount = kHeaderSize + f.rectBytes;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const tk::PixelRect& r = rects[i];
    // The first rectangle starts the bound; starting from zeros would pull the origin into it.
    // Edges are taken as named, even when inverted: {2,2,5,5} and {9,1,6,4} give {2,1,6,5}.
    f.bound = i == 0 ? r
                     : tk::PixelRect{std::min(f.bound.left, r.left), std::min(f.bound.top, r.top),
                                     std::max(f.bound.right, r.right),
                                     std::max(f.bound.bottom, r.bottom)};
  }
  f.rects = std::move(rects);
  return f;
}

RegionRecord Encode(std::string what, const RecordFields& f) {
  const std::size_t slots = std::max<std::size_t>(f.rects.size(), f.count);
  RegionRecord record;
  record.what = std::move(what);
  // Room for whichever is largest: the rectangles given, the number counted or the byte count. A
  // reader that follows the count past the byte count, as Wine does, thus stays inside the buffer
  // and finds zeros in unfilled slots.
  record.bytes.assign(std::max<std::size_t>(kHeaderSize + kRectSize * slots, f.byteCount), 0);
  PutU32(record.bytes, 0, f.headerSize);
  PutU32(record.bytes, 4, f.type);
  PutU32(record.bytes, 8, f.count);
  PutU32(record.bytes, 12, f.rectBytes);
  PutRect(record.bytes, 16, f.bound);
  for (std::size_t i = 0; i < f.rects.size(); ++i) {
    PutRect(record.bytes, kHeaderSize + kRectSize * i, f.rects[i]);
  }
  record.byteCount = f.byteCount;
  return record;
}

// Not an exact inverse of Encode: uncounted rectangles are dropped, and counted but unfilled slots
// come back as zeros.
RecordFields Decode(const RegionRecord& record) {
  RecordFields f;
  f.headerSize = GetU32(record.bytes, 0);
  f.type = GetU32(record.bytes, 4);
  f.count = GetU32(record.bytes, 8);
  f.rectBytes = GetU32(record.bytes, 12);
  f.bound = GetRect(record.bytes, 16);
  // The record must hold at least 32 bytes, or this subtraction wraps. The limit is the real
  // buffer, not byteCount, so rectangles beyond the byte count are read too.
  const std::size_t inMemory = (record.bytes.size() - kHeaderSize) / kRectSize;
  for (std::size_t i = 0; i < std::min<std::size_t>(f.count, inMemory); ++i) {
    f.rects.push_back(GetRect(record.bytes, kHeaderSize + kRectSize * i));
  }
  f.byteCount = record.byteCount;
  return f;
}

std::vector<RegionRecord> GeneratedRecords(std::uint32_t seed, int howMany) {
  Picker pick(seed);
  std::vector<RegionRecord> records;
  records.reserve(static_cast<std::size_t>(howMany));
  const std::vector<Maker>& makers = Makers();
  // With 13 makers, 4000 records are 307 full rounds and 9 more, so the first nine makers get one
  // extra. To get record n again, generate from the start with the same seed.
  for (int i = 0; i < howMany; ++i) {
    // Every way in turn, so each is made as often as the others.
    auto [what, fields] = makers[static_cast<std::size_t>(i) % makers.size()](pick);
    records.push_back(Encode("record " + std::to_string(i) + " (" + what + ")", fields));
  }
  return records;
}

}  // namespace parity
