// The program's arguments: the three options, and a table of odd command lines, each
// refused with one line that names the argument safely and the usage under it.
#include "walker/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using command_line::Action;
using command_line::Read;

// Without a line break, find returns npos and substr then gives the whole text, so a one-line text
// comes back unchanged.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The list form of Read takes the arguments alone, while the argc/argv form counts the program's
// name first. An argc of 1 therefore means no arguments, and an argc of 0 must be accepted as
// well.
TEST(CommandLineTest, NoArgumentsRunTheProgram) {
  EXPECT_EQ(Read({}).action, Action::Run);
  const char* argv[] = {"sanpo", nullptr};
  EXPECT_EQ(Read(1, argv).action, Action::Run);
  EXPECT_EQ(Read(0, argv).action, Action::Run) << "not even the program's name";
}

TEST(CommandLineTest, HelpGivesTheUsageTheDescriptionTheOptionsAndHowToQuit) {
  const command_line::Request help = Read({"--help"});
  ASSERT_EQ(help.action, Action::Help);
  EXPECT_EQ(FirstLine(help.text), "Usage: sanpo [--stop | --help | --version]");
  for (const char* part : {"walks along the line just above the taskbar", "--stop", "--version",
                           "終了", "status 1 when none runs"}) {
    EXPECT_NE(help.text.find(part), std::string::npos) << part;
  }
#ifndef _WIN32
  EXPECT_NE(help.text.find("$XDG_CACHE_HOME/sanpo/"), std::string::npos) << "where the cache is";
  EXPECT_NE(help.text.find("~/.cache/sanpo/"), std::string::npos);
#endif
  EXPECT_EQ(help.text.back(), '\n');
}

// rfind with position 0 can match at the very start alone, so this checks a prefix and leaves the
// rest of the text free.
TEST(CommandLineTest, VersionGivesTheNameTheVersionAndTheCopyright) {
  const command_line::Request version = Read({"--version"});
  ASSERT_EQ(version.action, Action::Version);
  EXPECT_EQ(version.text.rfind("sanpo 1.1.0\nCopyright (C) 2026 sanpo\n", 0), 0u) << version.text;
}

TEST(CommandLineTest, StopAsksForTheStop) { EXPECT_EQ(Read({"--stop"}).action, Action::Stop); }

struct OddCase {
  const char* what;
  // These are views, so the characters they point to must outlive the test case. String literals
  // and the namespace-scope kLong do.
  std::vector<std::string_view> args;
  std::string line;  // the refusal's first line
};

class OddArgumentsTest : public ::testing::TestWithParam<OddCase> {};

// The whole text is compared, so anything printed before, between or after the two expected lines
// fails too.
TEST_P(OddArgumentsTest, AreRefusedWithOneLineNamingThemAndTheUsage) {
  const command_line::Request request = Read(GetParam().args);
  ASSERT_EQ(request.action, Action::Refuse);
  EXPECT_EQ(request.text, GetParam().line + "\nUsage: sanpo [--stop | --help | --version]\n");
}

// At 500 characters this is far past the limit: the refusal quotes the first 60 and puts the dots
// after the closing quote.
const std::string kLong(500, 'x');

// A lone dash counts as an argument, two dashes as an option. Control and non-ASCII bytes appear
// as \x and two hex digits, so a line break becomes \x0a and the refusal stays on one line. The
// case with a NUL inside gives its length, 5, because a view built from the bare literal would end
// after "--a". The closing lambda turns each case's first field into the test's name, so those
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, OddArgumentsTest,
    ::testing::Values(
        OddCase{"unknown_option", {"--bogus"}, "sanpo: unknown option '--bogus'"},
        OddCase{"short_help", {"-h"}, "sanpo: unknown option '-h'"},
        OddCase{"single_dash_help", {"-help"}, "sanpo: unknown option '-help'"},
        OddCase{"upper_case", {"--HELP"}, "sanpo: unknown option '--HELP'"},
        OddCase{"with_a_value", {"--help=yes"}, "sanpo: unknown option '--help=yes'"},
        OddCase{"longer_name", {"--helpme"}, "sanpo: unknown option '--helpme'"},
        OddCase{"end_of_options", {"--"}, "sanpo: unknown option '--'"},
        OddCase{"dash", {"-"}, "sanpo: unexpected argument '-'"},
        OddCase{"empty", {""}, "sanpo: unexpected argument ''"},
        OddCase{"a_file", {"notes.txt"}, "sanpo: unexpected argument 'notes.txt'"},
        OddCase{"two_options", {"--help", "--version"}, "sanpo: unexpected argument '--version'"},
        OddCase{"stop_with_more", {"--stop", "now"}, "sanpo: unexpected argument 'now'"},
        OddCase{"terminal_escape",
                {"\x1b]0;owned\x07--x"},
                "sanpo: unexpected argument '\\x1b]0;owned\\x07--x'"},
        OddCase{"line_break", {"--a\nb"}, "sanpo: unknown option '--a\\x0ab'"},
        OddCase{"not_ascii",
                {"さんぽ"},
                "sanpo: unexpected argument '\\xe3\\x81\\x95\\xe3\\x82\\x93\\xe3\\x81\\xbd'"},
        OddCase{"invalid_utf8", {"\xff\xfe"}, "sanpo: unexpected argument '\\xff\\xfe'"},
        OddCase{"nul_inside", {std::string_view("--a\0b", 5)}, "sanpo: unknown option '--a\\x00b'"},
        OddCase{
            "very_long", {kLong}, "sanpo: unexpected argument '" + kLong.substr(0, 60) + "'..."}),
    [](const auto& info) { return std::string(info.param.what); });

// An argc of 2 promises one argument, but its pointer is null. Read must not build a string from
// it; it refuses, as it does for an empty argument.
TEST(CommandLineTest, AMissingArgumentPointerCountsAsEmpty) {
  const char* argv[] = {"sanpo", nullptr, nullptr};
  EXPECT_EQ(Read(2, argv).action, Action::Refuse);
}

}  // namespace
