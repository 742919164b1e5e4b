#include "platform/fontconfig/cache_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace tk::fc {
namespace {

// mkstemp fills the six X's.
constexpr std::string_view kTempPrefix = ".font-choices-";
constexpr std::size_t kTempSuffix = 6;

std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A writer holds a lock on its temporary file until the rename, so a file of ours that
// nobody holds is one whose writer is gone.
void RemoveLeftovers(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != kTempPrefix.size() + kTempSuffix || name.rfind(kTempPrefix, 0) != 0) {
      continue;
    }
    const std::string path = dir + '/' + std::string(name);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ELOOP) unlink(path.c_str());  // a link put in place of one
      continue;
    }
    struct stat st {};
    const bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
    if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
  }
  closedir(d);
}

}  // namespace

int OpenRegular(const std::string& path, bool follow, off_t& size) {
  // Looked at before it is opened: opening a device can act on it (a watchdog starts, a
  // tape rewinds), and only a regular file is read.
  struct stat before {};
  if ((follow ? stat(path.c_str(), &before) : lstat(path.c_str(), &before)) != 0 ||
      !S_ISREG(before.st_mode)) {
    return -1;
  }
  const int fd =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return -1;
  // And again once open, for whatever took its place in between.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

bool ReadRegular(const std::string& path, std::string& text, off_t maxBytes, bool follow) {
  off_t size = 0;
  const int fd = OpenRegular(path, follow, size);
  if (fd < 0) return false;
  bool ok = size <= maxBytes;
  if (ok) {
    text.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (ok && got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) got += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return ok;
}

bool WriteAtomically(const std::string& path, const std::string& text) {
  const std::string dir = DirName(path);
  RemoveLeftovers(dir);
  std::string temp = dir + '/' + std::string(kTempPrefix) + std::string(kTempSuffix, 'X');
  const int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return close(fd) == 0 && ok;
}

}  // namespace tk::fc
