// Processes a test starts: a piece of the test itself in a fork, or a program, and
// waiting for them to end.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace x11test {

class Child {
 public:
  // Runs `body` in a fork; its result is the exit status. The child opens its own
  // connections: the parent's must not be shared.
  static Child Fork(const std::function<int()>& body);
  // Runs `path` with `args` and the environment changed by `env` (an empty value removes
  // the variable); its stderr is kept.
  static Child Spawn(const std::string& path, const std::map<std::string, std::string>& env,
                     const std::vector<std::string>& args = {});
  Child(Child&& other) noexcept;
  ~Child();  // kills it if it still runs

  pid_t Pid() const { return pid_; }
  // The exit status (128 + signal when killed), or nothing if it still runs after
  // `timeoutMs`.
  std::optional<int> Wait(int timeoutMs);
  bool Running();
  std::string Stderr();  // all it wrote there so far

 private:
  Child(pid_t pid, int errFd) : pid_(pid), errFd_(errFd) {}
  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string err_;
  std::optional<int> status_;
};

}  // namespace x11test
