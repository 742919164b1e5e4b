// The user's window stays the active one: a press on a borderless form, real input through
// SendInput, does not take the activation; the pop-up menu opens from a hidden window of
// ours and gives the foreground back when it closes; close requests on borderless forms
// and on the hidden windows change nothing, and on the walker end the program.
#include <gtest/gtest.h>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "real_desktop.h"
#include "test_forms.h"
#include "walker/frmWalker.h"

namespace {

using real::plainForm;
using real::UsersWindow;

// A press and release of `button` at a screen point, as the mouse driver would send them.
void PressAt(int x, int y, DWORD down, DWORD up) {
  SetCursorPos(x, y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = down;
  in[1].mi.dwFlags = up;
  SendInput(2, in, sizeof(INPUT));
}

POINT InsidePlainForm() {
  RECT r{};
  GetWindowRect(plainForm->hWnd(), &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(Win32ActivationTest, APressOnABorderlessFormReachesItAndLeavesTheForegroundAsItWas) {
  real::FreshDesktop();
  plainForm->Show();
  UsersWindow user;
  ASSERT_EQ(GetForegroundWindow(), user.Handle());
  struct Case {
    DWORD down, up;
    std::int16_t button;
  };
  const Case cases[] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1},
                        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 2},
                        {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 4}};
  for (const Case& c : cases) {
    plainForm->presses.clear();
    const POINT at = InsidePlainForm();
    PressAt(at.x, at.y, c.down, c.up);
    real::PumpFor(100);
    ASSERT_EQ(plainForm->presses.size(), 1u) << c.button;
    EXPECT_EQ(plainForm->presses[0].button, c.button);
    EXPECT_EQ(GetForegroundWindow(), user.Handle()) << "button " << c.button;
    EXPECT_NE(GetActiveWindow(), plainForm->hWnd());
  }
  EXPECT_NE(GetWindowLongW(plainForm->hWnd(), GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0)
      << "nor does closing another window hand the activation to it";
}

// The walker's menu, opened by a real right press: while it is open a hidden window of ours
// is the foreground window (so that a click elsewhere closes the menu); after it the user's
// window is the foreground window again, and the walker never was.
TEST(Win32ActivationTest, TheMenuOpensFromAHiddenOwnerAndGivesTheForegroundBack) {
  real::FreshDesktop();
  FrmWalker& w = *frmWalker;
  w.Move(1500, 1500);
  w.Show();
  UsersWindow user;
  HWND duringMenu = nullptr;
  bool walkerWasForeground = false;
  tk::Timer watch(w, 20, true, [&] {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu == nullptr || !IsWindowVisible(menu)) return;
    duringMenu = GetForegroundWindow();
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  tk::Timer activation(w, 5, true, [&] {
    if (GetForegroundWindow() == w.hWnd()) walkerWasForeground = true;
  });
  // On the figure: the middle of the widest band of the walker's outline.
  const auto outline = real::WindowRegion(w.hWnd());
  ASSERT_TRUE(outline.has_value());
  tk::PixelRect widest{};
  for (const tk::PixelRect& b : *outline) {
    if (b.right - b.left > widest.right - widest.left) widest = b;
  }
  const tk::PixelRect r = real::WindowRect(w.hWnd());
  PressAt(r.left + (widest.left + widest.right) / 2, r.top + (widest.top + widest.bottom) / 2,
          MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  real::PumpFor(300);
  watch.Enabled(false);
  activation.Enabled(false);
  ASSERT_NE(duringMenu, nullptr) << "the menu opened";
  EXPECT_NE(duringMenu, w.hWnd());
  EXPECT_NE(duringMenu, user.Handle());
  EXPECT_FALSE(IsWindowVisible(duringMenu)) << "the menu's owner is a hidden window";
  EXPECT_EQ(GetForegroundWindow(), user.Handle());
  EXPECT_FALSE(walkerWasForeground);

  // Asked to close, the hidden owner stays: the next menu opens from it again.
  PostMessageW(duringMenu, WM_CLOSE, 0, 0);
  real::PumpFor(50);
  EXPECT_TRUE(IsWindow(duringMenu));
}

TEST(Win32ActivationTest, AClickOutsideTheMenuClosesIt) {
  real::FreshDesktop();
  plainForm->Show();
  UsersWindow user;
  const POINT at = InsidePlainForm();
  SetCursorPos(at.x, at.y);
  bool clicked = false;
  // Once the menu is up, the user clicks far from it, on their own window.
  tk::Timer elsewhere(*plainForm, 50, true, [&] {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (clicked || menu == nullptr || !IsWindowVisible(menu)) return;
    clicked = true;
    PressAt(550, 450, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  });
  tk::Timer giveUp(*plainForm, 5000, true,
                   [] { PostMessageW(FindWindowW(L"#32768", nullptr), WM_KEYDOWN, VK_ESCAPE, 0); });
  tk::Menu mpop("mpop", false);
  tk::Menu entry(mpop, "entry", [] {});
  const std::uint64_t opened = GetTickCount64();
  plainForm->PopupMenu(mpop);
  elsewhere.Enabled(false);
  giveUp.Enabled(false);
  EXPECT_TRUE(clicked);
  EXPECT_LT(GetTickCount64() - opened, 5000u) << "closed by the click, not by the fallback";
}

// Close requests as WM_CLOSE, which Alt+F4 and a task manager's close both send.
TEST(Win32ActivationTest, ClosingTheWalkerEndsTheProgramWithStatusZero) {
  real::FreshDesktop();
  FrmWalker& w = *frmWalker;
  w.Show();
  const HWND hwnd = w.hWnd();
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(real::RunUntilEnd([] { real::PumpFor(1000); }), 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Win32ActivationTest, TheBalloonsWindowsIgnoreCloseRequestsAndTheBalloonGoesOnTime) {
  for (int which = 0; which < 3; ++which) {
    real::FreshDesktop();
    frmWalker.Get();
    const std::uint64_t shownAt = GetTickCount64();
    mod_RGN_pop::ShowBalloon("ふぁいと！！", 6000, 9010, 0);
    tk::Form* target[] = {&*frmL, &*frmC, &*frmR};
    const HWND hwnd = target[which]->hWnd();
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    const std::uint64_t until = GetTickCount64() + 10000;
    while (!frmWalker->timerEnabled && GetTickCount64() < until) {
      Sleep(1);
      tk::DoEvents();
    }
    EXPECT_TRUE(frmWalker->timerEnabled) << "window " << which << ": the hide timer ran";
    EXPECT_GE(GetTickCount64() - shownAt, 2000u);
    EXPECT_TRUE(frmL.Loaded() && frmC.Loaded() && frmR.Loaded()) << which;
    EXPECT_TRUE(IsWindow(hwnd)) << which;
    EXPECT_FALSE(IsWindowVisible(hwnd)) << which;
  }
}

}  // namespace
