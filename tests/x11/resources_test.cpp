// X resources the server holds for the program do not grow while it runs: windows,
// pixmaps, graphics contexts, fonts and pictures are made once and reused, whatever
// number of ticks, balloons and version boxes come and go.
#include "program_fixture.h"  // first: it brings gtest in before Xlib

#include <sstream>

#include "balloon/mod_Talk.h"
#include "walker/frm_Version.h"

namespace {

using x11test::ProgramTest;

std::string Describe(const std::map<std::string, long>& byType) {
  std::ostringstream out;
  for (const auto& [type, count] : byType) out << type << " " << count << "; ";
  return out.str();
}

class ResourceTest : public ProgramTest {
 protected:
  std::map<std::string, long> Held() {
    Flush();
    return eye.ResourcesOf(X(*frmWalker));
  }
  // A balloon in front of the walker with the next phrase, then its hide timer's work.
  void Speak() {
    ShowBalloonHere(mod_Talk::PickPhrase());
    HideBalloon();
  }
  void Walk(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
  }
};

TEST_F(ResourceTest, TicksAndBalloonsLeaveTheServersCountsAsTheyWere) {
  StartUp(Walker(false, false, 0.02f));
  Walk(50);
  Speak();  // the balloon's windows exist from the first balloon on
  Walk(50);
  const std::map<std::string, long> settled = Held();
  EXPECT_GT(x11test::Observer::Total(settled), 0);

  for (int round = 0; round < 40; ++round) {
    Walk(50);
    Speak();  // a different phrase each time: the strip changes its width
  }
  const std::map<std::string, long> later = Held();
  EXPECT_EQ(later, settled) << "after 100 ticks and a balloon: " << Describe(settled)
                            << "\nafter 2,100 ticks and 41 balloons: " << Describe(later);
  EXPECT_EQ(tk::testing::LiveRegions(), 3u) << "the outlines of the walker and the two caps";
}

TEST_F(ResourceTest, TheVersionBoxComingAndGoingLeavesNothingBehind) {
  StartUp(Walker(true, true, 0.5f));
  frmWalker->mver_Click();
  tk::DoEvents();
  frm_Version.Unload();
  tk::DoEvents();
  const std::map<std::string, long> settled = Held();
  for (int i = 0; i < 20; ++i) {
    frmWalker->mver_Click();
    tk::DoEvents();
    Walk(5);
    frm_Version.Unload();
    tk::DoEvents();
  }
  EXPECT_EQ(Held(), settled) << Describe(settled);
}

}  // namespace
