// The message box and the end of the program. Both hold or end their process, so each
// runs in a child while the test plays the user from outside.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/keysym.h>
#include <unistd.h>

#include "support/child_process.h"

namespace {

using x11test::Child;
using x11test::WindowTest;

constexpr const char* kMessage = "ウィンドウの整形に失敗しました。";

Child BoxInChild(const char* text) {
  return Child::Fork([text] {
    x11::X11System sys(x11::OpenConnectionOrExit());
    sys.MessageBox(text);
    return 0;  // the box was closed and the call returned
  });
}

TEST_F(WindowTest, TheMessageBoxIsACentredUntitledDialogThatEnterCloses) {
  Child child = BoxInChild(kMessage);
  const ::Window box = eye.WaitShownOf(child.Pid(), 5000);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(eye.Utf8(box, "_NET_WM_NAME"), "") << "no title of the program's own";
  EXPECT_EQ(eye.AtomNames(box, "_NET_WM_WINDOW_TYPE"),
            (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
  const tk::PixelRect r = eye.Rect(box);
  EXPECT_NEAR(r.left + r.right, 1024, 1) << "centred on the screen";
  EXPECT_NEAR(r.top + r.bottom, 768, 1);

  const tk::Raster shot = eye.Capture(r);
  const std::uint32_t face = shot.At(2, 2);
  int textInk = 0;
  for (int y = 0; y < shot.height / 2; ++y)
    for (int x = 0; x < shot.width; ++x) textInk += shot.At(x, y) != face;
  EXPECT_GT(textInk, 40) << "the text is drawn";

  EXPECT_TRUE(child.Running()) << "the box waits for the user";
  // The keys go to the box only once it has taken the focus; before that, wherever the
  // pointer or the focus was.
  ASSERT_TRUE(eye.WaitFocused(box, 5000)) << "the box takes the keyboard";
  eye.Key(XK_Return);
  EXPECT_EQ(child.Wait(5000), 0);
}

TEST_F(WindowTest, AClickOnOkClosesTheMessageBoxAndAClickBesideItDoesNot) {
  Child child = BoxInChild(kMessage);
  const ::Window box = eye.WaitShownOf(child.Pid(), 5000);
  ASSERT_NE(box, 0u);
  const tk::PixelRect r = eye.Rect(box);
  eye.Click(r.left + 4, r.top + 4, 1);
  EXPECT_FALSE(child.Wait(300)) << "only OK closes it";
  // OK sits centred along the bottom edge.
  eye.Click((r.left + r.right) / 2, r.bottom - 14 - 11, 1);
  EXPECT_EQ(child.Wait(5000), 0);
}

TEST_F(WindowTest, EveryLineOfAMessageIsShown) {
  Child one = BoxInChild("Run-time error '9'");
  const ::Window small = eye.WaitShownOf(one.Pid(), 5000);
  ASSERT_NE(small, 0u);
  const int oneLine = eye.Rect(small).bottom - eye.Rect(small).top;
  ASSERT_TRUE(eye.WaitFocused(small, 5000));
  eye.Key(XK_Escape);
  ASSERT_EQ(one.Wait(5000), 0);

  Child three = BoxInChild("Run-time error '9':\n\nSubscript out of range");
  const ::Window tall = eye.WaitShownOf(three.Pid(), 5000);
  ASSERT_NE(tall, 0u);
  EXPECT_GT(eye.Rect(tall).bottom - eye.Rect(tall).top, oneLine + 20);
  ASSERT_TRUE(eye.WaitFocused(tall, 5000));
  eye.Key(XK_Return);
  EXPECT_EQ(three.Wait(5000), 0);
}

TEST_F(WindowTest, ExitEndsTheProcessWithItsStatusAndItsWindowsGone) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  Child child = Child::Fork([&go]() -> int {
    x11::X11System sys(x11::OpenConnectionOrExit());
    tk::WindowSpec spec;
    spec.caption = "about to end";
    const tk::WindowId id = sys.CreateWindow(spec);
    sys.SetWindowRect(id, {10, 10, 30, 30});
    sys.SetVisible(id, true);
    sys.Sleep(0);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) return 99;  // until the test has seen the window
    sys.Exit(3);
  });
  EXPECT_NE(eye.WaitShownOf(child.Pid(), 5000), 0u);
  ASSERT_EQ(write(go[1], "x", 1), 1);
  EXPECT_EQ(child.Wait(5000), 3);
  eye.Sync();
  EXPECT_TRUE(eye.Shown("about to end").empty());
  close(go[0]);
  close(go[1]);
}

}  // namespace
