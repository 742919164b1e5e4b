// Small forms of the tests' own, one per kind of window, with what their events saw.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"

namespace real {

struct MousePress {
  std::int16_t button, shift;
  float x, y;
};

// A borderless form, 480 twips square like figure A's walker, that notes its presses.
class PlainForm final : public tk::Form {
 public:
  PlainForm() : tk::Form(TheDesign()) {}
  std::vector<MousePress> presses;
  void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override {
    presses.push_back({Button, Shift, X, Y});
  }

 private:
  static tk::FormDesign TheDesign() {
    tk::FormDesign d;
    d.Caption = "PlainForm";
    d.BorderStyle = 0;
    d.ControlBox = false;
    d.ShowInTaskbar = false;
    d.Left = 1500;
    d.Top = 1500;
    d.Width = 480;
    d.Height = 480;
    return d;
  }
};
inline tk::FormInstance<PlainForm> plainForm;

// A fixed dialog with a default push button, a second button, a label and a line.
class DialogForm final : public tk::Form {
 public:
  DialogForm()
      : tk::Form(TheDesign()),
        Command1(*this, {{3075, 120, 795, 345}, "OK", true, 0}, [this] { ++okClicks; }),
        Command2(*this, {{3075, 600, 795, 345}, "Other", false, 1}, [this] { ++otherClicks; }),
        Label1(*this, {{120, 120, 1800, 285}, "Label1", std::nullopt}),
        Line1(*this, {0, 870, 3945, 870, 0x00FFFFFF, 1}) {}
  tk::CommandButton Command1;
  tk::CommandButton Command2;
  tk::Label Label1;
  tk::Line Line1;
  int okClicks = 0;
  int otherClicks = 0;

 private:
  static tk::FormDesign TheDesign() {
    tk::FormDesign d;
    d.Caption = "DialogForm";
    d.BorderStyle = 3;
    d.ShowInTaskbar = false;
    d.ClientWidth = 3945;
    d.ClientHeight = 1125;
    d.CenterScreen = true;
    return d;
  }
};
inline tk::FormInstance<DialogForm> dialogForm;

}  // namespace real
