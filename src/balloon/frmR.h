// The balloon's right cap: a tiny borderless window showing a cap picture, cut to its outline.
#pragma once

#include "platform/form.h"

class FrmR final : public tk::Form {
 public:
  FrmR();
};

inline tk::FormInstance<FrmR> frmR;
