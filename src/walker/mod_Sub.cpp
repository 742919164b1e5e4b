#include "walker/mod_Sub.h"

#include <cmath>

#include "balloon/mod_RGN_pop.h"
#include "balloon/mod_Talk.h"
#include "platform/app.h"
#include "platform/every_tick.h"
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
float TalkLimitWidth = 0;

namespace {
constexpr const char* kEighteenAtSigns = "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠";
constexpr std::int32_t kLastFrame = 19;
constexpr std::int32_t kLeftFacing = 40;
constexpr double kTalkOdds = 400;
constexpr std::int32_t kTalkValue = 3;
constexpr float kAnchorBelowTop = 100;

SANPO_EVERY_TICK bool WalkingRight() { return Speed > 0; }
}  // namespace

void Main() {
  FixTalkLimit();
  frmWalker->Show();
  for (;;) {
    Sleep(static_cast<DWORD>(frmWalker->TimerInterval));
    tk::DoEvents();
    WalkStep();
  }
}

void FixTalkLimit() {
  // The first use of the walker form loads it; its set-up runs to its end first.
  const float atSigns = frmWalker->TextWidth(kEighteenAtSigns);
  TalkLimitWidth = tk::Screen.Width();
  TalkLimit = tk::CLng(double{TalkLimitWidth} - double{atSigns});
}

std::int32_t GetGroundY() {
  const float twipsPerPixel = tk::Screen.TwipsPerPixelY();
  const std::int32_t pixels = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  return tk::CLng(static_cast<double>(pixels) * double{twipsPerPixel});
}

SANPO_EVERY_TICK void WalkStep() {
  FrmWalker& walker = *frmWalker;

  // A panel that came, went or changed size since the last tick moves the baseline; the
  // walker's feet go back onto it. A balloon on screen keeps its place until it goes.
  if (tk::TakeWorkAreaChange()) {
    walker.Top(static_cast<float>(static_cast<double>(GetGroundY()) - double{walker.Height()}));
  }

  FrameNo = FrameNo + 1;
  if (FrameNo > kLastFrame) FrameNo = 0;

  mod_RGN_Proc::SetWindowShape(FigureBase + FrameNo + (WalkingRight() ? 0 : kLeftFacing), walker);

  // The wrap is tested on the position before this tick's move.
  const float screenWidth = tk::Screen.Width();
  // A band limit fixed for a wider screen would leave no band at all on a narrower one.
  if (TalkLimitWidth != 0 && screenWidth != TalkLimitWidth) FixTalkLimit();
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

  // The walker stands still until the balloon's hide timer lets it go. Each turn waits
  // for the first input or due timer, which the pump then dispatches at once.
  while (!frmWalker->timerEnabled) {
    tk::WaitForEvent(1);
    tk::DoEvents();
  }
}

}  // namespace mod_Sub
