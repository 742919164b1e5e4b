// The pop-up menu on a real TrackPopupMenu: its entries, where it opens, picks and
// dismissals, and the toolkit's timers firing while it waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "real_desktop.h"

namespace {

// The walker's menu, on a form whose timer plays the user: once the menu has stayed
// open for a few of its ticks, it reads the menu and posts the keys of a pick.
class MenuForm final : public tk::Form {
 public:
  MenuForm()
      : tk::Form(TheDesign()),
        Timer1(*this, 20, false, [this] { Timer1_Timer(); }),
        mpop("mpop", false),
        mver(mpop, "バージョン情報", [this] { clicked.push_back("mver"); }),
        sep(mpop, "-"),
        mend(mpop, "終了", [this] { clicked.push_back("mend"); }) {}

  tk::Timer Timer1;
  tk::Menu mpop, mver, sep, mend;
  std::vector<UINT> keys;  // posted to the menu once it has been open for kHoldTicks
  std::vector<std::string> clicked;
  int ticks = 0;
  HWND menuWindow = nullptr;
  std::vector<std::wstring> captions;  // "-" for a separator
  RECT menuAt{};

  static constexpr int kHoldTicks = 5;

 private:
  static tk::FormDesign TheDesign() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    d.ShowInTaskbar = false;
    d.Left = 1500;
    d.Top = 1500;
    d.Width = 480;
    d.Height = 480;
    return d;
  }
  void ReadMenu() {
    menuWindow = FindWindowW(L"#32768", nullptr);
    if (menuWindow == nullptr) return;
    GetWindowRect(menuWindow, &menuAt);
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_STRING;
      wchar_t text[64] = {};
      item.dwTypeData = text;
      item.cch = 63;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
      captions.push_back((item.fType & MFT_SEPARATOR) != 0 ? L"-" : text);
    }
  }
  void Timer1_Timer() {
    if (++ticks != kHoldTicks) return;
    ReadMenu();
    for (UINT key : keys) PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
  }
};
tk::FormInstance<MenuForm> menuForm;

TEST(Win32MenuTest, TheMenuOpensAtThePointerWithItsEntriesAndTheSeparator) {
  real::FreshDesktop();
  menuForm->Show();
  SetCursorPos(200, 150);
  menuForm->keys = {VK_ESCAPE};
  menuForm->Timer1.Enabled(true);
  menuForm->PopupMenu(menuForm->mpop);
  ASSERT_NE(menuForm->menuWindow, nullptr) << "the menu was open while the timer ticked";
  EXPECT_EQ(menuForm->captions,
            (std::vector<std::wstring>{L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831", L"-",
                                       L"\u7D42\u4E86"}));
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(menuForm->menuAt.left, cursor.x) << "its top-left corner is at the pointer";
  EXPECT_EQ(menuForm->menuAt.top, cursor.y);
}

TEST(Win32MenuTest, APickRunsItsHandlerAfterTheMenuHasClosedAndADismissalRunsNone) {
  struct Case {
    std::vector<UINT> keys;
    std::vector<std::string> clicked;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, {"mver"}},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {"mend"}},  // the separator is stepped over
      {{VK_UP, VK_RETURN}, {"mend"}},
      {{VK_ESCAPE}, {}},
  };
  for (const Case& c : cases) {
    real::FreshDesktop();
    menuForm->Show();
    SetCursorPos(200, 150);
    menuForm->keys = c.keys;
    menuForm->Timer1.Enabled(true);
    menuForm->PopupMenu(menuForm->mpop);
    EXPECT_EQ(menuForm->clicked, c.clicked) << c.keys.size() << " keys";
    EXPECT_EQ(FindWindowW(L"#32768", nullptr) != nullptr &&
                  IsWindowVisible(FindWindowW(L"#32768", nullptr)),
              false)
        << "the menu has closed";
  }
}

TEST(Win32MenuTest, TimersKeepFiringWhileTheMenuWaits) {
  real::FreshDesktop();
  menuForm->Show();
  menuForm->keys = {};  // nobody picks: the menu stays open
  menuForm->Timer1.Enabled(true);
  // A second timer dismisses the menu after 300 ms, by then the first has fired often.
  int menuTicksAtEnd = 0;
  tk::Timer closer(*menuForm, 300, true, [&] {
    menuTicksAtEnd = menuForm->ticks;
    PostMessageW(FindWindowW(L"#32768", nullptr), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  const std::uint64_t opened = GetTickCount64();
  menuForm->PopupMenu(menuForm->mpop);
  closer.Enabled(false);
  EXPECT_GE(GetTickCount64() - opened, 300u);
  EXPECT_GE(menuTicksAtEnd, 8) << "a 20 ms timer over 300 ms";
  EXPECT_TRUE(menuForm->clicked.empty());
}

}  // namespace
