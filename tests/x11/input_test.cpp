// What the program hears of the user: presses, buttons, keys and the close box, each as
// the toolkit numbers them, and only where the window really is.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/keysym.h>

namespace {

using x11test::WindowTest;

// One row of the button table. X counts left, middle and right as 1, 2 and 3, while the rows
// expect 1, 4 and 2 from the toolkit, with shift 1 for Shift, 2 for Control and 4 for Alt.
struct PressCase {
  unsigned xButton;
  unsigned long modifier;  // a key held down during the press, or 0
  int button, shift;       // as the toolkit reports them
};

class PressTest : public WindowTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, APressIsReportedInToolkitNumbersAndClientPixels) {
  const PressCase& c = GetParam();
  const tk::WindowId id = Shown({300, 200, 340, 240});
  Events();  // what mapping brought
  // The window's corner is at (300, 200), so this point is client pixel (307 - 300, 211 - 200) =
  // (7, 11), as checked below.
  eye.MoveTo(307, 211);
  // The modifier has to go down before the button: an X press carries the modifier state from just
  // before it.
  if (c.modifier != 0) eye.Hold(c.modifier, true);
  eye.Press(c.xButton);
  eye.Release(c.xButton);
  if (c.modifier != 0) eye.Hold(c.modifier, false);
  const std::vector<tk::Event> events = Events();
  // One event in all: the motion, the release and the modifier key must add none.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, tk::EventType::MouseDown);
  EXPECT_EQ(events[0].window, id);
  EXPECT_EQ(events[0].button, c.button);
  EXPECT_EQ(events[0].shift, c.shift);
  EXPECT_EQ(events[0].x, 7);
  EXPECT_EQ(events[0].y, 11);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressTest,
                         ::testing::Values(PressCase{1, 0, 1, 0}, PressCase{3, 0, 2, 0},
                                           PressCase{2, 0, 4, 0}, PressCase{3, XK_Shift_L, 2, 1},
                                           PressCase{3, XK_Control_L, 2, 2},
                                           PressCase{1, XK_Alt_L, 1, 4}));

// X has no wheel event of its own: a notch up or down comes as a press and release of button 4 or
// 5, which must be filtered out.
TEST_F(WindowTest, TheWheelIsNoPress) {
  Shown({300, 200, 340, 240});
  Events();
  eye.MoveTo(310, 210);
  for (unsigned wheel : {4u, 5u}) eye.Press(wheel), eye.Release(wheel);
  EXPECT_TRUE(Events().empty());
}

TEST_F(WindowTest, PressesOutsideTheOutlineGoToTheWindowBelow) {
  const tk::WindowId below = Shown({100, 100, 140, 140}, tk::WindowKind::Borderless, "below");
  const tk::WindowId above = Shown({100, 100, 140, 140}, tk::WindowKind::Borderless, "above");
  tk::Region left;
  // The outline is in the window's own pixels and keeps its left half. The click at x = 105 falls
  // at 5, inside 0..20; the one at 130 falls at 30, outside it.
  left.rects = {{0, 0, 20, 40}};
  ASSERT_TRUE(sys->SetWindowRegion(above, &left));
  Events();
  eye.Click(105, 120, 3);
  eye.Click(130, 120, 3);
  const std::vector<tk::Event> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, above);
  EXPECT_EQ(events[1].window, below) << "outside the outline the upper window is not there";

  tk::Region nothing;
  ASSERT_TRUE(sys->SetWindowRegion(above, &nothing));
  Events();
  eye.Click(105, 120, 3);
  const std::vector<tk::Event> through = Events();
  ASSERT_EQ(through.size(), 1u);
  EXPECT_EQ(through[0].window, below) << "an empty outline takes no press at all";
}

TEST_F(WindowTest, ALeftPressOnASceneButtonClicksIt) {
  const tk::WindowId id = Shown({200, 400, 300, 440});
  tk::Scene s;
  tk::SceneButton ok;
  ok.rect = {50, 5, 90, 30};
  ok.caption = "OK";
  ok.control = 3;
  s.buttons.push_back(ok);
  sys->Paint(id, s);
  Events();
  // Less the window's corner (200, 400) this is (60, 10), inside the button's 50..90 by 5..30. The
  // third click lands at x = 10, left of it, and stays an ordinary press.
  eye.Click(260, 410, 1);  // on the button
  eye.Click(260, 410, 3);  // on it, but the right button
  eye.Click(210, 410, 1);  // beside it
  const std::vector<tk::Event> events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, tk::EventType::ButtonClick);
  EXPECT_EQ(events[0].control, 3);
  EXPECT_EQ(events[1].type, tk::EventType::MouseDown);
  EXPECT_EQ(events[2].type, tk::EventType::MouseDown);
}

TEST_F(WindowTest, EnterAndEscapeAreTheOnlyKeysReported) {
  const tk::WindowId id = Shown({200, 500, 260, 540}, tk::WindowKind::FixedDialog, "keys");
  Events();  // the dialog takes the keyboard as it comes up
  // Five keys go in and three events come out: Return and the keypad's Enter report alike, the
  // letter and the space not at all.
  for (unsigned long key : {XK_Return, XK_KP_Enter, XK_a, XK_Escape, XK_space}) eye.Key(key);
  const std::vector<tk::Event> events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, tk::EventType::KeyEnter);
  EXPECT_EQ(events[1].type, tk::EventType::KeyEnter);
  EXPECT_EQ(events[2].type, tk::EventType::KeyEscape);
  for (const tk::Event& e : events) EXPECT_EQ(e.window, id);
}

TEST_F(WindowTest, TheWindowManagersCloseRequestIsTheCloseBox) {
  const tk::WindowId id = Shown({200, 300, 260, 340}, tk::WindowKind::FixedDialog, "closing");
  Events();
  eye.AskToClose(X(id));
  const std::vector<tk::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, tk::EventType::CloseBox);
  EXPECT_EQ(events[0].window, id);
}

TEST_F(WindowTest, NothingIsHeardFromAWindowOnceItIsDestroyed) {
  const tk::WindowId id = Shown({200, 200, 240, 240});
  Events();
  eye.MoveTo(210, 210);
  // Events() is not called between this press and DestroyWindow, so the press is still uncollected
  // when its window goes.
  eye.Press(3);
  eye.Release(3);
  sys->DestroyWindow(id);
  EXPECT_TRUE(Events().empty()) << "the press was for a window that is gone";
}

}  // namespace
