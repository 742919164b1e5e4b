// The version box (stand-in until its design lands).
#pragma once

#include "platform/form.h"

class Frm_Version final : public tk::Form {
 public:
  Frm_Version();
};

inline tk::FormInstance<Frm_Version> frm_Version;
