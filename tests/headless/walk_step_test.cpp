/*
 * Runs mod_Sub::WalkStep tick by tick on a headless desktop whose clock, input and random draws
 * are scripted, and checks the walker's frame, place, wrap, speech and menu. A test loads a
 * walker, may overwrite its Left, scripts the draws for the coming tick, steps, and then reads the
 * shared mod_Sub state, the forms and the desktop's counters. A speaking step blocks while the
 * balloon is up, so presses, menus and clock callbacks have to be set up before the call.
 */
#include <gtest/gtest.h>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "support/walker_fixture.h"

using namespace winapi;  // the Win32 names, as the program speaks them

namespace {

using walker_fixture::kQuiet;
using walker_fixture::kSpeak;
using walker_fixture::Start;

class WalkStepTest : public ::testing::Test {
 protected:
  FrmWalker& Walker(const Start& s) { return walker_fixture::Load(s); }
  // One scripted draw is enough for a quiet tick, because the phrase draw is taken only after a
  // speaking draw inside the band.
  void Step(float talkDraw = kQuiet) {
    tk::testing::ScriptRandom({talkDraw});
    mod_Sub::WalkStep();
  }
  // Initialized with the fixture, so a desktop exists before a test body loads the walker.
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
};

TEST_F(WalkStepTest, TheCounterRunsUpToNineteenAndBackToZero) {
  Walker({});
  // Forty ticks cover two full cycles: tick 19 shows frame 19, tick 20 is back at 0 and tick 21
  // shows 1.
  for (int i = 1; i <= 40; ++i) {
    Step();
    EXPECT_EQ(mod_Sub::FrameNo, i % 20);
    EXPECT_EQ(walker_fixture::Outline(desktop), walker_fixture::Record(i % 20));
  }
}

TEST_F(WalkStepTest, EveryTickMovesBySpeedInTwipsAlsoBelowAPixel) {
  FrmWalker& w = Walker({5, true});
  const float start = w.Left();
  // Seven ticks of 5 twips make 35, or two and a third pixels at 15 twips each; rounding Left to
  // whole pixels on any tick would miss that sum.
  for (int i = 0; i < 7; ++i) Step();
  EXPECT_EQ(w.Left(), start - 35);
}

TEST_F(WalkStepTest, TheWrapIsStrictAndTestedBeforeTheMove) {
  struct Case {
    bool left;
    float before;    // Left at the start of the tick, as an offset from the wrap point
    float expected;  // Left after the tick, as an offset from the re-entry point, or absolute
    bool wraps;
  };
  const float sw = 15360;  // 1024 pixels at 15 twips
  // Going right from 15360.5, the walker is first put at -480 and then moved, ending at -473. From
  // exactly 15360 it moves on to 15367 and would wrap on the tick after.
  const Case cases[] = {
      {false, 0, sw + 7, false},      // exactly the screen width: not yet
      {false, 0.5f, -480 + 7, true},  // just past it: back in from the left, by Speed
      {true, 0, -480 - 7, false},     // exactly minus the width: not yet
      {true, -0.5f, sw - 7, true},    // just below it: back in from the right
  };
  for (const Case& c : cases) {
    harness::FreshDesktop();
    FrmWalker& w = Walker({7, c.left});
    w.Left(c.left ? -480 + c.before : sw + c.before);
    Step();
    EXPECT_EQ(w.Left(), c.expected) << (c.left ? "left " : "right ") << c.before;
  }
}

TEST_F(WalkStepTest, ATalkDrawOfThreeSpeaksOnlyInsideTheBandAndTheBandIsStrict) {
  // Right: Left after the move must be below screen width - TalkLimit (2970 twips here).
  // Left: it must be above TalkLimit (15360 - 2970 = 12390).
  struct Case {
    bool left;
    float afterMove;
    bool speaks;
  };
  const Case cases[] = {{false, 2969, true}, {false, 2970, false}, {false, 5000, false},
                        {true, 12391, true}, {true, 12390, false}, {true, 5000, false}};
  for (const Case& c : cases) {
    harness::FreshDesktop();
    FrmWalker& w = Walker({4, c.left});
    // Speed is signed, so subtracting it backs off either way: 2969 - 4 = 2965 going right, 12391
    // + 4 = 12395 going left. The step then lands exactly on afterMove, which is the value the
    // band test looks at.
    w.Left(c.afterMove - static_cast<float>(mod_Sub::Speed));
    // Counted from here because loading the walker has already used draws of its own.
    const auto draws = tk::testing::RandomDraws();
    tk::testing::ScriptRandom({kSpeak, 0.0f});
    mod_Sub::WalkStep();
    EXPECT_EQ(frmC.Loaded(), c.speaks) << c.afterMove;
    EXPECT_EQ(tk::testing::RandomDraws() - draws, c.speaks ? 2u : 1u)
        << "outside the band no phrase is drawn";
    EXPECT_TRUE(w.timerEnabled);
  }
}

TEST_F(WalkStepTest, ASpeakingTickPutsTheBalloonAtTheAnchorAndStandsStillUntilItGoes) {
  struct Case {
    bool left;
    float afterMove;
  };
  for (const Case& c : {Case{false, 1000}, Case{true, 14000}}) {
    headless::HeadlessSystem& d = harness::FreshDesktop();
    FrmWalker& w = Walker({6, c.left});
    w.Left(c.afterMove - static_cast<float>(mod_Sub::Speed));
    std::vector<std::pair<float, std::int32_t>> during;
    // Samples are taken only while the balloon is visible. They must all show the moved Left and
    // frame 1, so the move and the frame change have to come before the balloon appears.
    d.OnClock([&](std::uint64_t) {
      if (frmC.Loaded() && frmC->Visible()) during.emplace_back(w.Left(), mod_Sub::FrameNo);
    });
    const std::uint64_t start = d.Now();
    tk::testing::ScriptRandom({kSpeak, 0.0f});
    mod_Sub::WalkStep();
    EXPECT_EQ(d.Now() - start, 2000u) << "the step returns when the balloon has gone";
    EXPECT_TRUE(w.timerEnabled);
    ASSERT_FALSE(during.empty());
    for (const auto& [left, frame] : during) {
      EXPECT_EQ(left, c.afterMove);
      EXPECT_EQ(frame, 1);
    }
    // The balloon hangs from a point 100 twips below the walker's top. frmL's top is 300 above
    // that, so 200 above the walker, whichever way it walks.
    const float anchorY = w.Top() + 100;
    if (!c.left) {
      EXPECT_EQ(frmL->Left(), c.afterMove + 480) << "the tail starts at the walker's right edge";
      EXPECT_EQ(frmL->Width(), 120);
    } else {
      EXPECT_EQ(frmR->Left(), c.afterMove) << "the tail starts at the walker's left edge";
      EXPECT_EQ(frmR->Width(), 120);
    }
    EXPECT_EQ(frmL->Top(), anchorY - 300);
    EXPECT_FALSE(frmC->Visible());
  }
}

TEST_F(WalkStepTest, TimersKeepFiringWhileTheMenuIsOpen) {
  FrmWalker& w = Walker({6, false});
  // Left is set before the window is looked up, since the press point is computed from its pixel
  // rectangle. The step then moves the walker only 6 twips, less than half a pixel.
  w.Left(1000);
  // Right-click the walker one millisecond into the balloon; hold the menu for 3 s.
  const auto* win = desktop.Find(w.Window());
  desktop.ScheduleMouseDown(desktop.Now() + 1, win->outer.left + 15, win->outer.bottom - 2, 2);
  desktop.ScriptMenu(-1, 3000);
  tk::testing::ScriptRandom({kSpeak, 0.0f});
  bool hiddenWhileOpen = false;
  // An empty Menus() together with a hidden balloon means the hide came before the menu was
  // recorded. The single menu asserted after the step shows that one did open.
  desktop.OnClock([&](std::uint64_t) {
    if (desktop.Menus().empty() && frmC.Loaded() && !frmC->Visible() && w.timerEnabled)
      hiddenWhileOpen = true;
  });
  mod_Sub::WalkStep();
  ASSERT_EQ(desktop.Menus().size(), 1u);
  EXPECT_TRUE(hiddenWhileOpen) << "the balloon went on time while the menu was open";
  EXPECT_EQ(desktop.Menus()[0].captions, (std::vector<std::string>{"バージョン情報", "-", "終了"}));
}

TEST_F(WalkStepTest, TheBalloonWaitServesEachPressAtOnceAndEndsWhenTheHideTimerIsDue) {
  struct Case {
    const char* what;
    std::int64_t press;  // ms into the balloon when the walker is right-pressed, or -1
    std::uint32_t hold;  // how long the menu stays open
    std::uint64_t ends;  // ms into the balloon when the step returns
  };
  // The step ends at the later of the hide time and the menu's closing. A menu opened at 1500 and
  // held for 1000 ms ends it at 2500, while one opened and closed at 700 leaves the end at 2000.
  const Case cases[] = {
      {"no input", -1, 0, 2000},
      {"a menu dismissed at once", 700, 0, 2000},
      {"a menu open across the hide time", 1500, 1000, 2500},
      {"a press a millisecond before the hide", 1999, 0, 2000},
  };
  for (const Case& c : cases) {
    headless::HeadlessSystem& d = harness::FreshDesktop();
    FrmWalker& w = Walker({6, false});
    w.Left(1000);
    const auto* win = d.Find(w.Window());
    const std::uint64_t start = d.Now();
    if (c.press >= 0) {
      d.ScheduleMouseDown(start + static_cast<std::uint64_t>(c.press), win->outer.left + 15,
                          win->outer.bottom - 2, 2);
      d.ScriptMenu(-1, c.hold);
    }
    // Both counters are running totals, so they are read just before the step and compared as
    // differences.
    const std::uint64_t sleeps = d.SleepCalls(), waits = d.Waits();
    tk::testing::ScriptRandom({kSpeak, 0.0f});
    mod_Sub::WalkStep();
    EXPECT_EQ(d.Now() - start, c.ends) << c.what;
    EXPECT_FALSE(frmC->Visible()) << c.what;
    if (c.press >= 0) {
      ASSERT_EQ(d.Menus().size(), 1u) << c.what;
      EXPECT_EQ(d.Menus()[0].openedAt - start, static_cast<std::uint64_t>(c.press))
          << c.what << ": the press is served the moment it comes";
    }
    EXPECT_EQ(d.SleepCalls(), sleeps) << c.what << ": no sleeping turns while a timer runs";
    EXPECT_LE(d.Waits() - waits, 3u) << c.what << ": one wait per input or timer, no spinning";
  }
}

TEST_F(WalkStepTest, TheQuitCommandEndsTheProgramWhileABalloonIsShown) {
  FrmWalker& w = Walker({6, false});
  w.Left(1000);
  const auto* win = desktop.Find(w.Window());
  // At 500 ms the balloon still has 1500 ms to run, so the quit command arrives inside the nested
  // wait of WalkStep.
  desktop.ScheduleMouseDown(desktop.Now() + 500, win->outer.left + 15, win->outer.bottom - 2, 2);
  desktop.ScriptMenu(2);
  tk::testing::ScriptRandom({kSpeak, 0.0f});
  // Stays false only if ending the program never comes back into the interrupted step.
  bool returned = false;
  const auto status = harness::RunUntilEnd([&] {
    mod_Sub::WalkStep();
    returned = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(desktop.Windows().empty()) << "all windows gone, the balloon's too";
}

TEST_F(WalkStepTest, ALongRunKeepsItsInvariants) {
  // The real generator over 200,000 ticks: frames, wrap points, bands, the pause flag, and
  // no growth in windows, regions or timers.
  FrmWalker& w = walker_fixture::Load({9, true, true, 0.9f, 15});
  const float sw = tk::Screen.Width();
  const float speed = static_cast<float>(mod_Sub::Speed < 0 ? -mod_Sub::Speed : mod_Sub::Speed);
  int balloons = 0;
  for (int tick = 0; tick < 200000; ++tick) {
    const bool right = mod_Sub::Speed > 0;
    // Passing one interval and pumping events lets due timers fire first. The clock is read after
    // that, so only time spent in the explicit step below counts as speech.
    Sleep(static_cast<DWORD>(w.TimerInterval));
    tk::DoEvents();
    const std::uint64_t before = desktop.Now();
    mod_Sub::WalkStep();
    ASSERT_GE(mod_Sub::FrameNo, 0);
    ASSERT_LE(mod_Sub::FrameNo, 19);
    // Records are numbered by figure base, frame and 40 for walking left: figure B on frame 5
    // going left is 20 + 5 + 40 = 65.
    ASSERT_EQ(walker_fixture::Outline(desktop),
              walker_fixture::Record(mod_Sub::FigureBase + mod_Sub::FrameNo + (right ? 0 : 40)));
    ASSERT_TRUE(w.timerEnabled);
    // The wrap is tested before the move, so Left may pass the wrap point by one step: at exactly
    // -375 with speed 9 it goes on to -384.
    ASSERT_GE(w.Left(), -w.Width() - speed);
    ASSERT_LE(w.Left(), sw + speed);
    if (desktop.Now() - before >= 2000) {  // this tick spoke
      ++balloons;
      ASSERT_TRUE(right ? w.Left() < sw - static_cast<float>(mod_Sub::TalkLimit)
                        : w.Left() > static_cast<float>(mod_Sub::TalkLimit));
    }
    // The ceilings are fixed while balloons keep coming, so anything leaked per balloon would soon
    // cross them.
    ASSERT_LE(desktop.Windows().size(), 4u);
    ASSERT_LE(tk::testing::LiveRegions(), 3u) << "one region per shaped window";
    ASSERT_LE(tk::testing::LiveTimers(), 2u);
  }
  // The band is about 330 of the roughly 1750 ticks in a crossing and a draw speaks one time in
  // 400, so some 94 balloons are expected and 20 leaves a wide margin.
  EXPECT_GT(balloons, 20) << "the walk speaks now and then";
}

}  // namespace
