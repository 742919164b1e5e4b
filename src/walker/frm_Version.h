// The version box: the program's name, version and copyright line beside the figure icon,
// over an OK button. It is loaded afresh, centred on the screen, each time it opens, and
// unloaded again by OK or its close box.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"

class Frm_Version final : public tk::Form {
 public:
  Frm_Version();

  // The copyright line as the box shows it; short enough to fit its label in every
  // window system's font at every scale, with room to spare.
  static constexpr const char* kCopyright = "Copyright (C) 2026 sanpo";

  tk::CommandButton Command1;          // OK: the default button, first in tab order
  tk::Label Label3;                    // the program's name
  tk::ControlArray<tk::Label> Label2;  // index 1: the version
  tk::Label Label1;                    // the copyright line
  tk::Image Image1;                    // the figure icon
  tk::ControlArray<tk::Line> Line1;    // indexes 2 to 4: the rule above the copyright line

  void Command1_Click();
};

inline tk::FormInstance<Frm_Version> frm_Version;
