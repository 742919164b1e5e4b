#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace x11test {

namespace {

// Whether something already listens on `path` (a leading '@' names the abstract
// namespace, where a server of another file system view may sit on the same number).
bool Listening(const std::string& path) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
  if (path[0] == '@') addr.sun_path[0] = '\0';
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  const bool up = connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0;
  close(s);
  return up;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The pid a server wrote into its lock file, or 0.
pid_t LockOwner(const std::string& lockPath) {
  std::FILE* f = std::fopen(lockPath.c_str(), "r");
  if (f == nullptr) return 0;
  long pid = 0;
  if (std::fscanf(f, "%ld", &pid) != 1) pid = 0;
  std::fclose(f);
  return static_cast<pid_t>(pid);
}

}  // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& extra) : owner_(getpid()) {
  // A number of our own: the server's lock file claims it against every other server on
  // this machine, and numbers others are likely to pick (the low ones) are left alone.
  const int first = 300 + static_cast<int>(getpid() % 600);
  for (int n = first; n < first + 60 && name_.empty(); ++n) {
    const std::string number = std::to_string(n);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    const std::string lockPath = "/tmp/.X" + number + "-lock";
    if (Exists(lockPath) || Exists(socketPath) || Listening("@" + socketPath)) {
      continue;
    }
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string display = ":" + number;
      // -noreset: the server must not start afresh whenever its last client leaves.
      std::vector<std::string> args{"Xvfb", display, "-screen", "0", screen};
      args.insert(args.end(), extra.begin(), extra.end());
      for (const char* a : {"-nolisten", "tcp", "-noreset"}) args.emplace_back(a);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    // Ours once its lock file names it and it listens; another server that won the
    // number in the meantime listens on the same socket, so the lock file decides.
    for (int wait = 0; wait < 2000; ++wait) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      const pid_t owner = LockOwner(lockPath);
      if (owner != 0 && owner != pid_) break;  // someone else's: try the next number
      if (owner == pid_ && Listening(socketPath)) {
        name_ = ":" + number;
        break;
      }
      usleep(5000);
    }
    if (name_.empty()) Kill();
  }
  if (name_.empty()) {
    std::fprintf(stderr, "x11 tests: Xvfb did not start\n");
    std::abort();
  }
}

Xvfb::~Xvfb() {
  if (pid_ <= 0 || getpid() != owner_) return;
  // A clean stop lets the server take its lock file and socket away.
  kill(pid_, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  Kill();
}

void Xvfb::Kill() {
  if (pid_ <= 0 || getpid() != owner_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace x11test
