#include "walker/frmWalker.h"

#include <cmath>

#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"
#include "walker/frm_Version.h"
#include "walker/mod_Sub.h"

namespace {

tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "frmWalker";
  d.BorderStyle = 0;
  d.ControlBox = false;
  d.ShowInTaskbar = false;
  d.Left = 2130;
  d.Top = 6270;
  d.Width = 3855;
  d.Height = 405;
  return d;
}

// ⌊r × scale + offset⌋, evaluated in double so that the largest r stays in range.
std::int32_t Draw(double scale, double offset) {
  return static_cast<std::int32_t>(std::floor(double{tk::Rnd()} * scale + offset));
}

}  // namespace

FrmWalker::FrmWalker()
    : tk::Form(TheDesign()),
      Timer1(*this, 50, true, nullptr),
      mpop("mpop", false),
      mver(mpop, "バージョン情報", [this] { mver_Click(); }),
      sep(mpop, "-"),
      mend(mpop, "終了", [this] { mend_Click(); }) {}

void FrmWalker::Form_Load() {
  using namespace mod_Sub;
  timerEnabled = false;
  mod_RGN_Data::LoadFrames();
  FrameNo = 0;
  tk::Randomize();

  Speed = Draw(8, 4);
  if (Draw(2, 0) == 1) Speed = -Speed;

  if (Draw(2, 0) == 1) {
    FigureBase = 20;
    mod_RGN_Data::SizeFigureB(*this);
  } else {
    FigureBase = 0;
    mod_RGN_Data::SizeFigureA(*this);
  }

  const float screenWidth = tk::Screen.Width();
  Left(static_cast<float>(std::floor(double{tk::Rnd()} * double{screenWidth})));
  Top(static_cast<float>(static_cast<double>(GetGroundY()) - double{Height()}));

  TimerInterval = Draw(20, 15);

  mod_RGN_Proc::SetWindowShape(Speed < 0 ? FigureBase + 40 : FigureBase, *this);

  const std::int32_t red = Draw(128, 127);
  const std::int32_t green = Draw(128, 127);
  const std::int32_t blue = Draw(128, 127);
  BackColor(tk::RGB(red, green, blue));

  mod_RGN_pop::LoadCaps();
  timerEnabled = true;
}

void FrmWalker::Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  (void)Shift, (void)X, (void)Y;  // only the button matters
  if (Button == 2) PopupMenu(mpop);
}

// Closing the walker from outside (Alt+F4, a task manager) ends the program as the quit
// command does: unloading it would leave a program running with nothing on screen.
void FrmWalker::Form_QueryUnload(bool& Cancel) {
  (void)Cancel;
  tk::End(0);
}

void FrmWalker::mver_Click() { frm_Version->Show(); }

void FrmWalker::mend_Click() { tk::End(0); }
