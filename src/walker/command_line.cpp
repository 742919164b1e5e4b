#include "walker/command_line.h"

#include <cstdio>

#include "walker/frm_Version.h"

namespace command_line {
namespace {

constexpr const char* kUsage = "Usage: sanpo [--stop | --help | --version]\n";

std::string HelpText() {
  std::string text = kUsage;
  text +=
      "A tiny figure walks along the line just above the taskbar and now and then says\n"
      "something in a speech balloon.\n"
      "\n"
      "Without an option it runs until the lower item of the figure's right-click menu,\n"
      "終了 (quit), is chosen.\n"
      "\n"
      "  --stop     end your sanpo on this display (status 1 when none runs)\n"
      "  --help     show this help\n"
      "  --version  show the version and the copyright\n";
#ifndef _WIN32
  // Only the fontconfig desktops keep anything.
  text +=
      "\n"
      "What fontconfig chose for the fonts is kept in $XDG_CACHE_HOME/sanpo/\n"
      "(~/.cache/sanpo/ where XDG_CACHE_HOME is not set); it may be deleted at any time.\n";
#endif
  return text;
}

std::string VersionText() {
  return std::string("sanpo " SANPO_VERSION "\n") + Frm_Version::kCopyright +
         "\nThis is free software under the MIT licence; there is NO WARRANTY.\n";
}

// An argument as the refusal quotes it: a terminal shows it as typed, never an escape
// sequence or a wall of text from it. Bytes outside printable ASCII are written \xNN.
std::string Quoted(std::string_view arg) {
  constexpr std::size_t kShown = 60;
  std::string out = "'";
  for (std::size_t i = 0; i < arg.size() && i < kShown; ++i) {
    const auto byte = static_cast<unsigned char>(arg[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      out += static_cast<char>(byte);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    }
  }
  out += arg.size() > kShown ? "'..." : "'";
  return out;
}

Request Refuse(std::string_view arg, const char* why) {
  return {Action::Refuse, std::string("sanpo: ") + why + " " + Quoted(arg) + "\n" + kUsage};
}

}  // namespace

Request Read(const std::vector<std::string_view>& args) {
  if (args.empty()) return {};
  const std::string_view first = args[0];
  Request request;
  if (first == "--help") {
    request = {Action::Help, HelpText()};
  } else if (first == "--version") {
    request = {Action::Version, VersionText()};
  } else if (first == "--stop") {
    request = {Action::Stop, {}};
  } else {
    return Refuse(first,
                  first.size() > 1 && first[0] == '-' ? "unknown option" : "unexpected argument");
  }
  // One option at a time: a second argument is as wrong as an unknown one.
  if (args.size() > 1) return Refuse(args[1], "unexpected argument");
  return request;
}

Request Read(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return Read(args);
}

std::string NoneToStop() { return "sanpo: none of your sanpo programs runs on this display\n"; }

}  // namespace command_line
