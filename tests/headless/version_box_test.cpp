#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/display_scale.h"
#include "support/harness.h"
#include "walker/figure_icon.h"
#include "walker/frmWalker.h"
#include "walker/frm_Version.h"

namespace {

struct Point {
  std::int32_t x = 0, y = 0;
};

// The walker's set-up draws, in their order: speed, sign, figure, left, interval and the
// three colour parts. These give figure A at the slowest speed and the longest tick,
// walking right from the middle of the screen, so it is still under a press made a few
// ticks later.
void ScriptSlowWalkerMidScreen() {
  tk::testing::ScriptRandom({0.0f, 0.0f, 0.0f, 0.5f, 0.99f, 0.5f, 0.5f, 0.5f});
}

// Draws for the walk steps that never hit the talk draw, so no balloon comes up.
void ScriptNoTalk() { tk::testing::ScriptRandom(std::vector<float>(4000, 0.0f)); }

// The walker loaded from its design and shown, as Main does before it ticks.
void BringUpWalker() {
  ScriptSlowWalkerMidScreen();
  frmWalker->Show();
}

// A pixel that the walker's outline takes, as near its middle as the outline allows.
Point PointOnWalker(const headless::HeadlessSystem& desktop) {
  const headless::Window* w = desktop.Find(frmWalker->Window());
  EXPECT_NE(w, nullptr);
  if (w == nullptr) return {};
  const std::int32_t cx = (w->outer.left + w->outer.right) / 2;
  const std::int32_t cy = (w->outer.top + w->outer.bottom) / 2;
  Point best;
  std::int64_t bestDistance = -1;
  for (std::int32_t y = w->outer.top; y < w->outer.bottom; ++y) {
    for (std::int32_t x = w->outer.left; x < w->outer.right; ++x) {
      if (desktop.WindowAt(x, y) != w->id) continue;
      const std::int64_t d = std::int64_t{x - cx} * (x - cx) + std::int64_t{y - cy} * (y - cy);
      if (bestDistance < 0 || d < bestDistance) best = {x, y}, bestDistance = d;
    }
  }
  EXPECT_GE(bestDistance, 0) << "the walker takes no pixel";
  return best;
}

// A press on the walker, served by one run of the event pump.
void PressWalker(headless::HeadlessSystem& desktop, int button, int shift = 0) {
  const Point p = PointOnWalker(desktop);
  desktop.ScheduleMouseDown(desktop.Now(), p.x, p.y, button, shift);
  tk::DoEvents();
}

// The version command of the walker's menu, as the user gives it.
void ChooseVersion(headless::HeadlessSystem& desktop) {
  desktop.ScriptMenu(0);
  PressWalker(desktop, 2);
}

// The box's window, if the box is loaded; never loads it.
const headless::Window* BoxWindow(const headless::HeadlessSystem& desktop) {
  tk::Form* box = frm_Version.Peek();
  return box == nullptr ? nullptr : desktop.Find(box->Window());
}

std::vector<const headless::Window*> Dialogs(const headless::HeadlessSystem& desktop) {
  std::vector<const headless::Window*> out;
  for (const auto& [id, w] : desktop.Windows()) {
    if (w.spec.kind == tk::WindowKind::FixedDialog) out.push_back(&w);
  }
  return out;
}

// Centred to within half a logical pixel, k / 2 device pixels; like every window it is
// shown lower by the remainder of the work area's bottom modulo k.
void ExpectCentred(const headless::HeadlessSystem& desktop, const tk::PixelRect& r) {
  const int k = desktop.Settings().scale;
  const std::int32_t shift = tk::GroundShift(desktop.Settings().workAreaBottomPx, k);
  EXPECT_LE(std::abs(r.left + r.right - desktop.Settings().widthPx), k)
      << r.left << " to " << r.right;
  EXPECT_LE(std::abs(r.top + r.bottom - 2 * shift - desktop.Settings().heightPx), k)
      << r.top << " to " << r.bottom;
}

// The screen pixel in the middle of the box's OK button.
Point OkButton(headless::HeadlessSystem& desktop) {
  const headless::Window* w = BoxWindow(desktop);
  EXPECT_NE(w, nullptr);
  if (w == nullptr || w->scene.buttons.empty()) return {};
  const tk::FrameInsets in = desktop.Insets(tk::WindowKind::FixedDialog);
  const tk::PixelRect& b = w->scene.buttons.front().rect;
  return {w->outer.left + in.left + (b.left + b.right) / 2,
          w->outer.top + in.top + (b.top + b.bottom) / 2};
}

void ClickOk(headless::HeadlessSystem& desktop) {
  const Point ok = OkButton(desktop);
  desktop.ScheduleMouseDown(desktop.Now(), ok.x, ok.y, 1);
  tk::DoEvents();
}

// Each test starts on a fresh desktop with the walker up; a test of several cases starts
// each case afresh with Restart.
class VersionBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  headless::HeadlessSystem& Restart(const headless::Config& config = {}) {
    desktop_ = &harness::FreshDesktop(config);
    BringUpWalker();
    return *desktop_;
  }
  headless::HeadlessSystem& Desktop() { return *desktop_; }

