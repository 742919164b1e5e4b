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

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { program_state::Fresh(tk::CreateNativeSystem()); }
  void TearDown() override {
    Flush();
    EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "the server refused a request";
    tk::testing::Reset(nullptr);  // every form unloaded, the connection closed
  }

  // The walker's eight set-up draws: speed, direction, figure, start, tick, colour.
  static std::vector<float> Walker(bool figureB, bool walkingLeft, float start) {
    return {0.0f, walkingLeft ? 0.75f : 0.25f, figureB ? 0.75f : 0.25f, start, 0.0f, 0.5f, 0.5f,
            0.5f};
  }
  // Main's start-up, up to its loop: the first use loads the walker, then TalkLimit,
  // then the walker is shown.
  void StartUp(const std::vector<float>& draws) {
    tk::testing::ScriptRandom(draws);
    program_state::StartLikeMain();
    Flush();
  }
  // One turn of Main's loop, its sleep left out; the step's talk draw is `talk`.
  void Tick(float talk = 0.0f) {
    tk::testing::ScriptRandom({talk});
    tk::DoEvents();
    mod_Sub::WalkStep();
  }
  // The balloon as a speaking step puts it up, for the walker where it stands.
  void ShowBalloonHere(const std::string& text) {
    FrmWalker& w = *frmWalker;
    const bool right = mod_Sub::Speed > 0;
    mod_RGN_pop::ShowBalloon(text, right ? w.Left() + w.Width() : w.Left(), w.Top() + 100,
                             right ? 0 : 1);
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
  // Where the toolkit puts a form, in screen pixels.
  static tk::PixelRect PixelsOf(const tk::Form& f) {
    return tk::ToPixels({f.Left(), f.Top(), f.Width(), f.Height()}, 15, 15);
  }
  template <class Record>
  static std::vector<tk::PixelRect> RectsOf(const Record& r) {
    return record_rects::RectsOf(r);
  }

  const int errorsBefore = x11::UnexpectedErrors();
  Observer eye{TestDisplay()};
};

}  // namespace x11test
