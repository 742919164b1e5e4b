// A failed shaping on real windows: the real message box with its fixed text, one OK
// button, no title and no icon, and then the end of the program with every window gone.
#include <gtest/gtest.h>

#include <functional>

#include "real_desktop.h"
#include "shape/mod_RGN_Data.h"
#include "test_forms.h"

namespace {

using real::plainForm;

struct Case {
  const char* what;
  std::function<void()> shape;
  const wchar_t* message;
};

TEST(Win32MessageBoxTest, AFailedShapingShowsItsFixedMessageThenEndsTheProgram) {
  static real::PlainForm windowless;  // a form whose window was never made
  const Case cases[] = {
      {"a record ExtCreateRegion cannot read",
       [] {
         mod_RGN_Proc::FrameRgn[7].rdh.dwSize = 0;
         mod_RGN_Proc::SetWindowShape(7, *plainForm);
       },
       L"\u30EA\u30FC\u30B8\u30E7\u30F3\u30C7\u30FC\u30BF\u306E\u8AAD\u307F\u8FBC\u307F\u306B"
       L"\u5931\u6557\u3057\u307E\u3057\u305F\u3002"},
      {"a window that takes no region", [] { mod_RGN_Proc::SetWindowShape(7, windowless); },
       L"\u30A6\u30A3\u30F3\u30C9\u30A6\u306E\u6574\u5F62\u306B\u5931\u6557\u3057\u307E\u3057"
       L"\u305F\u3002"},
  };
  for (const Case& c : cases) {
    real::FreshDesktop();
    mod_RGN_Data::LoadFrames();
    plainForm->Show();
    const HWND walker = plainForm->hWnd();
    real::MessageBoxWatcher watcher;
    EXPECT_EQ(real::RunUntilEnd(c.shape), 1) << c.what;
    const std::vector<real::SeenBox>& seen = watcher.Finish();
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].text, c.message) << c.what;
    EXPECT_EQ(seen[0].caption, L"") << "no title of the program's own";
    EXPECT_EQ(seen[0].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_FALSE(seen[0].iconShown);
    EXPECT_FALSE(IsWindow(walker)) << "every window is gone at the end";
  }
}

}  // namespace
