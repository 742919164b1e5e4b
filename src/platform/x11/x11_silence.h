// A deadline on Xlib's connection set-up. Xlib waits for ever on a server that accepted the
// connection and says nothing (stopped, hung); past the deadline the program ends with one
// line and status 1 instead, as for a display that cannot be opened: with X11 there is no
// other display left to try.
#pragma once

#include <string>

namespace x11 {

// Longer than the compositor's two seconds: an Xwayland started on the first connection
// takes a moment before it answers.
inline constexpr int kSetUpDeadlineMs = 5000;

class SilenceDeadline {
 public:
  // `line` is what the program says when the server has not answered in time.
  explicit SilenceDeadline(const std::string& line);
  SilenceDeadline(const SilenceDeadline&) = delete;
  SilenceDeadline& operator=(const SilenceDeadline&) = delete;
  ~SilenceDeadline();  // the server answered: the deadline is off
};

}  // namespace x11
