// The pop-up menu's loop, played through XTest from inside the loop's own turns (the loop
// owns the thread while it waits).
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/keysym.h>

#include <functional>

#include "platform/menu_look.h"

namespace {

using tk::PixelRect;
using x11test::WindowTest;

const std::vector<tk::MenuEntry> kEntries = {
    {"バージョン情報", false}, {"-", true}, {"終了", false}};

// A user of the open menu: each turn of the menu's loop runs the next step, once the
// menu is on screen; the turns come every few milliseconds.
class MenuTest : public WindowTest {
 protected:
  using Step = std::function<void(const PixelRect& menu, const tk::MenuLayout& layout)>;
  int Run(std::vector<Step> steps) {
    const tk::FontSpec font = tk::MenuFont();
    std::vector<float> widths;
    for (const tk::MenuEntry& e : kEntries)
      widths.push_back(sys->FontCache().Width(font, e.caption));
    const tk::MenuLayout layout = tk::LayOutMenu(kEntries, widths, sys->FontCache().Height(font));
    eye.MoveTo(200, 150);
    menu = {};
    turns = 0;
    std::size_t next = 0;
    return sys->PopupMenu(0, kEntries, [&] {
      ++turns;
      if (menu.Empty()) menu = eye.Rect(eye.WaitShown("sanpo menu", 2000));
      if (next < steps.size()) {
        steps[next++](menu, layout);
      } else if (turns > 2000) {
        eye.Key(XK_Escape);  // a test that went wrong must not hang
      }
      return sys->Milliseconds() + 4;
    });
  }
  static std::pair<int, int> Middle(const PixelRect& menu, const PixelRect& row) {
    return {menu.left + (row.left + row.right) / 2, menu.top + (row.top + row.bottom) / 2};
  }
  Step ClickEntry(int i, unsigned button = 1) {
    return [this, i, button](const PixelRect& m, const tk::MenuLayout& l) {
      const auto [x, y] = Middle(m, l.rows[static_cast<std::size_t>(i)]);
      eye.Click(x, y, button);
    };
  }
  Step Press(unsigned long key) {
    return [this, key](const PixelRect&, const tk::MenuLayout&) { eye.Key(key); };
  }
  static Step Idle() {
    return [](const PixelRect&, const tk::MenuLayout&) {};
  }
  PixelRect menu{};
  int turns = 0;
};

TEST_F(MenuTest, ALeftClickOnAnEntryPicksIt) {
  EXPECT_EQ(Run({ClickEntry(2)}), 2);
  EXPECT_EQ(menu.left, 200) << "top-left at the pointer";
  EXPECT_EQ(menu.top, 150);
  XSync(sys->Link().display, False);  // its end has reached the server, not only left us
  EXPECT_TRUE(eye.Shown("sanpo menu").empty()) << "the menu is gone after the pick";
  EXPECT_EQ(Run({ClickEntry(0)}), 0);
}

TEST_F(MenuTest, DismissalsPickNothing) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Step clickElsewhere = [this](const PixelRect& m, const tk::MenuLayout&) {
    eye.Click(m.right + 40, m.bottom + 40, 1);
  };
  for (const Case& c :
       {Case{"Esc", {Press(XK_Escape)}}, Case{"a click elsewhere", {clickElsewhere}},
        Case{"a right click on an entry, then Esc", {ClickEntry(0, 3), Idle(), Press(XK_Escape)}},
        Case{"a click on the separator, then Esc", {ClickEntry(1), Idle(), Press(XK_Escape)}}}) {
    EXPECT_EQ(Run(c.steps), -1) << c.what;
  }
}

TEST_F(MenuTest, KeysMoveTheHighlightAndEnterPicks) {
  EXPECT_EQ(Run({Press(XK_Down), Press(XK_Down), Press(XK_Return)}), 2);
  EXPECT_EQ(Run({Press(XK_Up), Press(XK_Up), Press(XK_KP_Enter)}), 0);
  EXPECT_EQ(Run({Press(XK_Return), Press(XK_Escape)}), -1) << "Enter with nothing lit";
}

