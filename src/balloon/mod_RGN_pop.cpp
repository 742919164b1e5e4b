/*
 * Holds the outlines of the four caps as region records and lays out the balloon from three
 * separate windows. The first ShowBalloon parks the forms far off screen and fills CapRgn, which
 * SetCapShape reads, so LoadCaps has to run before any shaping. After that the centre is sized to
 * its text, the caps get their picture, size and outline for the side, and the windows are placed
 * edge to edge from those sizes.
 */
#include "balloon/mod_RGN_pop.h"

#include <initializer_list>
#include <iterator>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "shape/shaping.h"
#include "walker/frmWalker.h"

using namespace winapi;

namespace mod_RGN_pop {

CapRgnData CapRgn[5] = {};
bool CapsReady = false;

namespace {

// Writes a record's header and its rectangles in slot order, and nothing else.
void Fill(CapRgnData& record, RECT bound, std::initializer_list<RECT> rects) {
  // A region data header is 32 bytes, type 1 means rectangles, and each RECT takes 16 bytes: cap
  // 0's 13 rectangles give an nRgnSize of 208.
  record.rdh.dwSize = 32;
  record.rdh.iType = 1;
  record.rdh.nCount = static_cast<DWORD>(rects.size());
  record.rdh.nRgnSize = static_cast<DWORD>(16 * rects.size());
  record.rdh.rcBound = bound;
  std::size_t slot = 0;
  for (const RECT& r : rects) record.Buffer[slot++] = r;
}

}  // namespace

void SetCapShape(std::int32_t index, tk::Form& form) {
  constexpr std::int32_t kUpper = static_cast<std::int32_t>(std::size(CapRgn)) - 1;
  // The record's address is taken only for an index from 0 to 4; for others ShapeWindow gets null.
  const bool inside = index >= 0 && index <= kUpper;
  shaping::ShapeWindow(index, kUpper, inside ? &CapRgn[index].rdh : nullptr, form);
}

void LoadCaps() {
  LoadCap0();
  LoadCap1();
  LoadCap2();
  LoadCap3();
}

void LoadCap0() {
  // Right and bottom are exclusive, and each row starts at the picture's outline: {3, 3, 121, 5}
  // keeps rows 3 and 4 from x 3, where their first K stands. Row 16 needs two rectangles because
  // the red pixels 5 to 7 lie right of the tail. A change to the picture's grid needs the same
  // change here.
  Fill(CapRgn[0], {0, 0, 121, 270},
       {{8, 0, 121, 1},
        {7, 1, 121, 2},
        {5, 2, 121, 3},
        {3, 3, 121, 5},
        {2, 5, 121, 6},
        {1, 6, 121, 11},
        {2, 11, 121, 14},
        {1, 14, 121, 16},
        {0, 16, 5, 17},
        {8, 16, 121, 17},
        {0, 17, 3, 18},
        {8, 17, 121, 18},
        {0, 18, 121, 270}});
}

void LoadCap1() {
  // Here the red lies on the right, so a row keeps its left part and the area from x 7 on, beyond
  // the 7-pixel picture: row 2 keeps 0 to 2 and 7 to 105.
  Fill(CapRgn[1], {0, 0, 106, 270},
       {{7, 0, 106, 1},   {0, 1, 1, 2},     {7, 1, 106, 2},   {0, 2, 3, 3},     {7, 2, 106, 3},
        {0, 3, 5, 5},     {7, 3, 106, 5},   {0, 5, 6, 6},     {7, 5, 106, 6},   {0, 6, 106, 11},
        {0, 11, 6, 12},   {7, 11, 106, 12}, {0, 12, 5, 14},   {7, 12, 106, 14}, {0, 14, 3, 15},
        {7, 14, 106, 15}, {0, 15, 1, 16},   {7, 15, 106, 16}, {7, 16, 106, 18}, {0, 18, 106, 270}});
}

void LoadCap2() {
  Fill(CapRgn[2], {0, 0, 106, 270},
       {{7, 0, 106, 1},
        {6, 1, 106, 2},
        {4, 2, 106, 3},
        {2, 3, 106, 5},
        {1, 5, 106, 6},
        {0, 6, 106, 11},
        {1, 11, 106, 12},
        {2, 12, 106, 14},
        {4, 14, 106, 15},
        {6, 15, 106, 16},
        {7, 16, 106, 18},
        {0, 18, 106, 270}});
}

void LoadCap3() {
  Fill(CapRgn[3], {0, 0, 121, 270},
       {{8, 0, 121, 1},
        {0, 1, 1, 2},
        {8, 1, 121, 2},
        {0, 2, 3, 3},
        {8, 2, 121, 3},
        {0, 3, 5, 5},
        {8, 3, 121, 5},
        {0, 5, 6, 6},
        {8, 5, 121, 6},
        {0, 6, 7, 11},
        {8, 6, 121, 11},
        {0, 11, 6, 14},
        {8, 11, 121, 14},
        {0, 14, 7, 16},
        {8, 14, 121, 16},
        {3, 16, 121, 17},
        {5, 17, 121, 18},
        {0, 18, 121, 270}});
}

void ShowBalloon(const std::string& text, float x, float y, std::int16_t side) {
  frmWalker->timerEnabled = false;

  if (!CapsReady) {
    // The first use of each form loads it, hidden; frmC's timer runs from this load.
    frmL->Move(-30000, -30000);
    frmC->Move(-30000, -30000);
    frmR->Move(-30000, -30000);
    LoadCaps();
    CapsReady = true;
  }

  frmC->Cls();
  y = y - frmL->Height();  // 300 on the first call, 270 after: the first balloon stands higher

  frmC->Width(frmC->TextWidth(text));
  frmC->Height(220);
  frmC->CurrentY(40);
  frmC->Print(text);

  // Picture and outline must have the same index, and the widths follow the pictures: 120 twips
  // for 8 pixels, 105 for 7. Any other side leaves both caps as they were.
  if (side == 0) {
    frmL->Picture(frmC->Picture1(0).Picture());
    frmL->Height(270);
    frmL->Width(120);
    SetCapShape(0, *frmL);
    frmR->Picture(frmC->Picture1(1).Picture());
    frmR->Height(270);
    frmR->Width(105);
    SetCapShape(1, *frmR);
  } else if (side == 1) {
    frmL->Picture(frmC->Picture1(2).Picture());
    frmL->Height(270);
    frmL->Width(105);
    SetCapShape(2, *frmL);
    frmR->Picture(frmC->Picture1(3).Picture());
    frmR->Height(270);
    frmR->Width(120);
    SetCapShape(3, *frmR);
  }

  // Needs the widths set above. It puts the right cap's left edge on the anchor: with x 5000, a
  // centre of 1200 and a left cap of 105, x becomes 3695, and 3695 + 105 + 1200 is 5000 again.
  if (side == 1) x = x - (frmC->Width() + frmL->Width());

  const float width = frmC->Width();
  const float height = frmC->Height();
  frmC->Line1.X1(0);
  frmC->Line1.Y1(0);
  frmC->Line1.X2(width);
  frmC->Line1.Y2(0);
  frmC->Line2.X1(0);
  frmC->Line2.Y1(height - 8);
  frmC->Line2.X2(width);
  frmC->Line2.Y2(height - 8);

  frmL->Move(x, y);
  frmC->Move(x + frmL->Width(), y + 10);
  frmR->Move(x + frmL->Width() + frmC->Width(), y);

  frmC->Timer1.Enabled(true);

  frmL->Show();
  frmC->Show();
  frmR->Show();
}

}  // namespace mod_RGN_pop
