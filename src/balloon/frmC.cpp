/*
 * Builds the balloon's centre window with its hidden picture set, and takes all three balloon
 * windows down when the timer fires.
 */
#include "balloon/frmC.h"

#include "balloon/cap_picture_store.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "walker/frmWalker.h"

namespace {

tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "CENTER";
  d.BorderStyle = 0;
  d.ControlBox = false;
  d.ShowInTaskbar = false;
  d.BackColor = 0x00FFFFFF;
  d.ForeColor = 0x00000000;
  d.AutoRedraw = true;
  d.Font = {"ＭＳ Ｐゴシック", 8.25f, 400, 128};
  d.Width = 5640;
  d.Height = 600;
  return d;
}

}  // namespace

FrmC::FrmC()
    : tk::Form(TheDesign()),
      Timer1(*this, 2000, true, [this] { Timer1_Timer(); }),
      Line1(*this, {1995, 75, 3165, 75}),
      Line2(*this, {2010, 300, 3165, 300}) {
  for (int i = 0; i < 4; ++i) Picture1.Add(i, cap_pictures::Decoded(i));
}

void FrmC::Timer1_Timer() {
  frmL->Hide();
  frmR->Hide();
  frmC->Hide();
  // Without this the timer would fire again every 2000 ms; ShowBalloon enables it for the next
  // balloon.
  Timer1.Enabled(false);
  frmWalker->timerEnabled = true;
}
