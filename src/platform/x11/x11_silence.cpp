#include "platform/x11/x11_silence.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace x11 {
namespace {

// What the handler writes: set before the timer runs, read only by the handler.
char g_line[1024];
std::size_t g_length = 0;
struct sigaction g_before {};

void OnDeadline(int) {
  // Only calls that are safe in a signal handler: the line, then the end.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_line, g_length);
  _exit(1);
}

}  // namespace

SilenceDeadline::SilenceDeadline(const std::string& line) {
  g_length = std::min(line.size(), sizeof g_line);
  std::memcpy(g_line, line.data(), g_length);
  struct sigaction action {};
  action.sa_handler = OnDeadline;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &g_before);
  itimerval timer{};
  timer.it_value.tv_sec = kSetUpDeadlineMs / 1000;
  timer.it_value.tv_usec = kSetUpDeadlineMs % 1000 * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

SilenceDeadline::~SilenceDeadline() {
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &g_before, nullptr);
}

}  // namespace x11
