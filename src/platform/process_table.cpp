/*
 * Finds one user's running processes whose executable is called sanpo and whose display settings
 * equal the caller's, by walking a tree laid out like /proc. Each numbered folder must pass the
 * owner, executable and environment tests in turn, and one that vanishes or cannot be read on the
 * way is skipped. Environments are reduced to Displays by DisplaysFrom, which StopOwnSanpo also
 * uses for the caller, so both sides are compared in the same form.
 */
#include "platform/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace tk::proc {
namespace {

// More than any real environment holds (the kernel allows a few megabytes of arguments
// and environment together); a larger file is cut here rather than read on for ever.
constexpr std::size_t kEnvironmentCap = 4u << 20;

// Accepts digits only, so "self" or "12a" is refused, as is 0. Nine digits at most keep the sum
// within a 32-bit pid_t.
std::optional<pid_t> PidNamed(const char* name) {
  pid_t pid = 0;
  int digits = 0;
  for (const char* c = name; *c != '\0'; ++c, ++digits) {
    if (*c < '0' || *c > '9' || digits >= 9) return std::nullopt;
    pid = pid * 10 + (*c - '0');
  }
  if (digits == 0 || pid <= 0) return std::nullopt;
  return pid;
}

// A regular file's bytes, up to `cap`; nothing for anything else (a pipe put there would
// otherwise block the reader).
std::optional<std::string> ReadCapped(const std::string& path, std::size_t cap) {
  // The file type is known only after opening, so O_NONBLOCK keeps the open itself from waiting on
  // a pipe, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    out.emplace();
    char buffer[16384];
    // Files in /proc report a size of 0, so the length is found by reading to the end.
    while (out->size() < cap) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      out->append(buffer, std::min(static_cast<std::size_t>(got), cap - out->size()));
    }
  }
  close(fd);
  return out;
}

std::optional<std::string> LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  // readlink neither terminates the text nor reports truncation, so a completely filled buffer is
  // taken as cut off.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
  return std::string(target, static_cast<std::size_t>(length));
}

}  // namespace

// The block holds NAME=value entries separated by NUL, and the first match wins. Requiring '='
// right after the name keeps DISPLAY from matching DISPLAYS=1. An entry "DISPLAY=" yields an empty
// string, not nullopt.
std::optional<std::string> EnvironmentValue(std::string_view block, std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find('\0', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view entry = block.substr(start, end - start);
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

Displays DisplaysFrom(std::optional<std::string> display, std::optional<std::string> wayland,
                      const std::optional<std::string>& runtimeDir) {
  // A relative name is a socket in the runtime folder: wayland-0 under /run/user/1000 becomes
  // /run/user/1000/wayland-0 and so equals the same socket given by its full path.
  if (wayland && !wayland->empty() && wayland->front() != '/') {
    wayland = runtimeDir.value_or("") + "/" + *wayland;
  }
  return {std::move(display), std::move(wayland)};
}

Displays DisplaysIn(std::string_view environmentBlock) {
  return DisplaysFrom(EnvironmentValue(environmentBlock, "DISPLAY"),
                      EnvironmentValue(environmentBlock, "WAYLAND_DISPLAY"),
                      EnvironmentValue(environmentBlock, "XDG_RUNTIME_DIR"));
}

// Linux adds " (deleted)" to the exe link once the running file is removed or replaced, so a
// process started before an upgrade still matches.
bool IsSanpoExecutable(std::string_view target) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() >= kDeleted.size() &&
      target.substr(target.size() - kDeleted.size()) == kDeleted) {
    target.remove_suffix(kDeleted.size());
  }
  const std::size_t slash = target.rfind('/');
  return slash != std::string_view::npos && target.substr(slash + 1) == "sanpo";
}

// The result is a snapshot: a process may end, and its number be reused, before the caller acts.
// StopOwnSanpo therefore opens handles and then searches again.
std::vector<pid_t> FindOwnSanpos(const std::string& procRoot, uid_t uid, pid_t self,
                                 const Displays& caller) {
  std::vector<pid_t> found;
  if (!caller.Any()) return found;
  DIR* dir = opendir(procRoot.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::optional<pid_t> pid = PidNamed(entry->d_name);
    if (!pid || *pid == self) continue;
    const std::string base = procRoot + "/" + entry->d_name;
    struct stat st {};
    // The folder of a process belongs to its user.
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) continue;
    const std::optional<std::string> exe = LinkTarget(base + "/exe");
    if (!exe || !IsSanpoExecutable(*exe)) continue;
    // This is the environment the process was started with; variables it set later do not normally
    // appear.
    const std::optional<std::string> environment = ReadCapped(base + "/environ", kEnvironmentCap);
    if (!environment || DisplaysIn(*environment) != caller) continue;
    found.push_back(*pid);
  }
  closedir(dir);
  return found;
}

}  // namespace tk::proc
