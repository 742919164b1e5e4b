#include "walker/frm_Version.h"

#include "walker/figure_icon.h"

namespace {

// The design, in twips. Colours and font are the toolkit's defaults.
tk::FormDesign TheDesign() {
  tk::FormDesign d;
  d.Caption = "バージョン情報";
  d.BorderStyle = 3;  // fixed dialog: the title bar carries the close box only
  d.ShowInTaskbar = false;
  d.ClientWidth = 3945;
  d.ClientHeight = 1125;
  d.CenterScreen = true;  // on the screen, not over the walker: the box has no owner
  d.Icon = figure_icon::Picture32();
  return d;
}

constexpr tk::Color kWhite = 0x00FFFFFF;

}  // namespace

Frm_Version::Frm_Version()
    : tk::Form(TheDesign()),
      Command1(*this, {{3075, 120, 795, 345}, "OK", true, 0}, [this] { Command1_Click(); }),
      Label3(*this,
             {{1080, 180, 1875, 285}, "さんぽさん", tk::FontSpec{"ＭＳ Ｐ明朝", 11.25f, 700, 128}}),
      Label1(*this, {{780, 930, 2775, 225}, kCopyright, {}}),
      Image1(*this, {{180, 210, 480, 480}, figure_icon::Picture32()}) {
  Label2.Add(
      1, *this,
      tk::LabelDesign{
          {1515, 525, 1515, 285}, "Version 1.1.0", tk::FontSpec{"Times New Roman", 9.75f, 700, 0}});
  // The rule is an etched groove: white 1-pixel lines at y 870 above a dark 2-pixel line at
  // y 885, which grows downwards; at 15 twips per pixel that is three rows, white, dark,
  // dark. Where the white and the dark line overlap the white one lies on top: lines are
  // drawn in the order they join the form, so the dark line 3 joins first.
  Line1.Add(3, *this, tk::LineDesign{-45, 885, 10330, 885, tk::kWindowText, 2});
  Line1.Add(2, *this, tk::LineDesign{-135, 870, 10330, 870, kWhite, 1});
  Line1.Add(4, *this, tk::LineDesign{-60, 870, 10330, 870, kWhite, 1});
}

void Frm_Version::Command1_Click() { frm_Version.Unload(); }