 private:
  headless::HeadlessSystem* desktop_ = nullptr;
};

TEST_F(VersionBoxTest, RightPressAndTheVersionCommandOpenTheBox) {
  headless::HeadlessSystem& desktop = Desktop();
  ASSERT_EQ(BoxWindow(desktop), nullptr) << "not loaded before it is asked for";

  ChooseVersion(desktop);

  ASSERT_EQ(desktop.Menus().size(), 1u);
  EXPECT_EQ(desktop.Menus()[0].captions, (std::vector<std::string>{"バージョン情報", "-", "終了"}));
  const headless::Window* box = BoxWindow(desktop);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->visible);
  EXPECT_EQ(box->spec.kind, tk::WindowKind::FixedDialog);
  EXPECT_EQ(box->spec.caption, "バージョン情報");
  EXPECT_FALSE(box->spec.showInTaskbar);
  EXPECT_EQ(box->spec.icon, figure_icon::Picture32());
  EXPECT_EQ(desktop.WindowAt(OkButton(desktop).x, OkButton(desktop).y), box->id)
      << "the box lies on top where it opens";
  const headless::Window* walker = desktop.Find(frmWalker->Window());
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->visible) << "the walker stays";
}

// The copyright label is 2775 twips wide; at every scale its text, in the form's font,
// leaves a tenth of it free.
TEST_F(VersionBoxTest, TheCopyrightLineFitsItsLabelWithRoomToSpareAtEveryScale) {
  for (double dpi : {96.0, 120.0, 144.0, 192.0, 288.0}) {
    headless::HeadlessSystem& desktop = Restart(harness::AtScale(tk::ScaleForDpi(dpi)));
    ChooseVersion(desktop);
    const headless::Window* box = BoxWindow(desktop);
    ASSERT_NE(box, nullptr);
    const tk::SceneLabel* copyright = nullptr;
    for (const tk::SceneLabel& l : box->scene.labels) {
      if (l.text == Frm_Version::kCopyright) copyright = &l;
    }
    ASSERT_NE(copyright, nullptr);
    const float text = desktop.TextWidthPx(copyright->font, copyright->text);
    EXPECT_LE(text, 0.9f * static_cast<float>(copyright->rect.right - copyright->rect.left))
        << dpi << " dots per inch";
    EXPECT_LE(frm_Version->TextWidth(Frm_Version::kCopyright), 0.9f * 2775);
  }
}

