#include "walker/mod_Sub.h"

#include <cmath>

#include "balloon/mod_RGN_pop.h"
#include "balloon/mod_Talk.h"
#include "platform/app.h"
#include "platform/numbers.h"
#include "platform/win_api.h"
#include "shape/mod_RGN_Proc.h"
#include "walker/frmWalker.h"

using namespace winapi;

namespace mod_Sub {

std::int32_t Speed = 0;
std::int32_t FigureBase = 0;
std::int32_t FrameNo = 0;
std::int32_t TalkLimit = 0;

namespace {
constexpr const char* kEighteenAtSigns = "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠";
constexpr std::int32_t kLastFrame = 19;
constexpr std::int32_t kLeftFacing = 40;
constexpr double kTalkOdds = 400;
constexpr std::int32_t kTalkValue = 3;
constexpr float kAnchorBelowTop = 100;

bool WalkingRight() { return Speed > 0; }
}  // namespace

void Main() {
  // The first use of the walker form loads it; its set-up runs to its end first.
  const float atSigns = frmWalker->TextWidth(kEighteenAtSigns);
  TalkLimit = tk::CLng(double{tk::Screen.Width()} - double{atSigns});
  frmWalker->Show();
  for (;;) {
    Sleep(static_cast<DWORD>(frmWalker->TimerInterval));
    tk::DoEvents();
    WalkStep();
  }
}

std::int32_t GetGroundY() {
  const float twipsPerPixel = tk::Screen.TwipsPerPixelY();
  const std::int32_t pixels = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  return tk::CLng(static_cast<double>(pixels) * double{twipsPerPixel});
}

void WalkStep() {
  FrmWalker& walker = *frmWalker;

  FrameNo = FrameNo + 1;
  if (FrameNo > kLastFrame) FrameNo = 0;

  mod_RGN_Proc::SetWindowShape(FigureBase + FrameNo + (WalkingRight() ? 0 : kLeftFacing), walker);

  // The wrap is tested on the position before this tick's move.
  const float screenWidth = tk::Screen.Width();
  if (WalkingRight()) {
    if (walker.Left() > screenWidth) walker.Left(-walker.Width());
  } else {
    if (walker.Left() < -walker.Width()) walker.Left(screenWidth);
  }

  walker.Left(static_cast<float>(double{walker.Left()} + Speed));

  // The talk draw is made on every tick, inside a talk band or not.
  if (std::floor(double{tk::Rnd()} * kTalkOdds) != kTalkValue) return;

  if (WalkingRight()) {
    if (!(walker.Left() < screenWidth - static_cast<float>(TalkLimit))) return;
  } else {
    if (!(walker.Left() > static_cast<float>(TalkLimit))) return;
  }

  const std::string text = mod_Talk::PickPhrase();
  const float y = walker.Top() + kAnchorBelowTop;
  float x;
  std::int16_t side;
  if (WalkingRight()) {
    x = static_cast<float>(double{walker.Left()} + walker.Width());
    side = 0;
  } else {
    x = walker.Left();
    side = 1;
  }
  mod_RGN_pop::ShowBalloon(text, x, y, side);

  // The walker stands still until the balloon's hide timer lets it go.
  while (!frmWalker->timerEnabled) {
    Sleep(1);
    tk::DoEvents();
  }
}

}  // namespace mod_Sub
