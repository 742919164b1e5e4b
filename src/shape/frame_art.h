// The walker frames as pictures in the source: one string per pixel row, '#' for a pixel of
// the figure and '.' for an empty one. ToRecord turns a picture into its banded region
// record at compile time, so the catalogue is drawn, not typed in as rectangles.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "shape/rgn_records.h"

namespace frame_art {

using winapi::DWORD;
using winapi::LONG;
using winapi::RDH_RECTANGLES;
using winapi::RECT;
using winapi::RGNDATAHEADER;

// Figure A's window is 32 pixels square; every row of its pictures is 32 characters.
inline constexpr std::size_t kFigureAColumns = 32;
inline constexpr std::size_t kFigureARows = 32;
// Figure B's window is 25 pixels square. Its rows are 26 characters: the last column lies
// just outside the window, where the long stride of record 36 puts its toe (the window
// system clips it away).
inline constexpr std::size_t kFigureBColumns = 26;
inline constexpr std::size_t kFigureBRows = 25;

using FigureAArt = std::array<std::string_view, kFigureARows>;
using FigureBArt = std::array<std::string_view, kFigureBRows>;

inline constexpr std::size_t kRecordSlots = sizeof(FrameRgnData::Buffer) / sizeof(RECT);

namespace detail {

// The horizontal spans of one pixel row, left to right.
struct RowSpans {
  std::array<LONG, kRecordSlots> left{};
  std::array<LONG, kRecordSlots> right{};
  std::size_t count = 0;
  friend constexpr bool operator==(const RowSpans&, const RowSpans&) = default;
};

// A bad picture is a compile error: the throw stops the constant evaluation.
constexpr RowSpans SpansOf(std::string_view row, std::size_t columns) {
  if (row.size() != columns) throw "frame art: a row has the wrong number of columns";
  RowSpans spans;
  for (std::size_t x = 0; x < row.size(); ++x) {
    if (row[x] != '#' && row[x] != '.') throw "frame art: use only '#' and '.'";
    if (row[x] != '#') continue;
    const bool continues = x > 0 && row[x - 1] == '#';
    if (!continues) {
      if (spans.count == kRecordSlots) throw "frame art: too many spans in one row";
      spans.left[spans.count++] = static_cast<LONG>(x);
    }
    spans.right[spans.count - 1] = static_cast<LONG>(x + 1);
  }
  return spans;
}

// Appends one band (rows top to bottom, exclusive) and widens the bounding box.
constexpr void AddBand(FrameRgnData& record, const RowSpans& spans, LONG top, LONG bottom) {
  RGNDATAHEADER& rdh = record.rdh;
  for (std::size_t i = 0; i < spans.count; ++i) {
    if (rdh.nCount == kRecordSlots) throw "frame art: more rectangles than a record holds";
    const RECT rect{spans.left[i], top, spans.right[i], bottom};
    RECT& bound = rdh.rcBound;
    if (rdh.nCount == 0) bound = rect;
    bound = {std::min(bound.left, rect.left), std::min(bound.top, rect.top),
             std::max(bound.right, rect.right), std::max(bound.bottom, rect.bottom)};
    record.Buffer[rdh.nCount++] = rect;
  }
}

}  // namespace detail

// The banded record of a picture: rows with equal spans that touch become one band, so the
// record is the one banded form of those pixels. Unused slots stay zero.
template <std::size_t Rows>
constexpr FrameRgnData ToRecord(const std::array<std::string_view, Rows>& art,
                                std::size_t columns) {
  FrameRgnData record{};
  record.rdh.dwSize = sizeof(RGNDATAHEADER);
  record.rdh.iType = RDH_RECTANGLES;
  detail::RowSpans band;
  LONG bandTop = 0;
  for (std::size_t y = 0; y <= Rows; ++y) {
    const detail::RowSpans row = y < Rows ? detail::SpansOf(art[y], columns) : detail::RowSpans{};
    if (row == band && row.count > 0) continue;
    const LONG here = static_cast<LONG>(y);
    if (band.count > 0) detail::AddBand(record, band, bandTop, here);
    band = row;
    bandTop = here;
  }
  record.rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT)) * record.rdh.nCount;
  return record;
}

constexpr FrameRgnData FigureA(const FigureAArt& art) { return ToRecord(art, kFigureAColumns); }
constexpr FrameRgnData FigureB(const FigureBArt& art) { return ToRecord(art, kFigureBColumns); }

// The header a frame must have: its rectangle count and its bounding box from the left
// and right edge; every frame spans rows 2 to the figure's last row.
constexpr bool HeaderIs(const FrameRgnData& record, DWORD nCount, LONG left, LONG right,
                        LONG bottom) {
  const RECT& bound = record.rdh.rcBound;
  return record.rdh.nCount == nCount && record.rdh.nRgnSize == sizeof(RECT) * nCount &&
         bound.left == left && bound.top == 2 && bound.right == right && bound.bottom == bottom;
}

}  // namespace frame_art
