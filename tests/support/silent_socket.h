// A display server that is stopped or hung, as a client meets it: its socket takes
// connections (the kernel completes them) and nothing ever answers.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

class SilentSocket {
 public:
  // Listens at `path`, or at Linux's abstract name `path` when `abstract` (which goes with
  // the socket: nothing to remove). False from Listening() where the address is taken.
  explicit SilentSocket(const std::string& path, bool abstract = false)
      : path_(abstract ? std::string() : path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a 0 byte
    if (fd_ < 0 || path.size() + offset >= sizeof a.sun_path) return;
    std::memcpy(a.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && listen(fd_, 16) == 0;
  }
  ~SilentSocket() {
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    if (listening_ && !path_.empty()) std::filesystem::remove(path_, ignored);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  bool Listening() const { return listening_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
  bool listening_ = false;
};
