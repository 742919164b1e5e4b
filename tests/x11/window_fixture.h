// A fresh X11 window system per test, an observer beside it, and no protocol error left
// unnoticed.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "observer.h"
#include "platform/x11/x11_system.h"
#include "test_display.h"

namespace x11test {

// A test-name part made of a case's description: letters and digits, the rest '_'.
inline std::string NameOf(std::string what) {
  for (char& ch : what) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return what;
}

class WindowTest : public ::testing::Test {
 protected:
  tk::WindowId Shown(const tk::PixelRect& rect, tk::WindowKind kind = tk::WindowKind::Borderless,
                     const std::string& caption = "probe") {
    tk::WindowSpec spec;
    spec.kind = kind;
    spec.caption = caption;
    const tk::WindowId id = sys->CreateWindow(spec);
    sys->SetWindowRect(id, rect);
    sys->SetVisible(id, true);
    XSync(sys->Link().display, False);
    return id;
  }
  ::Window X(tk::WindowId id) const { return sys->XWindowOf(id); }
  // Waits until the server has carried out all that the window system sent it: shaping,
  // like the program's tick, sends without waiting for an answer.
  void Done() { XSync(sys->Link().display, False); }
  // Everything the window system has heard so far, after the server has sent it.
  std::vector<tk::Event> Events() {
    eye.Sync();
    XSync(sys->Link().display, False);
    std::vector<tk::Event> out;
    sys->PollEvents(out);
    return out;
  }
  void TearDown() override {
    XSync(sys->Link().display, False);
    EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "the server refused a request";
  }

  const int errorsBefore = x11::UnexpectedErrors();
  std::unique_ptr<x11::X11System> sys =
      std::make_unique<x11::X11System>(x11::OpenConnectionOrExit());
  Observer eye{TestDisplay()};
};

}  // namespace x11test
