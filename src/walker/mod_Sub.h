// Start-up, the walker's shared state, the tick loop and the walk step.
#pragma once

#include <cstdint>

namespace mod_Sub {

extern std::int32_t Speed;       // twips per tick, 4 to 11 in magnitude; the sign is the direction
extern std::int32_t FigureBase;  // 0: figure A, 20: figure B
extern std::int32_t FrameNo;     // 0 to 19
extern std::int32_t TalkLimit;   // twips: the screen width less 18 full-width at signs
// The screen width TalkLimit was fixed for, in twips; 0 before the first fixing. A walk
// step that finds the screen of another width fixes TalkLimit again.
extern float TalkLimitWidth;

// Brings up the walker, fixes TalkLimit, shows the walker and ticks for ever.
[[noreturn]] void Main();
// TalkLimit from the screen's width of this moment.
void FixTalkLimit();
// The baseline the walker stands on: twips from the top of the screen.
std::int32_t GetGroundY();
// One tick: back onto the baseline if the panels changed, next frame, wrap, move, and now
// and then a balloon, waited out.
void WalkStep();

}  // namespace mod_Sub
