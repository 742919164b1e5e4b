// The desktops off Windows talk to their display through a socket; Xlib writes to it without
// asking the system to spare the process when the other end has gone. A broken connection is
// then reported by the window system's own line and status 1, not by a silent SIGPIPE.
#pragma once

namespace tk {
void IgnoreBrokenPipes();
}  // namespace tk
