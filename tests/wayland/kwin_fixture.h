// The program on a private KWin with the test's own panel, at an output scale a test
// chooses: KWin offers fractional scales (wp_fractional_scale_v1 with wp_viewporter), so
// at 1.25, 1.5 and 1.75 the program draws at the output's own pixels.
#pragma once

#include <cmath>

#include "kwin.h"
#include "panel.h"
#include "program_fixture.h"

namespace wltest {

class KwinProgramTest : public ProgramDriver {
 public:
  static constexpr int kWidth = 640, kHeight = 480;
  // A multiple of four: the usable area's bottom edge falls on a whole device pixel at
  // every scale tried, and on a whole logical pixel where k is 2.
  static constexpr int kPanel = 32;

 protected:
  void StartKwin(double scale, int panelHeight = kPanel) {
    panelHeight_ = panelHeight;
    kwin = std::make_unique<Kwin>(KwinOptions{kWidth, kHeight, scale});
    panel = std::make_unique<Panel>(kwin->Socket(), panelHeight);
    Connect(kwin->Socket());
  }
  void TearDown() override {
    Disconnect();
    panel.reset();
    kwin.reset();
  }
  tk::Raster Shot(const std::function<bool(const tk::Raster&)>& ready = nullptr) {
    return ShotOf([this] { return kwin->Screenshot(); }, ready);
  }
  double Scale() const { return kwin->Options().scale; }
  // Device pixels of a length in the compositor's logical ones.
  int Device(int logical) const { return static_cast<int>(std::lround(logical * Scale())); }
  // The panel's top edge in device pixels.
  int PanelTop() const { return Device(kHeight - panelHeight_); }
  int panelHeight_ = kPanel;

  std::unique_ptr<Kwin> kwin;
  std::unique_ptr<Panel> panel;
};

}  // namespace wltest
