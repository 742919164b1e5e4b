/*
 * Makes a write to a closed socket or pipe fail with EPIPE instead of ending the process.
 */
#include "platform/broken_pipes.h"

#include <csignal>

namespace tk {

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace tk
