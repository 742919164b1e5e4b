// Our region decoder (what shapes windows off Windows) against gdi32's ExtCreateRegion, on
// the same bytes: every stored frame and cap, and thousands of generated records, sound and
// malformed. Both answers are compared as the pixels they cover. Where the two part, the
// Win32 documentation decides, and the table below names each such case.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "balloon/mod_RGN_pop.h"
#include "platform/region.h"
#include "platform/win32/windows_header.h"
#include "region_record_maker.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"

namespace {

using parity::RecordFields;
using parity::RegionRecord;

// The pixels a region covers, in banded form; nullopt when no region was built.
using Coverage = std::optional<std::vector<tk::PixelRect>>;

Coverage AsBands(std::vector<tk::PixelRect> rects) {
  tk::Region region;
  region.rects = std::move(rects);
  return region.Banded();
}

// Shaping passes the identity transform; no transform at all is documented to mean the
// same, so gdi32 is asked both ways.
enum class Transform { kIdentity, kNone };

const char* Name(Transform t) { return t == Transform::kIdentity ? "identity" : "none"; }

Coverage FromGdi(const RegionRecord& record, Transform t) {
  const XFORM identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const HRGN region =
      ExtCreateRegion(t == Transform::kIdentity ? &identity : nullptr, record.byteCount,
                      reinterpret_cast<const RGNDATA*>(record.bytes.data()));
  if (region == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes(GetRegionData(region, 0, nullptr));
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  const DWORD written = GetRegionData(region, static_cast<DWORD>(bytes.size()), data);
  DeleteObject(region);
  if (written == 0) ADD_FAILURE() << "GetRegionData could not read back the region";
  std::vector<tk::PixelRect> rects;
  const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; written != 0 && i < data->rdh.nCount; ++i) {
    rects.push_back({r[i].left, r[i].top, r[i].right, r[i].bottom});
  }
  return AsBands(std::move(rects));
}

Coverage FromOurs(const RegionRecord& record) {
  const auto region = tk::DecodeRegionData(record.bytes.data(), record.byteCount);
  if (!region) return std::nullopt;
  return AsBands(region->rects);
}

// What the documentation says a record of a kind gives.
enum class Documented {
  kNoRegion,
  kAsWithoutTransform,  // the region gdi32 builds from the record with no transform
};

struct Difference {
  const char* name;           // what Wine does
  const char* documentation;  // the words that decide it, and how
  Documented outcome;
  bool (*applies)(const RecordFields&, Transform);
  RecordFields example;
};

constexpr std::uint64_t kHeaderBytes = 32;
constexpr std::uint64_t kRectBytes = 16;

bool InvertedWithArea(const tk::PixelRect& r) {
  return r.left != r.right && r.top != r.bottom && (r.left > r.right || r.top > r.bottom);
}

RecordFields Example(std::vector<tk::PixelRect> rects, void (*change)(RecordFields&)) {
  RecordFields f = parity::WellFormed(std::move(rects));
  change(f);
  return f;
}

// Every case where gdi32 under Wine and our decoder part. In each, Wine departs from the
// documentation and ours follows it, so the record is not compared with Wine: ours must
// give the documented outcome instead.
const std::vector<Difference>& Differences() {
  static const std::vector<Difference> table = {
      {"Wine reads a header the byte count does not reach",
       "ExtCreateRegion, nCount: \"The number of bytes pointed to by lpRgnData.\" Fewer "
       "bytes than an RGNDATAHEADER hold no header to read, so no region.",
       Documented::kNoRegion,
       [](const RecordFields& f, Transform) { return f.byteCount < kHeaderBytes; },
       Example({{0, 0, 4, 4}}, [](RecordFields& f) { f.byteCount = 31; })},
      {"Wine reads as many rectangles as the header counts, past the byte count",
       "ExtCreateRegion, nCount: \"The number of bytes pointed to by lpRgnData.\"; "
       "RGNDATAHEADER, nCount: \"The number of rectangles that make up the region.\" When the "
       "bytes given end before the last counted rectangle does, the region's data is not all "
       "there, so no region.",
       Documented::kNoRegion,
       [](const RecordFields& f, Transform) {
         return f.byteCount >= kHeaderBytes && f.byteCount < kHeaderBytes + kRectBytes * f.count;
       },
       Example({{0, 0, 4, 4}, {6, 0, 8, 4}}, [](RecordFields& f) { f.byteCount = 32 + 16; })},
      {"Wine takes a header size larger than an RGNDATAHEADER",
       "RGNDATAHEADER, dwSize: \"The size, in bytes, of the header.\" The header is an "
       "RGNDATAHEADER, 32 bytes, with the RECTs right behind it (RGNDATA: rdh, then Buffer); a "
       "record that says otherwise is not that layout, so no region. (Wine still reads the "
       "rectangles from byte 32, inside what the record calls its header.)",
       Documented::kNoRegion,
       [](const RecordFields& f, Transform) { return f.headerSize > kHeaderBytes; },
       Example({{0, 0, 4, 4}}, [](RecordFields& f) { f.headerSize = 33; })},
      {"Wine ignores the region type",
       "RGNDATAHEADER, iType: \"The type of region. This value must be RDH_RECTANGLES.\" "
       "Another type is not rectangle data, so no region.",
       Documented::kNoRegion,
       [](const RecordFields& f, Transform) { return f.type != RDH_RECTANGLES; },
       Example({{0, 0, 4, 4}}, [](RecordFields& f) { f.type = 2; })},
      {"Wine fills inverted rectangles when given a transform, and only then",
       "IsRectEmpty: \"An empty rectangle is one that has no area; that is, the coordinate of "
       "the right side is less than or equal to the coordinate of the left side, or the "
       "coordinate of the bottom side is less than or equal to the coordinate of the top "
       "side.\" ExtCreateRegion, lpx: \"If this pointer is NULL, the identity transformation "
       "is used.\" An inverted rectangle covers nothing, and the identity transform gives what "
       "no transform gives: Wine's region without a transform.",
       Documented::kAsWithoutTransform,
       [](const RecordFields& f, Transform t) {
         return t == Transform::kIdentity &&
                std::any_of(f.rects.begin(), f.rects.end(), InvertedWithArea);
       },
       Example({{2, 2, 5, 5}, {9, 1, 6, 4}}, [](RecordFields&) {})},
  };
  return table;
}

Coverage WhatIsDocumented(Documented outcome, const RegionRecord& record) {
  if (outcome == Documented::kNoRegion) return std::nullopt;
  return FromGdi(record, Transform::kNone);
}

std::string Show(const Coverage& c) {
  if (!c) return "no region";
  std::ostringstream out;
  out << c->size() << " bands";
  for (std::size_t i = 0; i < c->size() && i < 6; ++i) {
    const tk::PixelRect& r = (*c)[i];
    out << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  }
  if (c->size() > 6) out << " ...";
  return out.str();
}

std::string Describe(const RegionRecord& record, Transform t) {
  const RecordFields f = parity::Decode(record);
  std::ostringstream out;
  out << record.what << ", transform " << Name(t) << ": dwSize " << f.headerSize << ", iType "
      << f.type << ", nCount " << f.count << ", nRgnSize " << f.rectBytes << ", byte count "
      << record.byteCount << "\n  rectangles:";
  for (std::size_t i = 0; i < f.rects.size() && i < 8; ++i) {
    const tk::PixelRect& r = f.rects[i];
    out << " [" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
  }
  return out.str();
}

// A record of a kind the table names is held to the documentation and not compared with
// gdi32; any other record must cover exactly the pixels gdi32's region covers.
::testing::AssertionResult Parity(const RegionRecord& record, Transform t) {
  const Coverage ours = FromOurs(record);
  const RecordFields fields = parity::Decode(record);
  const Difference* named = nullptr;
  for (const Difference& d : Differences()) {
    if (!d.applies(fields, t)) continue;
    if (ours == WhatIsDocumented(d.outcome, record)) return ::testing::AssertionSuccess();
    named = &d;
  }
  const Coverage gdi = FromGdi(record, t);
  if (named == nullptr && ours == gdi) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << Describe(record, t) << "\n  ours: " << Show(ours) << "\n  gdi32: " << Show(gdi);
  if (named == nullptr) return failure << "\n  a difference the table does not name";
  return failure << "\n  documented: " << Show(WhatIsDocumented(named->outcome, record))
                 << "\n  where " << named->name << ": " << named->documentation;
}

RegionRecord Stored(const std::string& what, const winapi::RGNDATAHEADER& header,
                    std::size_t bytes) {
  RegionRecord record;
  record.what = what;
  const auto* first = reinterpret_cast<const std::uint8_t*>(&header);
  record.bytes.assign(first, first + bytes);
  // The byte count shaping passes: dwSize + nRgnSize.
  record.byteCount = header.dwSize + header.nRgnSize;
  return record;
}

TEST(RegionParityTest, EveryStoredFrameAndCapBuildsTheRegionGdiBuilds) {
  mod_RGN_Data::LoadFrames();
  mod_RGN_pop::LoadCaps();
  std::vector<RegionRecord> records;
  for (int i = 0; i < 80; ++i) {
    records.push_back(
        Stored("frame " + std::to_string(i), mod_RGN_Proc::FrameRgn[i].rdh, sizeof(FrameRgnData)));
  }
  for (int i = 0; i < 4; ++i) {
    records.push_back(
        Stored("cap " + std::to_string(i), mod_RGN_pop::CapRgn[i].rdh, sizeof(CapRgnData)));
  }
  for (const RegionRecord& record : records) {
    const Coverage ours = FromOurs(record);
    ASSERT_TRUE(ours.has_value()) << record.what;
    EXPECT_FALSE(ours->empty()) << record.what;
    for (const Transform t : {Transform::kIdentity, Transform::kNone}) {
      EXPECT_EQ(ours, FromGdi(record, t)) << Describe(record, t);
    }
  }
}

TEST(RegionParityTest, GeneratedRecordsBuildWhatGdiBuildsOrWhatTheDocumentationSays) {
  const std::vector<RegionRecord> records = parity::GeneratedRecords(20240607u, 4000);
  int failures = 0;
  for (const RegionRecord& record : records) {
    for (const Transform t : {Transform::kIdentity, Transform::kNone}) {
      const ::testing::AssertionResult result = Parity(record, t);
      EXPECT_TRUE(result);
      // A broken decoder fails thousands of records; the first few say enough.
      if (!result && ++failures == 10) FAIL() << "stopped after 10 records that differ";
    }
  }
}

TEST(RegionParityTest, EachNamedDifferenceStillShowsOnItsExample) {
  for (const Difference& d : Differences()) {
    const RegionRecord record = parity::Encode(d.name, d.example);
    for (const Transform t : {Transform::kIdentity, Transform::kNone}) {
      if (!d.applies(d.example, t)) continue;
      const Coverage ours = FromOurs(record);
      EXPECT_EQ(ours, WhatIsDocumented(d.outcome, record))
          << Describe(record, t) << "\n  " << d.documentation;
      EXPECT_NE(ours, FromGdi(record, t))
          << Describe(record, t) << "\n  Wine now follows the documentation here: the table's "
          << "entry can go, and the record is compared like any other";
    }
  }
}

}  // namespace
