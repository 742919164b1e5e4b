// The tick's sleep, watching the connection on the way. A tick that heard nothing while it
// slept, and read nothing since the event pump last read all there was, has nothing to read
// when it wakes: the pump can then leave the socket alone instead of making Xlib's two reads
// that would find nothing. A tick so makes three system calls: xcb's poll for room, the
// write of what the step asked for, and the sleep.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

struct xcb_connection_t;

namespace x11 {

class WatchedSleep {
 public:
  explicit WatchedSleep(Display* display);
  // Sleeps `ms` milliseconds, as long as a plain sleep: input that arrives meanwhile waits
  // for the pump after it, as it always has.
  void Sleep(std::uint32_t ms);
  // Whether the pump may skip reading now: the last sleep heard nothing and, since the pump
  // last read everything, nobody has read from the connection (a round trip, or xcb reading
  // while it waited to write, leaves what it read in xcb's queue, out of the socket's
  // sight). Answers once per sleep.
  bool NothingArrived();
  // The pump has just read all there was.
  void Drained();
  // Something other than the tick's sleep waited on the connection.
  void Forget() { quiet_ = false; }

 private:
  std::uint64_t TotalRead() const;

  xcb_connection_t* xcb_;
  int fd_;
  std::uint64_t readWhenDrained_ = ~std::uint64_t{0};  // never matches until the first full read
  bool quiet_ = false;
};

}  // namespace x11
