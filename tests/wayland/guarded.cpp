/*
 * Runs a program under a guardian process, with helpers for its user, folder and log. The
 * constructor forks the guardian, which forks the program into a session of its own, while the
 * parent keeps the write end of a pipe. When that end closes, through Stop or the parent's death,
 * the guardian reads end of file, ends the program's group and exits. Ended and Stop both reap the
 * guardian and reset pid_, after which either returns at once.
 */
#include "guarded.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wltest {

void AbortRun(const std::string& why) {
  std::fprintf(stderr, "wayland tests: %s\n", why.c_str());
  std::abort();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::pair<uid_t, gid_t> TestUser(const char* name) {
  // Only root can switch users, so any other caller gets its own ids and the name goes unused.
  if (geteuid() != 0) return {geteuid(), getegid()};
  if (getpwnam(name) == nullptr) {
    const std::string add =
        std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + name +
        " >/dev/null 2>&1";
    // A failed useradd is no error if the user exists by now, as when another test process added
    // it in between.
    if (std::system(add.c_str()) != 0 && getpwnam(name) == nullptr) {
      AbortRun(std::string("cannot add the user ") + name);
    }
  }
  const passwd* p = getpwnam(name);
  if (p == nullptr) AbortRun(std::string("no user ") + name);
  return {p->pw_uid, p->pw_gid};
}

std::string PrivateFolder(const char* pattern, uid_t uid, gid_t gid) {
  std::string path = pattern;
  if (mkdtemp(path.data()) == nullptr) AbortRun("no runtime folder");
  if (chown(path.c_str(), uid, gid) != 0 || chmod(path.c_str(), 0700) != 0)
    AbortRun("runtime folder");
  return path;
}

Guarded::Guarded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 uid_t uid, gid_t gid, const std::string& log)
    : owner_(getpid()) {
  const bool root = geteuid() == 0;
  std::vector<std::string> command;
  if (root) {
    command = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
               "--clear-groups", "--"};
  }
  command.insert(command.end(), argv.begin(), argv.end());
  // These arrays point into the strings of command and environment, which must not change or go
  // before the exec.
  std::vector<char*> args, envp;
  for (std::string& a : command) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = env;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The guardian reads the lifeline, which only this process writes to; its end closes
  // with the process.
  int lifeline[2];
  if (pipe2(lifeline, O_CLOEXEC) != 0) AbortRun("no pipe");
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The guardian's own copy of the write end would keep the pipe open, and the test's death
    // would never show as end of file.
    close(lifeline[1]);
    const pid_t program = fork();
    if (program == 0) {
      // A group of its own, so that what it starts in turn (a bus, the compositor behind
      // it) ends with it.
      setsid();
      const int null = open("/dev/null", O_RDWR);
      const int out = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execvpe(args[0], args.data(), envp.data());
      _exit(127);
    }
    for (;;) {
      pollfd watch{lifeline[0], POLLIN, 0};
      // The timeout bounds how long the program's own end goes unnoticed, since that does not wake
      // the poll.
      const int ready = poll(&watch, 1, 100);
      int status = 0;
      if (waitpid(program, &status, WNOHANG) == program) _exit(1);  // it ended
      char byte = 0;
      if (ready > 0 && read(lifeline[0], &byte, 1) <= 0) break;  // the test is gone
    }
    kill(-program, SIGTERM);
    bool ended = false;
    // Up to 300 waits of 10 ms, about 3 seconds, to end when asked.
    for (int i = 0; i < 300 && !ended; ++i) {
      int status = 0;
      ended = waitpid(program, &status, WNOHANG) == program;
      if (!ended) usleep(10000);
    }
    // Whatever of the group outlived its leader, or would not end when asked.
    kill(-program, SIGKILL);
    if (!ended) waitpid(program, nullptr, 0);
    _exit(0);
  }
  close(lifeline[0]);
  lifeline_ = lifeline[1];
}

bool Guarded::Owner() const { return getpid() == owner_; }

bool Guarded::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  close(lifeline_);
  lifeline_ = -1;
  return true;
}

void Guarded::Stop() {
  // A fork of the test holds a copy of this object, and its destructor must not stop the program
  // the parent still uses.
  if (getpid() != owner_ || pid_ <= 0) return;
  close(lifeline_);  // the guardian ends the program, then itself
  lifeline_ = -1;
  int status = 0;
  // About 5 seconds, longer than the 3 the guardian grants the program, so that it can finish its
  // own clean-up first.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace wltest
