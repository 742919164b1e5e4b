// The balloon's centre strip: white, with the text and a border line along its top and
// bottom edges. It also holds the four cap pictures and the balloon's hide timer.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"

class FrmC final : public tk::Form {
 public:
  FrmC();

  tk::Timer Timer1;                           // 2000 ms, enabled in the design: running from load
  tk::ControlArray<tk::PictureBox> Picture1;  // the cap pictures 0 to 3, never visible
  tk::Line Line1;                             // the top border
  tk::Line Line2;                             // the bottom border

  void Timer1_Timer();
};

inline tk::FormInstance<FrmC> frmC;
