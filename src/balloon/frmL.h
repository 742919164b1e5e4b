// The balloon's left cap: a tiny borderless window showing a cap picture, cut to its outline.
#pragma once

#include "platform/form.h"

class FrmL final : public tk::Form {
 public:
  FrmL();
};

inline tk::FormInstance<FrmL> frmL;
