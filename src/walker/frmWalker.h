// The walker: a borderless, shaped window in one flat colour, with its right-click menu.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class FrmWalker final : public tk::Form {
 public:
  FrmWalker();

  std::int32_t TimerInterval = 0;  // the sleep between ticks, 15 to 34 ms
  bool timerEnabled = false;       // False while set-up runs and while a balloon is shown

  tk::Timer Timer1;  // 50 ms; has no handler and plays no part
  tk::Menu mpop;
  tk::Menu mver;
  tk::Menu sep;
  tk::Menu mend;

  void Form_Load() override;
  void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void Form_QueryUnload(bool& Cancel) override;
  void mver_Click();
  void mend_Click();
};

inline tk::FormInstance<FrmWalker> frmWalker;