TEST_F(VersionBoxTest, BoxShowsNameVersionCopyrightAndTheDefaultButton) {
  headless::HeadlessSystem& desktop = Desktop();
  ChooseVersion(desktop);
  const headless::Window* box = BoxWindow(desktop);
  ASSERT_NE(box, nullptr);

  struct Text {
    std::string text;
    tk::FontSpec font;
  };
  const tk::FontSpec formFont;
  const std::vector<Text> want = {
      {"さんぽさん", {"ＭＳ Ｐ明朝", 11.25f, 700, 128}},
      {"Version 1.1.0", {"Times New Roman", 9.75f, 700, 0}},
      {"Copyright (C) 2026 sanpo", formFont},
  };
  for (const Text& t : want) {
    bool found = false;
    for (const tk::SceneLabel& l : box->scene.labels) {
      if (l.text != t.text) continue;
      found = true;
      EXPECT_EQ(l.font, t.font) << t.text;
      EXPECT_EQ(l.back, tk::kButtonFace) << "opaque in the form's colour";
    }
    EXPECT_TRUE(found) << t.text;
  }
  ASSERT_EQ(box->scene.buttons.size(), 1u);
  EXPECT_EQ(box->scene.buttons[0].caption, "OK");
  EXPECT_TRUE(box->scene.buttons[0].isDefault);
  EXPECT_TRUE(box->scene.buttons[0].focused);
  EXPECT_EQ(box->scene.back, tk::kButtonFace);
}

TEST_F(VersionBoxTest, ImageShowsTheFigureIconOverTheBoxColour) {
  headless::HeadlessSystem& desktop = Desktop();
  ChooseVersion(desktop);
  const headless::Window* box = BoxWindow(desktop);
  ASSERT_NE(box, nullptr);
  const tk::Raster client = desktop.RenderClient(box->id);
  const tk::Picture icon = figure_icon::Picture32();
  const std::int32_t left = 180 / 15, top = 210 / 15;
  const std::uint32_t face = 0xFF000000u | tk::ResolveColor(tk::kButtonFace);
  for (std::int32_t y = 0; y < 32; ++y) {
    for (std::int32_t x = 0; x < 32; ++x) {
      const std::uint32_t want = (icon->At(x, y) >> 24) == 0 ? face : icon->At(x, y);
      ASSERT_EQ(client.At(left + x, top + y), want) << x << ", " << y;
    }
  }
}

// The client area is exactly k times the design's 263 x 75 logical pixels, also where the
// desktop's frame is no whole number of logical pixels (a caption bar of 25 device pixels
// at k = 2 or 28 at k = 3), and the work area's bottom no multiple of k.
TEST_F(VersionBoxTest, BoxIsCentredWithItsClientAreaExactlyKTimesTheDesign) {
  struct Case {
    double dpi;
    std::int32_t width, height, caption, workAreaBottom;
  };
  for (const Case& c : {Case{96, 1024, 768, 18, 728}, Case{120, 1280, 1024, 23, 984},
                        Case{120, 800, 600, 18, 560}, Case{192, 2048, 1536, 36, 1456},
                        Case{192, 2048, 1536, 25, 1457}, Case{288, 2400, 1800, 54, 1760},
                        Case{288, 2400, 1800, 28, 1748}, Case{288, 3072, 2304, 55, 2252}}) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.width << ", caption " << c.caption);
    headless::Config config;
    config.scale = tk::ScaleForDpi(c.dpi);
    config.widthPx = c.width;
    config.heightPx = c.height;
    config.captionPx = c.caption;
    config.workAreaBottomPx = c.workAreaBottom;
    headless::HeadlessSystem& desktop = Restart(config);
    ChooseVersion(desktop);
    const headless::Window* box = BoxWindow(desktop);
    ASSERT_NE(box, nullptr);
    ExpectCentred(desktop, box->outer);
    const tk::Raster client = desktop.RenderClient(box->id);
    EXPECT_EQ(client.width, 263 * config.scale);
    EXPECT_EQ(client.height, 75 * config.scale);
  }
}

TEST_F(VersionBoxTest, VersionCommandWhileTheBoxIsOpenKeepsTheOneBox) {
  headless::HeadlessSystem& desktop = Desktop();
  ChooseVersion(desktop);
  ASSERT_NE(BoxWindow(desktop), nullptr);
  const tk::WindowId first = BoxWindow(desktop)->id;
  frm_Version->Move(150, 300);  // the user has dragged it aside
  const tk::PixelRect moved = BoxWindow(desktop)->outer;

  ChooseVersion(desktop);

  ASSERT_EQ(Dialogs(desktop).size(), 1u);
  EXPECT_EQ(Dialogs(desktop)[0]->id, first);
  EXPECT_EQ(Dialogs(desktop)[0]->outer, moved) << "not loaded again, so not centred again";
  EXPECT_TRUE(Dialogs(desktop)[0]->visible);
}

