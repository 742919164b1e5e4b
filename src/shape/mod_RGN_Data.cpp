// Stand-in until the frame catalogue lands: every frame is the figure's window box.
#include "shape/mod_RGN_Data.h"

#include "shape/mod_RGN_Proc.h"

namespace mod_RGN_Data {
namespace {
void Box(int index) {
  const bool a = (index / 20) % 2 == 0;
  FrameRgnData& r = mod_RGN_Proc::FrameRgn[index];
  r.rdh = {32, 1, 1, 16, {2, 2, a ? 30 : 23, a ? 32 : 25}};
  r.Buffer[0] = r.rdh.rcBound;
}
}  // namespace

void LoadFrames() {
  for (int i = 0; i < 80; ++i) Box(i);
}
void SizeFigureA(tk::Form& form) {
  form.Height(480);
  form.Width(480);
}
void SizeFigureB(tk::Form& form) {
  form.Height(375);
  form.Width(375);
}
}  // namespace mod_RGN_Data
