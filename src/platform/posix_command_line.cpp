// The options' answers on Linux: standard output and error, and the process table.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/command_line_answers.h"
#include "platform/process_table.h"

namespace tk {
namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// A handle on the process itself rather than its number, so that a number the kernel has
// given to another process since the table was read is never signalled.
int OpenPidHandle(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool SendTerm(pid_t pid, int handle) {
  if (handle >= 0) return syscall(SYS_pidfd_send_signal, handle, SIGTERM, nullptr, 0) == 0;
  return kill(pid, SIGTERM) == 0;
}

// Waits until each signalled process has gone or `limit` has passed: the figure should
// be off the screen when the command returns.
void WaitGone(const std::map<pid_t, int>& handles, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  for (const auto& [pid, handle] : handles) {
    if (handle < 0) continue;
    pollfd watch{handle, POLLIN, 0};
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          giveUp - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      const int ready = poll(&watch, 1, static_cast<int>(left.count()));
      if (ready != 0 && !(ready < 0 && errno == EINTR)) break;
    }
  }
}

}  // namespace

void ShowOptionText(std::string_view text, bool refusal) {
  FILE* out = refusal ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

bool StopOwnSanpo() {
  const proc::Displays caller = proc::DisplaysFrom(Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
                                                   Variable("XDG_RUNTIME_DIR"));
  const auto find = [&] { return proc::FindOwnSanpos("/proc", getuid(), getpid(), caller); };
  std::map<pid_t, int> handles;
  for (pid_t pid : find()) handles[pid] = OpenPidHandle(pid);
  // Looked up again now that each is held: what is signalled is still what was found.
  bool stopped = false;
  for (pid_t pid : find()) {
    const auto held = handles.find(pid);
    if (held != handles.end() && SendTerm(pid, held->second)) stopped = true;
  }
  WaitGone(handles, std::chrono::seconds(2));
  for (const auto& [pid, handle] : handles) {
    if (handle >= 0) close(handle);
  }
  return stopped;
}

}  // namespace tk