TEST_F(MenuTest, TheEntryUnderThePointerIsLit) {
  std::uint32_t lit = 0, unlit = 0;
  const Step look = [&](const PixelRect& m, const tk::MenuLayout& l) {
    const tk::Raster shot = eye.Capture(m);
    lit = shot.At(l.rows[0].left + 3, l.rows[0].top + 2) & 0xFFFFFF;
    unlit = shot.At(l.rows[2].left + 3, l.rows[2].top + 2) & 0xFFFFFF;
  };
  const Step hover = [this](const PixelRect& m, const tk::MenuLayout& l) {
    const auto [x, y] = Middle(m, l.rows[0]);
    eye.MoveTo(x, y);
  };
  Run({hover, Idle(), look, Press(XK_Escape)});
  EXPECT_EQ(lit, 0x3399FFu);
  EXPECT_EQ(unlit, tk::ResolveColor(tk::kButtonFace) & 0xFFFFFF);
}

TEST_F(MenuTest, TheLoopKeepsTurningAndOtherWindowsEventsWaitForTheMenuToClose) {
  const tk::WindowId dialog = Shown({600, 100, 660, 140}, tk::WindowKind::FixedDialog, "other");
  Events();
  const Step closeOther = [&](const PixelRect&, const tk::MenuLayout&) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = X(dialog);
    e.xclient.message_type = XInternAtom(eye.display(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(eye.display(), "WM_DELETE_WINDOW", False));
    XSendEvent(eye.display(), X(dialog), False, NoEventMask, &e);
    eye.Sync();
  };
  // A hundred turns with no input at all: the loop comes back to its caller each time,
  // which is what keeps the program's timers firing while the menu waits.
  std::vector<Step> steps{closeOther};
  steps.insert(steps.end(), 100, Idle());
  steps.push_back(Press(XK_Escape));
  EXPECT_EQ(Run(steps), -1);
  EXPECT_GE(turns, 102);
  const std::vector<tk::Event> later = Events();
  ASSERT_EQ(later.size(), 1u) << "read by the menu's loop, handed over after it";
  EXPECT_EQ(later[0].type, tk::EventType::CloseBox);
  EXPECT_EQ(later[0].window, dialog);
}

TEST_F(MenuTest, ThePointerIsFreeAgainAfterTheMenu) {
  const tk::WindowId probe = Shown({700, 500, 740, 540});
  Events();
  EXPECT_EQ(Run({Press(XK_Escape)}), -1);
  eye.Click(710, 510, 3);
  const std::vector<tk::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window, probe);
}

// The menu takes the keyboard only once it shows: a key typed just before, which went to
// the window under the pointer, is the menu's all the same, as are keys typed ahead.
TEST_F(MenuTest, KeysTypedInAnotherOfOurWindowsAsTheMenuComesUpAreTheMenus) {
  const tk::WindowId probe = Shown({180, 130, 260, 200});
  struct Case {
    const char* what;
    std::vector<unsigned long> keys;
    int pick;
  };
  for (const Case& c : {Case{"Esc", {XK_Escape}, -1}, Case{"Down, Enter", {XK_Down, XK_Return}, 0},
                        Case{"Up, Enter", {XK_Up, XK_Return}, 2}}) {
    SCOPED_TRACE(c.what);
    Events();
    eye.MoveTo(200, 150);  // over the probe: the keys go to it
    for (unsigned long key : c.keys) eye.Key(key);
    EXPECT_EQ(Run({}), c.pick);
    EXPECT_LE(turns, 2000) << "closed by the keys, not by the test's own Esc";
    for (const tk::Event& e : Events()) {
      EXPECT_FALSE(e.window == probe && e.type == tk::EventType::KeyEscape) << "nor left over";
    }
  }
}

TEST_F(MenuTest, AMenuThatCannotTakeThePointerClosesAtOnceAsIfDismissed) {
  // Another client holds the pointer: no click beside the menu would ever reach it, so a
  // menu left open could not be closed.
  ASSERT_EQ(XGrabPointer(eye.display(), eye.Root(), False, ButtonPressMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime),
            GrabSuccess);
  eye.Sync();
  const int picked = Run({Idle()});
  XUngrabPointer(eye.display(), CurrentTime);
  eye.Sync();
  XSync(sys->Link().display, False);
  EXPECT_EQ(picked, -1);
  EXPECT_EQ(turns, 0) << "it never waited for a pick";
  EXPECT_TRUE(eye.Shown("sanpo menu").empty()) << "and its window is gone";
  EXPECT_EQ(Run({ClickEntry(2)}), 2) << "with the pointer free again, the menu works";
}

}  // namespace
