/*
 * Sets up the borderless left window with cap picture 0, which ShowBalloon swaps for picture 2 on
 * side 1.
 */
#include "balloon/frmL.h"

#include "balloon/cap_picture_store.h"

namespace {

tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "LEFT";
  d.BorderStyle = 0;
  d.ControlBox = false;
  d.ShowInTaskbar = false;
  d.Picture = cap_pictures::Decoded(0);  // the same picture as frmC's Picture1(0)
  d.Width = 1560;
  d.Height = 300;
  return d;
}

}  // namespace

FrmL::FrmL() : tk::Form(TheDesign()) {}
