// Xlib's own send call, kept apart: its header, written for C and Xlib's extensions,
// defines macros (min, max) that no other header here can live with.
#include <X11/Xlibint.h>

#include "platform/every_tick.h"

namespace x11 {

void SendRequests(Display* display);  // declared in x11_connection.h

SANPO_EVERY_TICK void SendRequests(Display* display) {
  LockDisplay(display);
  _XSend(display, nullptr, 0);
  UnlockDisplay(display);
}

}  // namespace x11
