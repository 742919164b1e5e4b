// What the window procedure records reaches the forms' handlers through the event pump:
// presses with their buttons and shift state, push buttons, Enter, Esc and the close box.
#include <gtest/gtest.h>

#include "real_desktop.h"
#include "test_forms.h"

namespace {

using real::dialogForm;
using real::plainForm;

// Posts real window messages to two shared test forms and checks what their handlers then
// recorded. Each test starts with FreshDesktop and shows its form before it takes a window handle;
// the exact click counts rely on that fresh start. A posted message only waits in the queue, so
// nothing is expected of the handlers until tk::DoEvents or real::PumpFor has run.
TEST(Win32EventsTest, PressesArriveWithTheirButtonShiftStateAndTwipsPosition) {
  real::FreshDesktop();
  plainForm->Show();
  const HWND hwnd = plainForm->hWnd();
  struct Case {
    UINT message;
    WPARAM keys;
    std::int16_t button, shift;
  };
  // Shift adds 1 and Ctrl adds 2, so both together give 3. The button's own MK flag is also in the
  // key state and must not show up in the shift value.
  const Case cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, 1, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, 2, 0},
      {WM_MBUTTONDOWN, MK_MBUTTON, 4, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 2, 1},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 2, 2},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 1, 3},
  };
  // Device pixels inside the logical pixel (7, 9): the handler gets its twips.
  const int k = real::Scale();
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of one below covers this press alone.
    plainForm->presses.clear();
    // At scale 2 this posts (15, 19), which halves to logical (7, 9) and so to 105 and 135 twips;
    // a handler given unscaled pixels would fail here.
    PostMessageW(hwnd, c.message, c.keys, MAKELPARAM(7 * k + k / 2, 9 * k + k - 1));
    tk::DoEvents();
    // Stops the test on an empty list, since the checks below index its first entry.
    ASSERT_EQ(plainForm->presses.size(), 1u) << c.message;
    EXPECT_EQ(plainForm->presses[0].button, c.button);
    EXPECT_EQ(plainForm->presses[0].shift, c.shift);
    EXPECT_EQ(plainForm->presses[0].x, 7 * 15);
    EXPECT_EQ(plainForm->presses[0].y, 9 * 15);
  }
}

TEST(Win32EventsTest, ButtonReleasesAndMovesAreNotPresses) {
  real::FreshDesktop();
  plainForm->Show();
  const HWND hwnd = plainForm->hWnd();
  for (UINT m : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_MOUSEMOVE}) {
    PostMessageW(hwnd, m, 0, MAKELPARAM(3, 3));
  }
  // One pump serves all four messages, so a single one taken for a press would leave an entry.
  tk::DoEvents();
  EXPECT_TRUE(plainForm->presses.empty());
}

TEST(Win32EventsTest, TheDialogsButtonsAreRealPushButtonsTheFirstOneTheDefault) {
  win32::Win32System& desktop = real::FreshDesktop();
  dialogForm->Show();
  tk::DoEvents();
  const HWND ok = desktop.ButtonWindow(dialogForm->Window(), 0);
  const HWND other = desktop.ButtonWindow(dialogForm->Window(), 1);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetParent(ok), dialogForm->hWnd());
  // The button type is a number in the low style bits, not a flag, so it is masked out and
  // compared whole.
  EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(other, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  wchar_t caption[16] = {};
  GetWindowTextW(ok, caption, 15);
  EXPECT_STREQ(caption, L"OK");
  RECT r{};
  GetWindowRect(ok, &r);
  // GetWindowRect answers in screen coordinates; both corners are mapped to the client area, where
  // the design places the button.
  MapWindowPoints(nullptr, dialogForm->hWnd(), reinterpret_cast<POINT*>(&r), 2);
  // In logical pixels the button spans 205 to 258 across and 8 to 31 down, at 15 twips each.
  EXPECT_EQ((tk::PixelRect{r.left, r.top, r.right, r.bottom}),
            real::ExpectedPixels(3075, 120, 795, 345));
  EXPECT_EQ(GetFocus(), ok) << "the first in tab order has the focus";
}

TEST(Win32EventsTest, AClickRunsThatButtonsHandlerOnlyInsideThePump) {
  win32::Win32System& desktop = real::FreshDesktop();
  dialogForm->Show();
  tk::DoEvents();
  PostMessageW(desktop.ButtonWindow(dialogForm->Window(), 1), BM_CLICK, 0, 0);
  // BM_CLICK is carried out when the button's message is dispatched; its notification is
  // only recorded there, and the handler waits for the toolkit's own dispatch.
  real::PumpFor(20);
  EXPECT_EQ(dialogForm->otherClicks, 1);
  EXPECT_EQ(dialogForm->okClicks, 0);
}

TEST(Win32EventsTest, EnterPressesTheDefaultButtonWhereverTheFocusIsAndEscDoesNothing) {
  win32::Win32System& desktop = real::FreshDesktop();
  dialogForm->Show();
  tk::DoEvents();
  const HWND ok = desktop.ButtonWindow(dialogForm->Window(), 0);
  PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
  real::PumpFor(20);
  EXPECT_EQ(dialogForm->okClicks, 1);

  // This time the form's own window gets the key, and the count goes on from the first press.
  PostMessageW(dialogForm->hWnd(), WM_KEYDOWN, VK_RETURN, 0);
  real::PumpFor(20);
  EXPECT_EQ(dialogForm->okClicks, 2);

  PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(dialogForm->hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  real::PumpFor(20);
  EXPECT_EQ(dialogForm->okClicks, 2);
  EXPECT_EQ(dialogForm->otherClicks, 0);
  EXPECT_TRUE(dialogForm.Loaded());
}

TEST(Win32EventsTest, TheCloseBoxUnloadsTheFormAndDestroysItsWindow) {
  real::FreshDesktop();
  dialogForm->Show();
  // Kept now, because IsWindow needs the handle after the form has unloaded.
  const HWND hwnd = dialogForm->hWnd();
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(hwnd)) << "closing is the toolkit's to do, not the window's";
  real::PumpFor(20);
  EXPECT_FALSE(dialogForm.Loaded());
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Win32EventsTest, AWindowDestroyedBeforeItsEventsAreServedDropsThem) {
  real::FreshDesktop();
  plainForm->Show();
  PostMessageW(plainForm->hWnd(), WM_RBUTTONDOWN, MK_RBUTTON, 0);
  // Unloading comes before any pump, so the press is still waiting when its window goes.
  plainForm.Unload();
  tk::DoEvents();  // nothing to call: the form is gone
  EXPECT_FALSE(plainForm.Loaded());
}

}  // namespace