TEST_F(VersionBoxTest, OkEnterAndTheCloseBoxUnloadTheBox) {
  struct Case {
    std::string name;
    std::function<void(headless::HeadlessSystem&)> close;
  };
  const std::vector<Case> cases = {
      {"OK button", [](headless::HeadlessSystem& d) { ClickOk(d); }},
      {"Enter",
       [](headless::HeadlessSystem& d) {
         d.ScheduleKey(d.Now(), tk::EventType::KeyEnter);
         tk::DoEvents();
       }},
      {"close box",
       [](headless::HeadlessSystem& d) {
         d.ScheduleClose(d.Now(), BoxWindow(d)->id);
         tk::DoEvents();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::HeadlessSystem& desktop = Restart();
    ChooseVersion(desktop);
    ASSERT_NE(BoxWindow(desktop), nullptr);
    const tk::WindowId box = BoxWindow(desktop)->id;

    c.close(desktop);

    EXPECT_FALSE(frm_Version.Loaded());
    EXPECT_EQ(desktop.Find(box), nullptr) << "the window is destroyed";
    EXPECT_TRUE(Dialogs(desktop).empty());
    ASSERT_NE(desktop.Find(frmWalker->Window()), nullptr);
    EXPECT_TRUE(desktop.Find(frmWalker->Window())->visible);
    tk::DoEvents();  // the unloaded form is freed on the next pump; nothing else happens
    EXPECT_FALSE(frm_Version.Loaded());
  }
}

TEST_F(VersionBoxTest, EscapeDoesNothing) {
  headless::HeadlessSystem& desktop = Desktop();
  ChooseVersion(desktop);
  ASSERT_NE(BoxWindow(desktop), nullptr);
  const tk::WindowId box = BoxWindow(desktop)->id;

  desktop.ScheduleKey(desktop.Now(), tk::EventType::KeyEscape);
  tk::DoEvents();

  ASSERT_NE(BoxWindow(desktop), nullptr);
  EXPECT_EQ(BoxWindow(desktop)->id, box);
  EXPECT_TRUE(BoxWindow(desktop)->visible);
}

TEST_F(VersionBoxTest, AfterOkTheNextVersionCommandOpensAFreshCentredBox) {
  headless::HeadlessSystem& desktop = Desktop();
  ChooseVersion(desktop);
  ASSERT_NE(BoxWindow(desktop), nullptr);
  const tk::WindowId first = BoxWindow(desktop)->id;
  frm_Version->Move(0, 0);
  ClickOk(desktop);
  ASSERT_EQ(BoxWindow(desktop), nullptr);

  ChooseVersion(desktop);

  const headless::Window* box = BoxWindow(desktop);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->id, first) << "a new window from the design";
  EXPECT_TRUE(box->visible);
  ExpectCentred(desktop, box->outer);
  EXPECT_EQ(Dialogs(desktop).size(), 1u);
}

TEST_F(VersionBoxTest, LeftAndMiddlePressesDoNothing) {
  for (int button : {1, 4}) {
    SCOPED_TRACE(button);
    headless::HeadlessSystem& desktop = Restart();
    const headless::Window before = *desktop.Find(frmWalker->Window());
    desktop.ScriptMenu(0);  // would open the box, if a menu came up

    PressWalker(desktop, button);

    EXPECT_TRUE(desktop.Menus().empty());
    EXPECT_FALSE(frm_Version.Loaded());
    EXPECT_EQ(desktop.Windows().size(), 1u);
    const headless::Window& after = *desktop.Find(frmWalker->Window());
    EXPECT_EQ(after.outer, before.outer);
    EXPECT_EQ(after.visible, before.visible);
  }
}

TEST_F(VersionBoxTest, RightPressOpensTheMenuWhateverKeysAreHeld) {
  for (int shift : {1, 2, 4, 7}) {
    SCOPED_TRACE(shift);
    headless::HeadlessSystem& desktop = Restart();
    desktop.ScriptMenu(0);

    PressWalker(desktop, 2, shift);

    EXPECT_EQ(desktop.Menus().size(), 1u);
    EXPECT_NE(BoxWindow(desktop), nullptr);
  }
}

// The quit command ends the program from inside the main loop: no window stays behind,
// and the status is 0. A later safety end carries another status, so that it cannot pass
// for the quit.
TEST_F(VersionBoxTest, QuitWithTheBoxOpenEndsTheProgramWithEveryWindowGone) {
  headless::HeadlessSystem& desktop = Desktop();
  ScriptNoTalk();
  const Point p = PointOnWalker(desktop);
  desktop.ScriptMenu(0);
  desktop.ScriptMenu(2);
  desktop.ScheduleMouseDown(100, p.x, p.y, 2);
  desktop.ScheduleMouseDown(250, p.x, p.y, 2);
  bool boxOpenBeforeQuit = false;
  desktop.OnClock([&](std::uint64_t now) {
    if (now >= 200 && now < 250) {
      const headless::Window* box = BoxWindow(desktop);
      boxOpenBeforeQuit = box != nullptr && box->visible;
    }
    if (now >= 5000) tk::End(7);
  });

  const std::optional<int> status = harness::RunUntilEnd([] { mod_Sub::Main(); });

  ASSERT_EQ(status, 0);
  EXPECT_TRUE(boxOpenBeforeQuit);
  EXPECT_TRUE(desktop.Windows().empty());
  EXPECT_EQ(desktop.ExitStatus(), 0);
  ASSERT_EQ(desktop.Menus().size(), 2u);
  EXPECT_EQ(desktop.Menus()[1].pick, 2);
  EXPECT_LT(desktop.Now(), 300u) << "ended at the quit, not later";
}

// A dismissed menu leaves everything as it was, and the loop walks on afterwards.
TEST_F(VersionBoxTest, DismissingTheMenuChangesNothingAndTheWalkGoesOn) {
  headless::HeadlessSystem& desktop = Desktop();
  ScriptNoTalk();
  const Point p = PointOnWalker(desktop);
  desktop.ScriptMenu(-1);
  desktop.ScheduleMouseDown(100, p.x, p.y, 2);
  float leftAtPress = 0;
  std::size_t windowsAtPress = 0;
  desktop.OnClock([&](std::uint64_t now) {
    if (desktop.Menus().empty()) {
      leftAtPress = frmWalker->Left();
      windowsAtPress = desktop.Windows().size();
    }
    if (now >= 1000) {
      EXPECT_FALSE(frm_Version.Loaded());
      EXPECT_EQ(desktop.Windows().size(), windowsAtPress);
      tk::End(0);
    }
  });

  harness::RunUntilEnd([] { mod_Sub::Main(); });

  ASSERT_EQ(desktop.Menus().size(), 1u);
  EXPECT_EQ(desktop.Menus()[0].pick, -1);
  // Speed 4 and 34 ms ticks: some 26 ticks follow the press; at least 20 must have run.
  EXPECT_GE(frmWalker->Left() - leftAtPress, 4 * 20);
}

// The rule's white lines lie just above the dark one, which is two pixels wide: at every
// scale each of them is a band of whole logical rows, k device rows each.
TEST_F(VersionBoxTest, TheRulesLinesAreWholeLogicalRowsAtEveryScale) {
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    headless::HeadlessSystem& desktop = Restart(harness::AtScale(k));
    ChooseVersion(desktop);
    ASSERT_NE(BoxWindow(desktop), nullptr);
    const tk::Raster client = desktop.RenderClient(BoxWindow(desktop)->id);
    const std::int32_t white = 870 / 15, dark = 885 / 15;
    for (std::int32_t x = 0; x < client.width; ++x) {
      for (std::int32_t row = 0; row < k; ++row) {
        ASSERT_EQ(client.At(x, white * k + row), 0xFFFFFFFFu) << x << ", " << row;
        ASSERT_EQ(client.At(x, dark * k + row), 0xFF000000u) << x << ", " << row;
        ASSERT_EQ(client.At(x, (dark + 1) * k + row), 0xFF000000u) << x << ", " << row;
      }
      ASSERT_NE(client.At(x, (dark + 2) * k), 0xFF000000u) << x;
    }
  }
}

}  // namespace
