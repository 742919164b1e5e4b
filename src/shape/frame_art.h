// The walker frames as pictures in the source: one string per pixel row, '#' for a pixel of
// the figure and '.' for an empty one. ToRecord turns a picture into its banded region
// record at compile time, so the catalogue is drawn, not typed in as rectangles. Only the
// right-facing frames are drawn; the left-facing ones are their mirror images, made at
// compile time too (figure B's with a few pixels drawn apart, listed below).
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

// A picture as pixels that can be changed: rows of '#' and '.'.
template <std::size_t Rows, std::size_t Columns>
using Grid = std::array<std::array<char, Columns>, Rows>;
using FigureAGrid = Grid<kFigureARows, kFigureAColumns>;
using FigureBGrid = Grid<kFigureBRows, kFigureBColumns>;

template <std::size_t Columns, std::size_t Rows>
constexpr Grid<Rows, Columns> GridOf(const std::array<std::string_view, Rows>& art) {
  Grid<Rows, Columns> grid{};
  for (std::size_t y = 0; y < Rows; ++y) {
    if (art[y].size() != Columns) throw "frame art: a row has the wrong number of columns";
    for (std::size_t x = 0; x < Columns; ++x) grid[y][x] = art[y][x];
  }
  return grid;
}

// The picture seen from the other side: each row read from its far end. A record of the
// mirror image has each rectangle (left, right) at (columns - right, columns - left).
template <std::size_t Rows, std::size_t Columns>
constexpr Grid<Rows, Columns> Mirrored(Grid<Rows, Columns> grid) {
  for (auto& row : grid) std::reverse(row.begin(), row.end());
  return grid;
}

// The banded record of a picture: rows with equal spans that touch become one band, so the
// record is the one banded form of those pixels. Unused slots stay zero.
template <std::size_t Rows, std::size_t Columns>
constexpr FrameRgnData ToRecord(const Grid<Rows, Columns>& grid) {
  constexpr std::size_t columns = Columns;
  std::array<std::string_view, Rows> art{};
  for (std::size_t y = 0; y < Rows; ++y) art[y] = std::string_view(grid[y].data(), Columns);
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

constexpr FigureAGrid GridOf(const FigureAArt& art) { return GridOf<kFigureAColumns>(art); }
constexpr FigureBGrid GridOf(const FigureBArt& art) { return GridOf<kFigureBColumns>(art); }

constexpr FrameRgnData FigureA(const FigureAArt& art) { return ToRecord(GridOf(art)); }
constexpr FrameRgnData FigureB(const FigureBArt& art) { return ToRecord(GridOf(art)); }

// Figure A faces left as the exact mirror image of its right-facing frame.
constexpr FrameRgnData FigureALeft(const FigureAArt& right) {
  return ToRecord(Mirrored(GridOf(right)));
}

// Figure B's left-facing frames are the mirror images of its right-facing ones but for these
// pixels, drawn apart: the front leg one pixel fuller in column 6 for FrameNo 0 and 14 to 19,
// and in record 76 no pixel in column 0 of row 24 (the mirror of the toe that record 36 puts
// outside the window).
struct PixelChange {
  int record;
  std::size_t x, y;
  char pixel;
};
inline constexpr std::array<PixelChange, 8> kFigureBLeftChanges = {{
    {60, 6, 23, '#'},
    {74, 6, 19, '#'},
    {75, 6, 20, '#'},
    {76, 6, 23, '#'},
    {76, 0, 24, '.'},
    {77, 6, 19, '#'},
    {78, 6, 20, '#'},
    {79, 6, 21, '#'},
}};

// Record `record` (60 to 79) from its right-facing frame, record - 40.
constexpr FrameRgnData FigureBLeft(int record, const FigureBArt& right) {
  FigureBGrid grid = Mirrored(GridOf(right));
  for (const PixelChange& c : kFigureBLeftChanges) {
    if (c.record != record) continue;
    if (grid[c.y][c.x] == c.pixel) throw "frame art: a change that changes nothing";
    grid[c.y][c.x] = c.pixel;
  }
  return ToRecord(grid);
}

// The header a frame must have: its rectangle count and its bounding box from the left
// and right edge; every frame spans rows 2 to the figure's last row.
constexpr bool HeaderIs(const FrameRgnData& record, DWORD nCount, LONG left, LONG right,
                        LONG bottom) {
  const RECT& bound = record.rdh.rcBound;
  return record.rdh.nCount == nCount && record.rdh.nRgnSize == sizeof(RECT) * nCount &&
         bound.left == left && bound.top == 2 && bound.right == right && bound.bottom == bottom;
}

}  // namespace frame_art
