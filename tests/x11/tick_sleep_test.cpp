// The tick's sleep watches the connection so that the event pump after a quiet tick need not
// read. Whatever way a press reaches the client around the sleep, the pump serves it: at
// once when it was there before the pump, at the next tick when it came just after the
// sleep ended, and never later.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>

namespace {

using x11test::WindowTest;

class TickSleepTest : public WindowTest {
 protected:
  void SetUp() override {
    id = Shown({300, 200, 340, 240});
    Events();  // what mapping brought
    eye.MoveTo(310, 210);
  }
  // A press on the window, sent by the observer; back when the server has passed it on to
  // this client's socket (nothing of this client has read it yet).
  void PressArrives() {
    eye.Press(1);
    eye.Release(1);
    pollfd socket{ConnectionNumber(sys->Link().display), POLLIN, 0};
    ASSERT_EQ(poll(&socket, 1, 10000), 1) << "the press never reached the client";
  }
  int PressesHeard() {
    std::vector<tk::Event> out;
    sys->PollEvents(out);
    int presses = 0;
    for (const tk::Event& e : out) presses += e.type == tk::EventType::MouseDown && e.window == id;
    return presses;
  }
  tk::WindowId id = 0;
};

TEST_F(TickSleepTest, APressIsServedByThePumpAfterTheSleepItCameIn) {
  struct Case {
    const char* when;
    std::function<void()> before;  // what happens between the press and the sleep
  };
  const Case cases[] = {
      {"before the sleep, unread", [] {}},
      // A round trip of xcb's own reads the press into xcb's queue: the socket then has
      // nothing to show, and the sleep hears nothing, but the pump must still read.
      {"read by a round trip before the sleep, out of the socket's sight",
       [this] {
         xcb_connection_t* xcb = XGetXCBConnection(sys->Link().display);
         free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
       }},
      {"read by Xlib before the sleep", [this] { XSync(sys->Link().display, False); }},
  };
  for (const Case& c : cases) {
    PressArrives();
    c.before();
    sys->Sleep(1);
    EXPECT_EQ(PressesHeard(), 1) << c.when;
  }
}

TEST_F(TickSleepTest, APressThatComesJustAfterAQuietSleepIsServedAtTheNextTick) {
  sys->Sleep(1);
  PressArrives();
  const int now = PressesHeard();
  sys->Sleep(1);
  EXPECT_EQ(now + PressesHeard(), 1) << "served once, by this pump or the next";
  sys->Sleep(1);
  EXPECT_EQ(PressesHeard(), 0);
}

TEST_F(TickSleepTest, InputDoesNotCutTheSleepShort) {
  PressArrives();
  const auto start = std::chrono::steady_clock::now();
  sys->Sleep(60);
  const auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(60));
  EXPECT_EQ(PressesHeard(), 1);
}

}  // namespace
