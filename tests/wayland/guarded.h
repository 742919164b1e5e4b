// A compositor for one test, run by a guardian of ours that ends it as soon as the test's
// process is gone, by whatever way: a change of user clears the parent-death signal, so
// the compositor itself would outlive a test that crashed. Compositors refuse to run as
// root (or lose what they need under it), so a root test runs them as an unprivileged user.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace wltest {

// Ends the whole run with `why` on standard error: a compositor the tests cannot start
// or reach leaves nothing to test.
[[noreturn]] void AbortRun(const std::string& why);

// The whole of a file, or empty.
std::string Slurp(const std::string& path);

// The unprivileged user `name` (uid and gid), made if missing; aborts the run if it
// cannot be.
std::pair<uid_t, gid_t> TestUser(const char* name);

// A private runtime folder owned by `uid` and `gid`, made from the mkdtemp `pattern`.
std::string PrivateFolder(const char* pattern, uid_t uid, gid_t gid);

class Guarded {
 public:
  Guarded() = default;
  // Starts `argv` with only `env` as its environment, its output thrown away (or, with
  // `log`, written there), as `uid` and `gid` when this process is root.
  Guarded(const std::vector<std::string>& argv, const std::vector<std::string>& env, uid_t uid,
          gid_t gid, const std::string& log = "");
  ~Guarded() { Stop(); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Whether this is the process that started it (not a fork of the test).
  bool Owner() const;
  // Whether the program has ended (then the guardian has too).
  bool Ended();
  // Ends the program, then the guardian; a second call does nothing.
  void Stop();

 private:
  pid_t pid_ = -1;  // the guardian
  pid_t owner_ = -1;
  int lifeline_ = -1;  // closing it ends the program
};

}  // namespace wltest
