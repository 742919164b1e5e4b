// What Windows cannot make: with the process's GDI objects used up (the test holds every
// one that is left), a form's persistent image or a font cannot be made. The program shows
// its run-time error box and ends with status 1, never drawing through a null handle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_desktop.h"
#include "test_forms.h"

namespace {

using real::plainForm;

// Takes every GDI object the process can still make, and gives them back at its end.
class Hoard {
 public:
  Hoard() {
    for (;;) {
      HPEN pen = CreatePen(PS_SOLID, 1, 0);
      if (pen == nullptr) break;
      held_.push_back(pen);
    }
  }
  ~Hoard() {
    for (HPEN pen : held_) DeleteObject(pen);
  }
  Hoard(const Hoard&) = delete;
  Hoard& operator=(const Hoard&) = delete;
  std::size_t Size() const { return held_.size(); }

 private:
  std::vector<HPEN> held_;
};

TEST(Win32CreationFailureTest, WhatCannotBeMadeIsTheRunTimeErrorAndTheEndWithStatusOne) {
  struct Case {
    const char* what;
    bool loadedBefore;  // the form and its image made before the objects run out
    std::function<void()> use;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"a form's persistent image", false, [] { plainForm->Show(); },
       L"Run-time error '480':\n\nCan't create AutoRedraw image"},
      {"a font", true, [] { plainForm->TextWidth("abc"); },
       L"Run-time error '7':\n\nOut of memory"},
  };
  for (const Case& c : cases) {
    real::FreshDesktop();
    if (c.loadedBefore) plainForm.Get();
    std::optional<int> status;
    std::vector<real::SeenBox> seen;
    {
      real::MessageBoxWatcher watcher;
      Hoard hoard;
      ASSERT_GT(hoard.Size(), 0u);
      ASSERT_EQ(CreateCompatibleDC(nullptr), nullptr) << "nothing more can be made";
      status = real::RunUntilEnd(c.use);
      seen = watcher.Finish();
    }
    EXPECT_EQ(status, 1) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].text, c.message) << c.what;
    EXPECT_EQ(seen[0].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(FindWindowW(win32::kFormClass, L"PlainForm"), nullptr) << "every window is gone";
  }
  // Once the objects are back, forms draw again.
  win32::Win32System& desktop = real::FreshDesktop();
  plainForm->Show();
  tk::DoEvents();
  EXPECT_GT(desktop.PersistentImage(plainForm->Window()).width, 0);
}

}  // namespace
