/*
 * Writes region records, each a header and its rectangles, into a store, shapes a window from them
 * and compares the outline the headless desktop then holds. The failure tests shape inside
 * harness::RunUntilEnd, because a failure shows a message and ends the program instead of
 * returning; they check the status and the message. The stores are global, so a test that needs a
 * good frame record fills its slot first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "balloon/mod_RGN_pop.h"
#include "shape/mod_RGN_Proc.h"
#include "shape/shaping.h"
#include "support/harness.h"

namespace {

class FrmTarget final : public tk::Form {
 public:
  FrmTarget() : tk::Form(Design()) {}
  // 480 twips at 15 to the pixel make a window 32 pixels square, which holds each rectangle that
  // the frame records below use; the farthest reaches to 30.
  static tk::FormDesign Design() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    d.Width = 480;
    d.Height = 480;
    return d;
  }
};
tk::FormInstance<FrmTarget> frmTarget;
tk::FormInstance<FrmTarget> frmOther;

// The header gives its own size (32), the type for rectangles (1), the count (2), the bytes of the
// rectangles (2 x 16 = 32) and the bounds {1, 1, 5, 4} that enclose both. Slots after the second
// keep what they held.
void FillTestFrame(int index) {
  FrameRgnData& r = mod_RGN_Proc::FrameRgn[index];
  r.rdh = {32, 1, 2, 32, {1, 1, 5, 4}};
  r.Buffer[0] = {1, 1, 5, 2};
  r.Buffer[1] = {2, 2, 3, 4};
}

class ShapingTest : public ::testing::Test {
 protected:
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  bool after = false;
};

TEST_F(ShapingTest, TheWindowShowsExactlyTheRecordsRegion) {
  FillTestFrame(7);
  mod_RGN_Proc::SetWindowShape(7, *frmTarget);
  const headless::Window* w = desktop.Find(frmTarget->Window());
  ASSERT_TRUE(w->region);
  EXPECT_EQ(w->region->rects, (std::vector<tk::PixelRect>{{1, 1, 5, 2}, {2, 2, 3, 4}}));
  EXPECT_TRUE(desktop.Messages().empty());
}

TEST_F(ShapingTest, TheByteCountIsTheHeaderAndTheRectanglesInUse) {
  // A rectangle in the first spare slot would show if the spare slots were handed over.
  FillTestFrame(3);
  mod_RGN_Proc::FrameRgn[3].Buffer[2] = {20, 20, 30, 30};
  mod_RGN_Proc::SetWindowShape(3, *frmTarget);
  EXPECT_EQ(desktop.Find(frmTarget->Window())->region->rects.size(), 2u);
}

TEST_F(ShapingTest, ARecordChangedSinceItsLastShapingShapesByWhatItHoldsNow) {
  struct Case {
    const char* what;
    std::function<void(FrameRgnData&)> change;
    std::vector<tk::PixelRect> shown;
  };
  const Case cases[] = {
      {"unchanged", [](FrameRgnData&) {}, {{1, 1, 5, 2}, {2, 2, 3, 4}}},
      {"a rectangle moved",
       [](FrameRgnData& r) {
         r.Buffer[1] = {3, 2, 4, 4};
       },
       {{1, 1, 5, 2}, {3, 2, 4, 4}}},
      {"one rectangle fewer",
       [](FrameRgnData& r) {
         // Count and byte size change together, as one rectangle is 16 bytes. The bounds stay at
         // {1, 1, 5, 4}, yet the outline shown is the one rectangle.
         r.rdh.nCount = 1;
         r.rdh.nRgnSize = 16;
       },
       {{1, 1, 5, 2}}},
  };
  for (const Case& c : cases) {
    // Refilling undoes the last case's change. The first shaping then gives the window the old
    // outline, which would show again if a copy of it were reused.
    FillTestFrame(5);
    mod_RGN_Proc::SetWindowShape(5, *frmTarget);
    c.change(mod_RGN_Proc::FrameRgn[5]);
    mod_RGN_Proc::SetWindowShape(5, *frmTarget);
    EXPECT_EQ(desktop.Find(frmTarget->Window())->region->rects, c.shown) << c.what;
  }
  // Three cases shape the one window twice each, six regions in all, and one is left alive.
  EXPECT_EQ(tk::testing::LiveRegions(), 1u) << "each replaced region is freed";
}

TEST_F(ShapingTest, TwoWindowsShapedFromOneRecordKeepTheirOutlinesWhenOneIsReshaped) {
  FillTestFrame(6);
  FillTestFrame(8);
  mod_RGN_Proc::FrameRgn[8].Buffer[1] = {4, 2, 5, 4};
  mod_RGN_Proc::SetWindowShape(6, *frmTarget);
  mod_RGN_Proc::SetWindowShape(6, *frmOther);
  mod_RGN_Proc::SetWindowShape(8, *frmTarget);
  EXPECT_EQ(desktop.Find(frmOther->Window())->region->rects,
            (std::vector<tk::PixelRect>{{1, 1, 5, 2}, {2, 2, 3, 4}}));
  EXPECT_EQ(desktop.Find(frmTarget->Window())->region->rects,
            (std::vector<tk::PixelRect>{{1, 1, 5, 2}, {4, 2, 5, 4}}));
  EXPECT_EQ(tk::testing::LiveRegions(), 2u);
}

TEST_F(ShapingTest, ARecordSpoiltAfterAGoodShapingShowsTheReadFailure) {
  FillTestFrame(9);
  mod_RGN_Proc::SetWindowShape(9, *frmTarget);
  mod_RGN_Proc::FrameRgn[9].rdh.iType = 2;  // no longer rectangles
  const auto status = harness::RunUntilEnd([] { mod_RGN_Proc::SetWindowShape(9, *frmTarget); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(desktop.Messages(),
            (std::vector<std::string>{"リージョンデータの読み込みに失敗しました。"}));
}

TEST_F(ShapingTest, CapRecordsGoOverAsTheirOwnStore) {
  mod_RGN_pop::LoadCaps();
  mod_RGN_pop::SetCapShape(0, *frmTarget);
  EXPECT_EQ(desktop.Find(frmTarget->Window())->region->rects.size(), 13u);
  // 32 header bytes and 13 rectangles of 16 bytes: 32 + 208 = 240.
  EXPECT_EQ(mod_RGN_pop::CapRgn[0].rdh.nRgnSize + mod_RGN_pop::CapRgn[0].rdh.dwSize, 240u);
}

TEST_F(ShapingTest, ARecordThatCannotBeReadShowsItsMessageAndEndsWithFailure) {
  // Slot 80 is never filled: an all-zero header is no region data.
  const auto status = harness::RunUntilEnd([&] {
    mod_RGN_Proc::SetWindowShape(80, *frmTarget);
    after = true;
  });
  EXPECT_EQ(status, 1);
  // The flag would be set if SetWindowShape returned, so it shows that the end cuts off the code
  // after the call.
  EXPECT_FALSE(after);
  EXPECT_EQ(desktop.Messages(), (std::vector<std::string>{shaping::kRegionReadFailed}));
  EXPECT_EQ(std::string(shaping::kRegionReadFailed), "リージョンデータの読み込みに失敗しました。");
  EXPECT_TRUE(desktop.Windows().empty());
}

TEST_F(ShapingTest, AWindowThatRefusesTheRegionShowsTheOtherMessage) {
  FillTestFrame(0);
  desktop.RefuseWindowRegions(1);
  const auto status = harness::RunUntilEnd([&] {
    mod_RGN_Proc::SetWindowShape(0, *frmTarget);
    after = true;
  });
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(after);
  EXPECT_EQ(desktop.Messages(), (std::vector<std::string>{"ウィンドウの整形に失敗しました。"}));
}

TEST_F(ShapingTest, ARegionTheSystemWillNotBuildIsTheReadFailure) {
  FillTestFrame(0);
  tk::testing::RefuseRegionBuilds(1);
  EXPECT_EQ(harness::RunUntilEnd([&] { mod_RGN_Proc::SetWindowShape(0, *frmTarget); }), 1);
  EXPECT_EQ(desktop.Messages(), (std::vector<std::string>{shaping::kRegionReadFailed}));
}

TEST_F(ShapingTest, AnIndexOutsideTheStoreIsARunTimeErrorBeforeAnythingElse) {
  struct Case {
    bool frames;
    std::int32_t index;
  };
  // Slot 80 is inside the frame store, as the test of the unfilled record shows by getting the
  // read failure, so 81 is the first index past it.
  const Case cases[] = {{true, -1}, {true, 81}, {true, INT32_MIN}, {false, -1}, {false, 5}};
  for (const Case& c : cases) {
    harness::FreshDesktop();
    const auto status = harness::RunUntilEnd([&] {
      if (c.frames) {
        mod_RGN_Proc::SetWindowShape(c.index, *frmTarget);
      } else {
        mod_RGN_pop::SetCapShape(c.index, *frmTarget);
      }
    });
    EXPECT_EQ(status, 1) << c.index;
    // Each case makes a fresh desktop after the fixture took its reference, so the messages are
    // read from the system now in use.
    const auto& messages = dynamic_cast<headless::HeadlessSystem&>(tk::System()).Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Subscript out of range"), std::string::npos);
    EXPECT_EQ(tk::testing::LiveRegions(), 0u) << "nothing was built";
  }
}

TEST_F(ShapingTest, AByteCountThatOverflowsIsARunTimeError) {
  FillTestFrame(1);
  // Adding the 32 header bytes gives 0x80000010, past the largest signed 32-bit value, 0x7FFFFFFF.
  mod_RGN_Proc::FrameRgn[1].rdh.nRgnSize = 0x7FFFFFF0u;
  EXPECT_EQ(harness::RunUntilEnd([&] { mod_RGN_Proc::SetWindowShape(1, *frmTarget); }), 1);
  ASSERT_EQ(desktop.Messages().size(), 1u);
  EXPECT_NE(desktop.Messages()[0].find("Overflow"), std::string::npos);
}

TEST_F(ShapingTest, ShapingAgainReplacesTheOutlineAndFreesTheOldRegion) {
  FillTestFrame(0);
  mod_RGN_Proc::FrameRgn[1].rdh = {32, 1, 1, 16, {0, 0, 2, 2}};
  mod_RGN_Proc::FrameRgn[1].Buffer[0] = {0, 0, 2, 2};
  mod_RGN_Proc::SetWindowShape(0, *frmTarget);
  mod_RGN_Proc::SetWindowShape(1, *frmTarget);
  const auto second = desktop.Find(frmTarget->Window())->region->rects;
  EXPECT_EQ(second, (std::vector<tk::PixelRect>{{0, 0, 2, 2}}));
  // The same record once more: the outline stays equal, and the count below shows that the region
  // it replaced is gone too.
  mod_RGN_Proc::SetWindowShape(1, *frmTarget);
  EXPECT_EQ(desktop.Find(frmTarget->Window())->region->rects, second);
  EXPECT_EQ(tk::testing::LiveRegions(), 1u);
}

}  // namespace
