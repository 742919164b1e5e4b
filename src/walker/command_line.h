// What the program's arguments ask for. Without any it runs; `--help` and `--version` are
// answered without a display; `--stop` ends the user's sanpo on this display; anything
// else is refused with one line naming it and the usage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace command_line {

enum class Action { Run, Help, Version, Stop, Refuse };

struct Request {
  Action action = Action::Run;
  std::string text;  // what to show: the help, the version, or the refusal and the usage
};

// `args` are the arguments after the program's name.
Request Read(const std::vector<std::string_view>& args);
Request Read(int argc, const char* const* argv);

// The exit status of a refused command line, as other programs use it.
inline constexpr int kRefusedStatus = 2;

// The line `--stop` writes when it finds no sanpo of the user's to end.
std::string NoneToStop();

}  // namespace command_line
