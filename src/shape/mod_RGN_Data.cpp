// The walker frame catalogue: the eighty frames of the two figures, the right-facing ones
// drawn as pictures in frame_art_*_right.h, the left-facing ones their mirror images, all
// turned into region records at compile time; and the two window sizes.
#include "shape/mod_RGN_Data.h"

#include <algorithm>
#include <array>

#include "shape/frame_art.h"
#include "shape/frame_art_a_right.h"
#include "shape/frame_art_b_right.h"
#include "shape/mod_RGN_Proc.h"

using namespace winapi;

namespace mod_RGN_Data {
namespace {

using frame_art::FigureA;
using frame_art::FigureALeft;
using frame_art::FigureB;
using frame_art::FigureBLeft;
using frame_art::HeaderIs;

// Every frame stands on the last row of its figure's window.
constexpr LONG kBottomA = 32;
// The bottom edge is exclusive, so 25 means the lowest pixels lie in row 24, the last of figure
// B's 25 rows.
constexpr LONG kBottomB = 25;

// Each record with the header it must have: rectangle count, then the left and right of its
// bounding box. A redrawn frame that misses them does not compile.

// Figure A walking right.
constexpr FrameRgnData k00 = FigureA(frame_art::kRecord00);
// Read as 30 rectangles with pixels from column 11 up to column 29, since the right edge 30 is
// exclusive. HeaderIs also wants the top at row 2 and nRgnSize equal to 30 times the size of a
// RECT. It compares these totals alone, so a redrawing that keeps the count and the bounding box
// still compiles, whatever moved inside it.
static_assert(HeaderIs(k00, 30, 11, 30, kBottomA));
constexpr FrameRgnData k01 = FigureA(frame_art::kRecord01);
static_assert(HeaderIs(k01, 29, 12, 30, kBottomA));
constexpr FrameRgnData k02 = FigureA(frame_art::kRecord02);
static_assert(HeaderIs(k02, 27, 11, 29, kBottomA));
constexpr FrameRgnData k03 = FigureA(frame_art::kRecord03);
static_assert(HeaderIs(k03, 31, 11, 29, kBottomA));
constexpr FrameRgnData k04 = FigureA(frame_art::kRecord04);
static_assert(HeaderIs(k04, 29, 11, 27, kBottomA));
constexpr FrameRgnData k05 = FigureA(frame_art::kRecord05);
static_assert(HeaderIs(k05, 27, 11, 26, kBottomA));
constexpr FrameRgnData k06 = FigureA(frame_art::kRecord06);
static_assert(HeaderIs(k06, 25, 11, 25, kBottomA));
constexpr FrameRgnData k07 = FigureA(frame_art::kRecord07);
static_assert(HeaderIs(k07, 24, 10, 25, kBottomA));
constexpr FrameRgnData k08 = FigureA(frame_art::kRecord08);
// The same header as k07: 24 rectangles between 10 and 25. Swapping the pictures of records 07 and
// 08 would pass both assertions, so the order of such twins has to be checked by eye.
static_assert(HeaderIs(k08, 24, 10, 25, kBottomA));
constexpr FrameRgnData k09 = FigureA(frame_art::kRecord09);
static_assert(HeaderIs(k09, 20, 11, 24, kBottomA));
constexpr FrameRgnData k10 = FigureA(frame_art::kRecord10);
static_assert(HeaderIs(k10, 19, 12, 23, kBottomA));
constexpr FrameRgnData k11 = FigureA(frame_art::kRecord11);
// The narrowest frame of figure A, 22 - 12 = 10 columns, still takes 23 rectangles: the count
// follows how often the outline changes from row to row and how many gaps a row has, not the
// width.
static_assert(HeaderIs(k11, 23, 12, 22, kBottomA));
constexpr FrameRgnData k12 = FigureA(frame_art::kRecord12);
static_assert(HeaderIs(k12, 31, 12, 23, kBottomA));
constexpr FrameRgnData k13 = FigureA(frame_art::kRecord13);
static_assert(HeaderIs(k13, 27, 12, 26, kBottomA));
constexpr FrameRgnData k14 = FigureA(frame_art::kRecord14);
static_assert(HeaderIs(k14, 30, 12, 28, kBottomA));
constexpr FrameRgnData k15 = FigureA(frame_art::kRecord15);
static_assert(HeaderIs(k15, 31, 12, 30, kBottomA));
constexpr FrameRgnData k16 = FigureA(frame_art::kRecord16);
// The right edge 31 is the furthest that figure A reaches, which leaves column 31 of its 32
// columns empty. The mirror image k56 therefore starts at column 1.
static_assert(HeaderIs(k16, 31, 12, 31, kBottomA));
constexpr FrameRgnData k17 = FigureA(frame_art::kRecord17);
static_assert(HeaderIs(k17, 30, 11, 29, kBottomA));
constexpr FrameRgnData k18 = FigureA(frame_art::kRecord18);
// With k19 and their mirror images this is the largest count in the catalogue. A record needs room
// for at least these 32 rectangles, because AddBand stops the compilation when a picture asks for
// more than kRecordSlots.
static_assert(HeaderIs(k18, 32, 11, 29, kBottomA));
constexpr FrameRgnData k19 = FigureA(frame_art::kRecord19);
static_assert(HeaderIs(k19, 32, 11, 30, kBottomA));

// Figure B walking right.
constexpr FrameRgnData k20 = FigureB(frame_art::kRecord20);
// Figure B's edges are columns of its 26-column picture, not of the 25-pixel window. That makes no
// difference to the numbers here, but it does to the mirror images, which are turned about 26
// columns.
static_assert(HeaderIs(k20, 22, 9, 24, kBottomB));
constexpr FrameRgnData k21 = FigureB(frame_art::kRecord21);
static_assert(HeaderIs(k21, 19, 10, 24, kBottomB));
constexpr FrameRgnData k22 = FigureB(frame_art::kRecord22);
static_assert(HeaderIs(k22, 19, 10, 24, kBottomB));
constexpr FrameRgnData k23 = FigureB(frame_art::kRecord23);
static_assert(HeaderIs(k23, 20, 10, 23, kBottomB));
constexpr FrameRgnData k24 = FigureB(frame_art::kRecord24);
static_assert(HeaderIs(k24, 19, 9, 22, kBottomB));
constexpr FrameRgnData k25 = FigureB(frame_art::kRecord25);
static_assert(HeaderIs(k25, 19, 9, 21, kBottomB));
constexpr FrameRgnData k26 = FigureB(frame_art::kRecord26);
static_assert(HeaderIs(k26, 19, 9, 20, kBottomB));
constexpr FrameRgnData k27 = FigureB(frame_art::kRecord27);
static_assert(HeaderIs(k27, 16, 9, 18, kBottomB));
constexpr FrameRgnData k28 = FigureB(frame_art::kRecord28);
static_assert(HeaderIs(k28, 17, 10, 16, kBottomB));
constexpr FrameRgnData k29 = FigureB(frame_art::kRecord29);
// The smallest count in the catalogue, shared with the mirror image k69: Fill copies just 14
// rectangles for it.
static_assert(HeaderIs(k29, 14, 10, 16, kBottomB));
constexpr FrameRgnData k30 = FigureB(frame_art::kRecord30);
static_assert(HeaderIs(k30, 15, 10, 17, kBottomB));
constexpr FrameRgnData k31 = FigureB(frame_art::kRecord31);
static_assert(HeaderIs(k31, 15, 10, 17, kBottomB));
constexpr FrameRgnData k32 = FigureB(frame_art::kRecord32);
static_assert(HeaderIs(k32, 18, 10, 19, kBottomB));
constexpr FrameRgnData k33 = FigureB(frame_art::kRecord33);
static_assert(HeaderIs(k33, 21, 10, 20, kBottomB));
constexpr FrameRgnData k34 = FigureB(frame_art::kRecord34);
static_assert(HeaderIs(k34, 22, 10, 23, kBottomB));
constexpr FrameRgnData k35 = FigureB(frame_art::kRecord35);
static_assert(HeaderIs(k35, 22, 10, 24, kBottomB));
constexpr FrameRgnData k36 = FigureB(frame_art::kRecord36);
// The exclusive right edge 26 means a pixel in column 25, one past the window. The record keeps
// that pixel in both its rectangles and its bounding box; nothing here trims it, so this is the
// one right-facing frame of figure B whose box is wider than the window allows.
static_assert(HeaderIs(k36, 22, 10, 26, kBottomB));
constexpr FrameRgnData k37 = FigureB(frame_art::kRecord37);
static_assert(HeaderIs(k37, 22, 9, 21, kBottomB));
constexpr FrameRgnData k38 = FigureB(frame_art::kRecord38);
static_assert(HeaderIs(k38, 20, 9, 20, kBottomB));
constexpr FrameRgnData k39 = FigureB(frame_art::kRecord39);
static_assert(HeaderIs(k39, 20, 9, 20, kBottomB));

// Figure A walking left: the mirror images of its right-facing frames.
constexpr FrameRgnData k40 = FigureALeft(frame_art::kRecord00);
// Mirroring swaps the edges and takes each from 32: k00 spans 11 to 30, so the left is 32 - 30 = 2
// and the right 32 - 11 = 21. The count stays 30, because a reversed row has as many spans and
// rows that were equal stay equal, so the bands do not change. A redrawn right-facing frame with
// new totals needs both assertions updated.
static_assert(HeaderIs(k40, 30, 2, 21, kBottomA));
constexpr FrameRgnData k41 = FigureALeft(frame_art::kRecord01);
static_assert(HeaderIs(k41, 29, 2, 20, kBottomA));
constexpr FrameRgnData k42 = FigureALeft(frame_art::kRecord02);
static_assert(HeaderIs(k42, 27, 3, 21, kBottomA));
constexpr FrameRgnData k43 = FigureALeft(frame_art::kRecord03);
static_assert(HeaderIs(k43, 31, 3, 21, kBottomA));
constexpr FrameRgnData k44 = FigureALeft(frame_art::kRecord04);
static_assert(HeaderIs(k44, 29, 5, 21, kBottomA));
constexpr FrameRgnData k45 = FigureALeft(frame_art::kRecord05);
static_assert(HeaderIs(k45, 27, 6, 21, kBottomA));
constexpr FrameRgnData k46 = FigureALeft(frame_art::kRecord06);
static_assert(HeaderIs(k46, 25, 7, 21, kBottomA));
constexpr FrameRgnData k47 = FigureALeft(frame_art::kRecord07);
static_assert(HeaderIs(k47, 24, 7, 22, kBottomA));
constexpr FrameRgnData k48 = FigureALeft(frame_art::kRecord08);
static_assert(HeaderIs(k48, 24, 7, 22, kBottomA));
constexpr FrameRgnData k49 = FigureALeft(frame_art::kRecord09);
static_assert(HeaderIs(k49, 20, 8, 21, kBottomA));
constexpr FrameRgnData k50 = FigureALeft(frame_art::kRecord10);
static_assert(HeaderIs(k50, 19, 9, 20, kBottomA));
constexpr FrameRgnData k51 = FigureALeft(frame_art::kRecord11);
static_assert(HeaderIs(k51, 23, 10, 20, kBottomA));
constexpr FrameRgnData k52 = FigureALeft(frame_art::kRecord12);
static_assert(HeaderIs(k52, 31, 9, 20, kBottomA));
constexpr FrameRgnData k53 = FigureALeft(frame_art::kRecord13);
static_assert(HeaderIs(k53, 27, 6, 20, kBottomA));
constexpr FrameRgnData k54 = FigureALeft(frame_art::kRecord14);
static_assert(HeaderIs(k54, 30, 4, 20, kBottomA));
constexpr FrameRgnData k55 = FigureALeft(frame_art::kRecord15);
static_assert(HeaderIs(k55, 31, 2, 20, kBottomA));
constexpr FrameRgnData k56 = FigureALeft(frame_art::kRecord16);
// From k16's 12 to 31 come 32 - 31 = 1 and 32 - 12 = 20, the furthest left that figure A reaches.
static_assert(HeaderIs(k56, 31, 1, 20, kBottomA));
constexpr FrameRgnData k57 = FigureALeft(frame_art::kRecord17);
static_assert(HeaderIs(k57, 30, 3, 21, kBottomA));
constexpr FrameRgnData k58 = FigureALeft(frame_art::kRecord18);
static_assert(HeaderIs(k58, 32, 3, 21, kBottomA));
constexpr FrameRgnData k59 = FigureALeft(frame_art::kRecord19);
static_assert(HeaderIs(k59, 32, 2, 21, kBottomA));

// Figure B walking left: the mirror images, with the few pixels drawn apart.
constexpr FrameRgnData k60 = FigureBLeft(60, frame_art::kRecord20);
// The mirror is taken over 26 columns: k20 spans 9 to 24, giving 26 - 24 = 2 and 26 - 9 = 17. The
// pixel added in column 6 of row 23 falls inside that box and leaves the count at 22.
static_assert(HeaderIs(k60, 22, 2, 17, kBottomB));
constexpr FrameRgnData k61 = FigureBLeft(61, frame_art::kRecord21);
// The first argument selects the pixel changes and the second the picture; FigureBLeft does not
// check that they belong together. Record 61 has no changes listed, so this is a plain mirror
// image. Records 61 and 62 have equal headers, so exchanging their pictures would go unnoticed
// here.
static_assert(HeaderIs(k61, 19, 2, 16, kBottomB));
constexpr FrameRgnData k62 = FigureBLeft(62, frame_art::kRecord22);
static_assert(HeaderIs(k62, 19, 2, 16, kBottomB));
constexpr FrameRgnData k63 = FigureBLeft(63, frame_art::kRecord23);
static_assert(HeaderIs(k63, 20, 3, 16, kBottomB));
constexpr FrameRgnData k64 = FigureBLeft(64, frame_art::kRecord24);
static_assert(HeaderIs(k64, 19, 4, 17, kBottomB));
constexpr FrameRgnData k65 = FigureBLeft(65, frame_art::kRecord25);
static_assert(HeaderIs(k65, 19, 5, 17, kBottomB));
constexpr FrameRgnData k66 = FigureBLeft(66, frame_art::kRecord26);
static_assert(HeaderIs(k66, 19, 6, 17, kBottomB));
constexpr FrameRgnData k67 = FigureBLeft(67, frame_art::kRecord27);
static_assert(HeaderIs(k67, 16, 8, 17, kBottomB));
constexpr FrameRgnData k68 = FigureBLeft(68, frame_art::kRecord28);
// The box 10 to 16 is centred in 26 columns (26 - 16 = 10, 26 - 10 = 16), so this header equals
// that of k28 and cannot show whether the picture was mirrored at all. The same holds for k69 and
// k29.
static_assert(HeaderIs(k68, 17, 10, 16, kBottomB));
constexpr FrameRgnData k69 = FigureBLeft(69, frame_art::kRecord29);
static_assert(HeaderIs(k69, 14, 10, 16, kBottomB));
constexpr FrameRgnData k70 = FigureBLeft(70, frame_art::kRecord30);
static_assert(HeaderIs(k70, 15, 9, 16, kBottomB));
constexpr FrameRgnData k71 = FigureBLeft(71, frame_art::kRecord31);
static_assert(HeaderIs(k71, 15, 9, 16, kBottomB));
constexpr FrameRgnData k72 = FigureBLeft(72, frame_art::kRecord32);
static_assert(HeaderIs(k72, 18, 7, 16, kBottomB));
constexpr FrameRgnData k73 = FigureBLeft(73, frame_art::kRecord33);
static_assert(HeaderIs(k73, 21, 6, 16, kBottomB));
constexpr FrameRgnData k74 = FigureBLeft(74, frame_art::kRecord34);
static_assert(HeaderIs(k74, 22, 3, 16, kBottomB));
constexpr FrameRgnData k75 = FigureBLeft(75, frame_art::kRecord35);
// Two rectangles fewer than the 22 of k35, from one added pixel in column 6 of row 20. Closing a
// gap could save only one, so the row must now match a neighbouring row and share its band. This
// is the one left-facing frame whose count differs from its source, so do not copy the number
// across.
static_assert(HeaderIs(k75, 20, 2, 16, kBottomB));
constexpr FrameRgnData k76 = FigureBLeft(76, frame_art::kRecord36);
// The plain mirror of k36 would start at 26 - 26 = 0. Clearing column 0 of row 24 moves the left
// edge to 1, which also shows that no other row had a pixel in column 0. The count still comes to
// 22 after both changes.
static_assert(HeaderIs(k76, 22, 1, 16, kBottomB));
constexpr FrameRgnData k77 = FigureBLeft(77, frame_art::kRecord37);
static_assert(HeaderIs(k77, 22, 5, 17, kBottomB));
constexpr FrameRgnData k78 = FigureBLeft(78, frame_art::kRecord38);
static_assert(HeaderIs(k78, 20, 6, 17, kBottomB));
constexpr FrameRgnData k79 = FigureBLeft(79, frame_art::kRecord39);
// As in k78, the added pixel lies in column 6, which is already the left edge (26 - 20 = 6), so
// the box is that of the plain mirror image.
static_assert(HeaderIs(k79, 20, 6, 17, kBottomB));

// A filler writes the header and the rectangles in use; the record's other slots keep
// whatever they hold (zero, as the store starts).
void Fill(int index, const FrameRgnData& frame) {
  // The index is not checked against the store's size; the callers below pass the constants 0 to
  // 79. The reference makes the two copies below write straight into the store.
  FrameRgnData& record = mod_RGN_Proc::FrameRgn[index];
  record.rdh = frame.rdh;
  // The count cannot exceed the record's slots, since AddBand enforces that at compile time.
  // Readers must go by nCount: if a slot had held a longer frame before, its surplus rectangles
  // would still be there behind the new ones.
  std::copy_n(frame.Buffer, frame.rdh.nCount, record.Buffer);
}

}  // namespace

// A filler takes no arguments, so that all of them fit one table of plain function pointers; the
// pairing of slot and frame is fixed here. Calling one again writes the same data again.
void LoadFrame00() { Fill(0, k00); }
void LoadFrame01() { Fill(1, k01); }
void LoadFrame02() { Fill(2, k02); }
void LoadFrame03() { Fill(3, k03); }
void LoadFrame04() { Fill(4, k04); }
void LoadFrame05() { Fill(5, k05); }
void LoadFrame06() { Fill(6, k06); }
void LoadFrame07() { Fill(7, k07); }
void LoadFrame08() { Fill(8, k08); }
void LoadFrame09() { Fill(9, k09); }
void LoadFrame10() { Fill(10, k10); }
void LoadFrame11() { Fill(11, k11); }
void LoadFrame12() { Fill(12, k12); }
void LoadFrame13() { Fill(13, k13); }
void LoadFrame14() { Fill(14, k14); }
void LoadFrame15() { Fill(15, k15); }
void LoadFrame16() { Fill(16, k16); }
void LoadFrame17() { Fill(17, k17); }
void LoadFrame18() { Fill(18, k18); }
void LoadFrame19() { Fill(19, k19); }
// Slots 20 to 39 hold figure B facing right, so a figure B slot is figure A's slot plus 20.
void LoadFrame20() { Fill(20, k20); }
void LoadFrame21() { Fill(21, k21); }
void LoadFrame22() { Fill(22, k22); }
void LoadFrame23() { Fill(23, k23); }
void LoadFrame24() { Fill(24, k24); }
void LoadFrame25() { Fill(25, k25); }
void LoadFrame26() { Fill(26, k26); }
void LoadFrame27() { Fill(27, k27); }
void LoadFrame28() { Fill(28, k28); }
void LoadFrame29() { Fill(29, k29); }
void LoadFrame30() { Fill(30, k30); }
void LoadFrame31() { Fill(31, k31); }
void LoadFrame32() { Fill(32, k32); }
void LoadFrame33() { Fill(33, k33); }
void LoadFrame34() { Fill(34, k34); }
void LoadFrame35() { Fill(35, k35); }
void LoadFrame36() { Fill(36, k36); }
void LoadFrame37() { Fill(37, k37); }
void LoadFrame38() { Fill(38, k38); }
void LoadFrame39() { Fill(39, k39); }
// From here on the slots hold the left-facing frames, each 40 above its right-facing source: slot
// 47 is the mirror of slot 7.
void LoadFrame40() { Fill(40, k40); }
void LoadFrame41() { Fill(41, k41); }
void LoadFrame42() { Fill(42, k42); }
void LoadFrame43() { Fill(43, k43); }
void LoadFrame44() { Fill(44, k44); }
void LoadFrame45() { Fill(45, k45); }
void LoadFrame46() { Fill(46, k46); }
void LoadFrame47() { Fill(47, k47); }
void LoadFrame48() { Fill(48, k48); }
void LoadFrame49() { Fill(49, k49); }
void LoadFrame50() { Fill(50, k50); }
void LoadFrame51() { Fill(51, k51); }
void LoadFrame52() { Fill(52, k52); }
void LoadFrame53() { Fill(53, k53); }
void LoadFrame54() { Fill(54, k54); }
void LoadFrame55() { Fill(55, k55); }
void LoadFrame56() { Fill(56, k56); }
void LoadFrame57() { Fill(57, k57); }
void LoadFrame58() { Fill(58, k58); }
void LoadFrame59() { Fill(59, k59); }
// Both offsets add up here: figure B facing left starts at 20 + 40 = 60, and slot 76 comes from
// the picture of record 36.
void LoadFrame60() { Fill(60, k60); }
void LoadFrame61() { Fill(61, k61); }
void LoadFrame62() { Fill(62, k62); }
void LoadFrame63() { Fill(63, k63); }
void LoadFrame64() { Fill(64, k64); }
void LoadFrame65() { Fill(65, k65); }
void LoadFrame66() { Fill(66, k66); }
void LoadFrame67() { Fill(67, k67); }
void LoadFrame68() { Fill(68, k68); }
void LoadFrame69() { Fill(69, k69); }
void LoadFrame70() { Fill(70, k70); }
void LoadFrame71() { Fill(71, k71); }
void LoadFrame72() { Fill(72, k72); }
void LoadFrame73() { Fill(73, k73); }
void LoadFrame74() { Fill(74, k74); }
void LoadFrame75() { Fill(75, k75); }
void LoadFrame76() { Fill(76, k76); }
void LoadFrame77() { Fill(77, k77); }
void LoadFrame78() { Fill(78, k78); }
void LoadFrame79() { Fill(79, k79); }

// Fills the whole store, and has to run before frames are read from it. The fillers write separate
// slots and do not depend on each other, so the order of the table does not affect the result.
void LoadFrames() {
  // The fillers in record order.
  static constexpr std::array<void (*)(), 80> kFillers = {
      LoadFrame00, LoadFrame01, LoadFrame02, LoadFrame03, LoadFrame04, LoadFrame05, LoadFrame06,
      LoadFrame07, LoadFrame08, LoadFrame09, LoadFrame10, LoadFrame11, LoadFrame12, LoadFrame13,
      LoadFrame14, LoadFrame15, LoadFrame16, LoadFrame17, LoadFrame18, LoadFrame19, LoadFrame20,
      LoadFrame21, LoadFrame22, LoadFrame23, LoadFrame24, LoadFrame25, LoadFrame26, LoadFrame27,
      LoadFrame28, LoadFrame29, LoadFrame30, LoadFrame31, LoadFrame32, LoadFrame33, LoadFrame34,
      LoadFrame35, LoadFrame36, LoadFrame37, LoadFrame38, LoadFrame39, LoadFrame40, LoadFrame41,
      LoadFrame42, LoadFrame43, LoadFrame44, LoadFrame45, LoadFrame46, LoadFrame47, LoadFrame48,
      LoadFrame49, LoadFrame50, LoadFrame51, LoadFrame52, LoadFrame53, LoadFrame54, LoadFrame55,
      LoadFrame56, LoadFrame57, LoadFrame58, LoadFrame59, LoadFrame60, LoadFrame61, LoadFrame62,
      LoadFrame63, LoadFrame64, LoadFrame65, LoadFrame66, LoadFrame67, LoadFrame68, LoadFrame69,
      LoadFrame70, LoadFrame71, LoadFrame72, LoadFrame73, LoadFrame74, LoadFrame75, LoadFrame76,
      LoadFrame77, LoadFrame78, LoadFrame79,
  };
  // The table's size is fixed at 80, so an entry left out would still compile: the last element
  // would be a null pointer and this loop would call it. An entry too many is a compile error.
  for (void (*fill)() : kFillers) fill();
}

// Figure A's window is 32 pixels square, and 480 is 32 times 15: the form is measured in units of
// which 15 make a pixel here.
void SizeFigureA(tk::Form& form) {
  form.Height(480);
  form.Width(480);
}

// The same 15 units to a pixel: 25 times 15 is 375. The width follows the 25-pixel window and not
// the 26-column picture, which is why the toe of record 36 in column 25 falls outside. Changing
// the size of a picture means changing these numbers by hand, as they are not computed from the
// column and row constants.
void SizeFigureB(tk::Form& form) {
  form.Height(375);
  form.Width(375);
}

}  // namespace mod_RGN_Data
