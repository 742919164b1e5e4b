// The program itself on the test's X server, in this process: Main's start-up and the
// turns of its loop, driven one at a time, with the random draws scripted where a test
// needs a particular walker or balloon.
#pragma once

#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <vector>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/native_system.h"
#include "platform/numbers.h"
#include "platform/testing.h"
#include "shape/mod_RGN_Proc.h"
#include "support/program_state.h"
#include "support/record_rects.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace x11test {

class ProgramTest : public ::testing::Test, protected program_state::Steps {
 protected:
  void SetUp() override { program_state::Fresh(tk::CreateNativeSystem()); }
  void TearDown() override {
    Flush();
    EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "the server refused a request";
    tk::testing::Reset(nullptr);  // every form unloaded, the connection closed
  }

  // The steps, each seen through by the server before the test looks.
  void StartUp(const std::vector<float>& draws) {
    Steps::StartUp(draws);
    Flush();
  }
  void ShowBalloonHere(const std::string& text) {
    Steps::ShowBalloonHere(text);
    Flush();
  }
  void HideBalloon() {
    frmC->Timer1_Timer();  // what the hide timer does when its two seconds are up
    Flush();
  }

  x11::X11System& Sys() { return dynamic_cast<x11::X11System&>(tk::System()); }
  ::Window X(const tk::Form& f) { return Sys().XWindowOf(f.Window()); }
  void Flush() {
    if (tk::HasSystem()) XSync(Sys().Link().display, False);
    eye.Sync();
  }
  template <class Record>
  static std::vector<tk::PixelRect> RectsOf(const Record& r) {
    return record_rects::RectsOf(r);
  }

  const int errorsBefore = x11::UnexpectedErrors();
  Observer eye{TestDisplay()};
};

}  // namespace x11test
