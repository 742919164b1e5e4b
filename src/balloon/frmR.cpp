/*
 * Sets up the borderless right window with cap picture 1, which ShowBalloon swaps for picture 3 on
 * side 1.
 */
#include "balloon/frmR.h"

#include "balloon/cap_picture_store.h"

namespace {

tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "RIGHT";
  d.BorderStyle = 0;
  d.ControlBox = false;
  d.ShowInTaskbar = false;
  d.Picture = cap_pictures::Decoded(1);  // the same picture as frmC's Picture1(1)
  d.Width = 1560;
  d.Height = 210;
  return d;
}

}  // namespace

FrmR::FrmR() : tk::Form(TheDesign()) {}
