/*
 * Drives one probe form through the toolkit on a headless desktop and checks what happens, in what
 * order and when. The form's constructor, load handler, mouse handler and first timer append words
 * to the shared list calls, from which the tests read order and number. Time is the desktop's own
 * clock, moved on by Sleep and WaitForEvent, so due times are checked to the millisecond. A test
 * moves the clock first and then runs DoEvents, which hands out the timers and input that are due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "support/harness.h"

using namespace winapi;  // the Win32 names, as the program speaks them

namespace {

std::vector<std::string> calls;

class FrmProbe final : public tk::Form {
 public:
  // Timer1 runs from the start and logs; Timer2 starts switched off, and the tests that need it
  // switch it on. The word built comes after both timers exist, since members are initialised
  // before the constructor's body runs.
  FrmProbe()
      : tk::Form(Design()),
        Timer1(*this, 100, true, [] { calls.push_back("timer"); }),
        Timer2(*this, 30, false, nullptr) {
    calls.push_back("built");
  }
  tk::Timer Timer1;
  tk::Timer Timer2;  // no handler, like the walker's own timer
  void Form_Load() override;
  void Form_MouseDown(std::int16_t, std::int16_t, float, float) override {
    calls.push_back("press");
  }
  static tk::FormDesign Design() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    d.Left = 150;
    d.Top = 300;
    d.Width = 450;
    d.Height = 300;
    d.BackColor = 0x0000FF;
    return d;
  }
};
tk::FormInstance<FrmProbe> frmProbe;

// Defined after frmProbe because it uses it. Left goes from the design's 150 to 165, so a loaded
// form can be told from the bare design.
void FrmProbe::Form_Load() {
  calls.push_back("load begins");
  // A use from inside the load handler finds the same, already loaded, instance.
  frmProbe->Left(frmProbe->Left() + 15);
  calls.push_back("load ends");
}

class ToolkitTest : public ::testing::Test {
 protected:
  // Runs after the fixture's members are set up, so anything logged while the fresh desktop was
  // made is dropped too.
  void SetUp() override { calls.clear(); }
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
};

TEST_F(ToolkitTest, FirstUseLoadsTheFormAndItsLoadHandlerEndsFirst) {
  const float left = frmProbe->Left();
  calls.push_back("first use returns");
  EXPECT_EQ(left, 165);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"built", "load begins", "load ends", "first use returns"}));
  frmProbe->Top();
  EXPECT_EQ(calls.size(), 4u) << "a second use loads nothing";
  const headless::Window* w = desktop.Find(frmProbe->Window());
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->visible) << "a form is built hidden";
}

TEST_F(ToolkitTest, UnloadDestroysTheWindowAndTheNextUseLoadsAfresh) {
  const tk::WindowId first = frmProbe->Window();
  frmProbe->Left(9999);
  frmProbe.Unload();
  EXPECT_EQ(desktop.Find(first), nullptr);
  EXPECT_EQ(frmProbe->Left(), 165) << "a fresh form starts from its design";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "load begins"), 2);
}

TEST_F(ToolkitTest, GeometryGivesBackWhatWasSetAlsoOffScreenAndBelowAPixel) {
  frmProbe->Move(-30000.25f, -30000, 120, 270);
  EXPECT_EQ(frmProbe->Left(), -30000.25f);
  EXPECT_EQ(frmProbe->Width(), 120);
  // Ten steps of 4 twips, each less than the 15 of a pixel, add 40 to -30000.25.
  for (int i = 0; i < 10; ++i) frmProbe->Left(frmProbe->Left() + 4);
  EXPECT_EQ(frmProbe->Left(), -29960.25f) << "moves smaller than a pixel add up";
  frmProbe->Move(7, 8);
  EXPECT_EQ(frmProbe->Height(), 270) << "Move without a size keeps it";
  const headless::Window* w = desktop.Find(frmProbe->Window());
  // 7 and 8 twips both give pixel 0, so the position is rounded down and not to the nearest; 120
  // and 270 twips are 8 and 18 pixels.
  EXPECT_EQ(w->outer, (tk::PixelRect{0, 0, 8, 18}));
}

TEST_F(ToolkitTest, ATimerFiresOnlyInsideThePumpAndNeverWhileTheThreadSleeps) {
  frmProbe->Show();
  // Three periods of 100 ms pass, yet the pump fires once. The next time counts from that pump:
  // nothing after 99 ms more, one after 100.
  Sleep(350);
  EXPECT_TRUE(std::count(calls.begin(), calls.end(), "timer") == 0);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1) << "no catching up on missed ticks";
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1) << "not due again yet";
  Sleep(99);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1);
  Sleep(1);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 2);
}

TEST_F(ToolkitTest, ATimerWithoutAHandlerKeepsItsTimeAndHoldsUpNoOther) {
  frmProbe->Show();
  frmProbe->Timer2.Enabled(true);
  const std::uint64_t start = tk::System().Milliseconds();
  Sleep(100);  // both due at this pump
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1);
  // Its first time, start + 30, had long passed; the pump at 100 sets the next to 100 + 30, not to
  // 60.
  EXPECT_EQ(frmProbe->Timer2.DueAt(), start + 130) << "its next time counts from this pump";
  Sleep(30);  // only the one without a handler
  tk::DoEvents();
  EXPECT_EQ(frmProbe->Timer2.DueAt(), start + 160);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1);
  Sleep(70);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 2);
}

TEST_F(ToolkitTest, SwitchingOnARunningTimerDoesNotRestartIt) {
  frmProbe->Show();
  Sleep(60);
  frmProbe->Timer1.Enabled(true);
  // 60 + 40 = 100 ms, the time fixed when the form loaded; a restart at 60 would have moved it to
  // 160.
  Sleep(40);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1);
  frmProbe->Timer1.Enabled(false);
  Sleep(500);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1) << "a stopped timer is silent";
  frmProbe->Timer1.Enabled(true);
  Sleep(99);
  tk::DoEvents();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer"), 1) << "a started timer counts afresh";
}

TEST_F(ToolkitTest, AWaitForAnEventEndsAtTheFirstInputOrDueTimerAndIsOneTurnWithoutTimers) {
  struct Case {
    const char* what;
    bool timer;          // Timer1 (100 ms, a handler) running
    bool quietTimer;     // Timer2 (30 ms, no handler) running
    std::int64_t press;  // ms after the start when the form is pressed, or -1
    std::uint64_t ends;  // ms after the start when the wait returns
    const char* dispatched;
  };
  // With both timers on, the 30 ms one comes due first, but the wait lasts until 100. With no
  // timer, a press set for 40 is still to come when the single turn ends at 1, so the pump finds
  // nothing. At equal times the press is handled before the timer.
  const Case cases[] = {
      {"the timer", true, false, -1, 100, "timer"},
      {"an input before the timer", true, false, 40, 40, "press"},
      {"an input at the timer's time", true, false, 100, 100, "press timer"},
      {"no timer: one turn", false, false, -1, 1, ""},
      {"no timer and an input later: still one turn", false, false, 40, 1, ""},
      {"a timer without a handler wakes nothing", true, true, -1, 100, "timer"},
      {"only a timer without a handler: one turn", false, true, -1, 1, ""},
  };
  for (const Case& c : cases) {
    headless::HeadlessSystem& d = harness::FreshDesktop();
    frmProbe->Show();
    frmProbe->Timer1.Enabled(c.timer);
    frmProbe->Timer2.Enabled(c.quietTimer);
    const std::uint64_t start = d.Now();
    const headless::Window* w = d.Find(frmProbe->Window());
    if (c.press >= 0) {
      d.ScheduleMouseDown(start + static_cast<std::uint64_t>(c.press), w->outer.left + 2,
                          w->outer.top + 2, 1);
    }
    // Show has just logged the building and loading of the form; only what the pump dispatches may
    // count below.
    calls.clear();
    tk::WaitForEvent(1);
    EXPECT_EQ(d.Now() - start, c.ends) << c.what;
    tk::DoEvents();
    std::string got;
    for (const std::string& call : calls) got += (got.empty() ? "" : " ") + call;
    EXPECT_EQ(got, c.dispatched) << c.what << ": the pump right after dispatches it";
  }
}

TEST_F(ToolkitTest, AWaitForAnEventWithATimerAlreadyDueReturnsAtOnce) {
  frmProbe->Show();
  Sleep(150);
  const std::uint64_t before = desktop.Now();
  // The 100 ms timer has been due for 50 ms, so the clock must not move.
  tk::WaitForEvent(1);
  EXPECT_EQ(desktop.Now(), before);
}

TEST_F(ToolkitTest, RandomNumbersAreWholeFractionsOfTwoToTheTwentyFourBelowOne) {
  tk::Randomize();
  for (int i = 0; i < 200000; ++i) {
    const float r = tk::Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // A float has 24 significant bits, so each k / 2^24 below one is exact, and so is the product
    // in double. Any fraction left over would mean a finer step. The largest value that passes is
    // 1 - 2^-24.
    const double k = double{r} * 16777216.0;
    ASSERT_EQ(k, std::floor(k));
  }
}

TEST_F(ToolkitTest, TimeTextIsTwentyFourHourWithLeadingZeros) {
  // 9 x 3600 + 5 x 60 + 9 seconds need a leading zero in each part; 86399 is the last second
  // before midnight.
  const std::pair<std::int32_t, const char*> cases[] = {{0, "00:00:00"},
                                                        {1, "00:00:01"},
                                                        {3600 * 9 + 60 * 5 + 9, "09:05:09"},
                                                        {86399, "23:59:59"},
                                                        {13 * 3600, "13:00:00"}};
  for (const auto& [seconds, text] : cases) {
    tk::testing::ScriptTimeOfDay(seconds);
    EXPECT_EQ(tk::TimeText(), text);
  }
}

TEST_F(ToolkitTest, RgbPutsRedInTheLowestByte) {
  EXPECT_EQ(tk::RGB(1, 2, 3), 0x030201u);
  // 254, 127 and 200 are FE, 7F and C8, so the blue part C8 stands first in the number.
  EXPECT_EQ(tk::RGB(254, 127, 200), 0xC87FFEu);
}

TEST_F(ToolkitTest, EndTakesEveryFormAwayAndNothingAfterItRuns) {
  frmProbe->Show();
  bool after = false;
  const auto status = harness::RunUntilEnd([&] {
    tk::End(0);
    after = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(after);
  EXPECT_TRUE(desktop.Windows().empty());
}

TEST_F(ToolkitTest, ARunTimeErrorSaysSoAndEndsWithAFailureStatus) {
  const auto status = harness::RunUntilEnd([] { tk::RaiseError(9, "Subscript out of range"); });
  EXPECT_EQ(status, 1);
  ASSERT_EQ(desktop.Messages().size(), 1u);
  EXPECT_NE(desktop.Messages()[0].find("Subscript out of range"), std::string::npos);
}

// A harness that does not expect the end sees only what the end says: it names the status
// and the error that brought it, and a later end does not repeat an old message.
TEST_F(ToolkitTest, AnEndNobodyCaughtSaysItsStatusAndTheMessageBeforeIt) {
  std::string said;
  // Caught here without RunUntilEnd, to read the exception's own text. If nothing were thrown,
  // said would stay empty and the checks would fail; in the second half it would still hold the
  // first text and fail the exact comparison.
  try {
    tk::RaiseError(7, "Out of memory");
  } catch (const std::exception& e) {
    said = e.what();
  }
  EXPECT_NE(said.find("status 1"), std::string::npos) << said;
  EXPECT_NE(said.find("Run-time error '7'"), std::string::npos) << said;
  EXPECT_NE(said.find("Out of memory"), std::string::npos) << said;
  try {
    tk::End(0);
  } catch (const std::exception& e) {
    said = e.what();
  }
  EXPECT_EQ(said, "the program ended with status 0");
}

TEST_F(ToolkitTest, HeadlessTextIsOneEmForWideCharactersAndHalfAnEmForOthers) {
  tk::FontSpec gothic{"ＭＳ Ｐゴシック", 8.25f, 400, 128};
  // 8.25 points at 96 dots per inch are 11 pixels, the em; a narrow character takes 5.5, and five
  // of them 27.5.
  EXPECT_EQ(desktop.TextWidthPx(gothic, "ふぁいと！！"), 66.0f);  // six wide: 6 × 11
  EXPECT_EQ(desktop.TextWidthPx(gothic, "12:00"), 27.5f);         // five narrow
  EXPECT_EQ(desktop.TextWidthPx(gothic, ""), 0.0f);
}

}  // namespace
