// Close requests from outside the program (Alt+F4, a task manager, a window manager's close):
// the walker's ends the program as its quit command does; the balloon's windows ignore
// theirs; the version box, which has a close box, unloads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "support/walker_fixture.h"
#include "walker/frm_Version.h"

namespace {

using walker_fixture::kSpeak;

TEST(CloseRequestTest, ClosingTheWalkerEndsTheProgramWithStatusZeroAndNoWindowLeft) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  FrmWalker& w = walker_fixture::Load({});
  frm_Version->Show();  // also with the version box open
  desktop.ScheduleClose(desktop.Now(), w.Window());
  bool returned = false;
  const auto status = harness::RunUntilEnd([&] {
    tk::DoEvents();
    returned = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned) << "nothing runs after the end";
  EXPECT_TRUE(desktop.Windows().empty());
  EXPECT_EQ(desktop.ExitStatus(), 0);
}

TEST(CloseRequestTest, ClosingAWalkerThatWaitsForItsBalloonEndsTheProgramThere) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  FrmWalker& w = walker_fixture::Load({6, false});
  w.Left(1000);
  desktop.ScheduleClose(desktop.Now() + 700, w.Window());
  tk::testing::ScriptRandom({kSpeak, 0.0f});
  const auto status = harness::RunUntilEnd([] { mod_Sub::WalkStep(); });
  EXPECT_EQ(status, 0);
  EXPECT_LT(desktop.Now(), 800u) << "at the first pump after the request";
  EXPECT_TRUE(desktop.Windows().empty());
}

// Each of the balloon's three windows, asked to close while the balloon is up: the request
// is ignored, the balloon goes after its two seconds and the walker walks on.
TEST(CloseRequestTest, TheBalloonsWindowsIgnoreCloseRequests) {
  struct Case {
    std::string name;
    std::function<tk::WindowId()> window;
  };
  const std::vector<Case> cases = {
      {"left cap", [] { return frmL->Window(); }},
      {"strip", [] { return frmC->Window(); }},
      {"right cap", [] { return frmR->Window(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::HeadlessSystem& desktop = harness::FreshDesktop();
    FrmWalker& w = walker_fixture::Load({6, false});
    w.Left(1000);
    const std::uint64_t start = desktop.Now();
    bool asked = false;
    tk::WindowId closed = 0;
    desktop.OnClock([&](std::uint64_t now) {
      if (now > start + 10000) tk::End(3);  // a walker that would wait for ever
      if (!asked && frmC.Loaded() && frmC->Visible()) {
        asked = true;
        closed = c.window();
        desktop.ScheduleClose(now, closed);
      }
    });
    tk::testing::ScriptRandom({kSpeak, 0.0f});
    const auto status = harness::RunUntilEnd([] { mod_Sub::WalkStep(); });
    ASSERT_FALSE(status.has_value()) << "the program goes on";
    ASSERT_TRUE(asked);
    EXPECT_EQ(desktop.Now() - start, 2000u) << "the balloon went on time";
    EXPECT_TRUE(w.timerEnabled);
    ASSERT_NE(desktop.Find(closed), nullptr) << "the window is still there";
    EXPECT_FALSE(desktop.Find(closed)->visible);
    EXPECT_TRUE(frmL.Loaded() && frmC.Loaded() && frmR.Loaded());

    const float before = w.Left();
    tk::testing::ScriptRandom({0.5f});
    mod_Sub::WalkStep();
    EXPECT_EQ(w.Left(), before + static_cast<float>(mod_Sub::Speed)) << "the walker walks on";
  }
}

}  // namespace
