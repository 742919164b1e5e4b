// Finding the user's own sanpo programs on one display in a /proc file system. Everything
// read there belongs to other processes and is treated as hostile: a file may be damaged,
// cut short, huge, or gone by the time it is read.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::proc {

// The displays a program was started on; nothing stands for unset.
struct Displays {
  std::optional<std::string> x11;      // DISPLAY as given
  std::optional<std::string> wayland;  // the compositor's socket: WAYLAND_DISPLAY resolved
  bool Any() const { return x11.has_value() || wayland.has_value(); }
  bool operator==(const Displays&) const = default;
};

// From the variables: a relative WAYLAND_DISPLAY lies in XDG_RUNTIME_DIR, so the same
// name in two runtime folders is two compositors.
Displays DisplaysFrom(std::optional<std::string> display, std::optional<std::string> wayland,
                      const std::optional<std::string>& runtimeDir);

// The value of `name` in a process's environment block (NUL-separated NAME=value
// entries, as /proc/<pid>/environ holds them); the first entry wins.
std::optional<std::string> EnvironmentValue(std::string_view block, std::string_view name);
Displays DisplaysIn(std::string_view environmentBlock);

// Whether a process's executable, as /proc/<pid>/exe names it, is a sanpo program: its
// file name is sanpo, also after the file was replaced (" (deleted)").
bool IsSanpoExecutable(std::string_view target);

// The processes under `procRoot` that are sanpo programs, belong to `uid`, are not
// `self`, and were started on `caller`'s display: both variables the same, set or unset.
// A caller without a display (a remote shell) finds none: the same user may run sanpo on
// several displays at once, and only the one asked about is ended.
std::vector<pid_t> FindOwnSanpos(const std::string& procRoot, uid_t uid, pid_t self,
                                 const Displays& caller);

}  // namespace tk::proc
