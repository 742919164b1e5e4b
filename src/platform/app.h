// The program-wide services of the toolkit: the screen, the event pump, the message box,
// the end of the program, run-time errors, random numbers, the clock and colours.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace tk {

class ScreenObject {
 public:
  float Width() const;   // twips
  float Height() const;  // twips
  float TwipsPerPixelX() const;
  float TwipsPerPixelY() const;
};
inline ScreenObject Screen;

// Dispatches every event that is waiting (mouse, keys, buttons, timers, painting) to its
// handler, in this thread, then returns.
void DoEvents();

// True once after the event pump heard that the area panels leave free has changed (a
// panel came, went or changed size, or the screen did); false again until the next change.
bool TakeWorkAreaChange();

// The sleep of a wait that only a handler can end, like the balloon's: while a timer runs,
// blocks until input arrives or the next timer is due, whichever is first, so that the
// DoEvents after it dispatches either at once and a quiet wait costs nothing; while none
// runs, sleeps `turnMs` milliseconds.
void WaitForEvent(std::uint32_t turnMs);

// Modal, one OK button, no title of its own.
void MsgBox(std::string_view text);

// Thrown by the end of the program on a simulated desktop, so that a harness can see it;
// a real window system ends the process instead. What it says names the status and the
// message box shown since the last end, so that an end nobody caught says why it came.
struct ProgramEnded : std::exception {
  explicit ProgramEnded(int status);
  const char* what() const noexcept override { return text.c_str(); }
  int status;
  std::string text;
};
// The end of the program: every form gone at once; nothing after it runs.
[[noreturn]] void End(int status = 0);
// A run-time error of the toolkit: its message box, then the end with a failure status.
[[noreturn]] void RaiseError(int number, std::string_view description);

void Randomize();  // reseeds the generator from the clock
float Rnd();       // k / 2^24 for a whole k from 0 to 2^24 - 1: never 1.0

std::string TimeText();  // the time of day, hh:mm:ss on the 24-hour clock
Color RGB(int red, int green, int blue);

}  // namespace tk
