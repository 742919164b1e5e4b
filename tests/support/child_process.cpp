/*
 * Starts child processes with fork, or fork and exec, and collects their exit status and error
 * output. The status is reaped once and kept in status_. Wait, Running and the destructor go by
 * it, so a pid already reaped is not waited for or killed again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace x11test {

Child Child::Fork(const std::function<int()>& body) {
  // Flushed first, since buffered output would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The kernel kills the child when the thread that forked it ends, so it is not left running
    // after a test that dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    _exit(body());  // no destructors of the parent's objects
  }
  return Child(pid, -1);
}

Child Child::Spawn(const std::string& path, const std::map<std::string, std::string>& env,
                   const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    execvp(path.c_str(), argv.data());
    // Reached when exec fails; 127 is what a shell reports for a command not found.
    _exit(127);
  }
  // While the parent held the writing end, reading would not come to an end of file.
  close(fds[1]);
  // Lets Stderr return what has arrived instead of waiting for more.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  return Child(pid, fds[0]);
}

Child::Child(Child&& o) noexcept
    : pid_(o.pid_), errFd_(o.errFd_), err_(std::move(o.err_)), status_(o.status_) {
  // With both at -1 the destructor of the moved-from object neither kills nor closes what the new
  // one owns.
  o.pid_ = -1;
  o.errFd_ = -1;
}

Child::~Child() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (errFd_ >= 0) close(errFd_);
}

std::optional<int> Child::Wait(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A child killed by SIGKILL, signal 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

bool Child::Running() { return !Wait(0); }

std::string Child::Stderr() {
  if (errFd_ >= 0) {
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(errFd_, buf, sizeof buf)) > 0) err_.append(buf, static_cast<std::size_t>(n));
  }
  return err_;
}

}  // namespace x11test
