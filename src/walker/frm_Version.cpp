#include "walker/frm_Version.h"

namespace {
tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "バージョン情報";
  d.BorderStyle = 3;
  d.ShowInTaskbar = false;
  d.ClientWidth = 3945;
  d.ClientHeight = 1125;
  d.CenterScreen = true;
  return d;
}
}  // namespace

Frm_Version::Frm_Version() : tk::Form(TheDesign()) {}
