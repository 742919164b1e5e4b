// The sanpo program's options as a user types them: --help, --version and a refused
// argument answer without a display, and --stop ends the user's sanpo on the caller's
// display and nothing else.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"
#include "xvfb.h"

namespace {

using x11test::Child;

struct Ran {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

// Runs sanpo with `args` to its end, with DISPLAY set to `display` (unset when empty) and
// no Wayland compositor, and keeps what it wrote on each stream.
Ran RunSanpo(const std::vector<std::string>& args, const std::string& display = "") {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display.c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(SANPO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SANPO_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ran ran;
  ran.out = ReadAll(out[0]);  // the answers are short: a pipe holds them whole
  ran.err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

const std::string kUsage = "Usage: sanpo [--stop | --help | --version]\n";

TEST(OptionsTest, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  const Ran help = RunSanpo({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  EXPECT_NE(help.out.find("終了"), std::string::npos) << "how to quit";
  EXPECT_EQ(help.err, "");
  const Ran version = RunSanpo({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("sanpo 1.1.0\nCopyright (C) 2026 sanpo\n", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(OptionsTest, ARefusedArgumentSaysWhichOnStandardErrorWithStatusTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--help", "extra"}, {""}}) {
    const Ran refused = RunSanpo(args);
    EXPECT_EQ(refused.status, 2) << args.back();
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.substr(refused.err.find('\n') + 1), kUsage) << refused.err;
    EXPECT_NE(refused.err.find("'" + args.back() + "'"), std::string::npos) << refused.err;
  }
}

TEST(OptionsTest, StopEndsTheSanpoOnTheCallersDisplayOnly) {
  x11test::Xvfb other;
  Child here = Child::Spawn(SANPO_BINARY, {{"DISPLAY", x11test::TestDisplay()}});
  Child there = Child::Spawn(SANPO_BINARY, {{"DISPLAY", other.Name()}});
  x11test::Observer eyeHere(x11test::TestDisplay()), eyeThere(other.Name());
  ASSERT_NE(eyeHere.WaitShownOf(here.Pid(), 10000), 0u) << here.Stderr();
  ASSERT_NE(eyeThere.WaitShownOf(there.Pid(), 10000), 0u) << there.Stderr();

  const Ran stop = RunSanpo({"--stop"}, x11test::TestDisplay());
  EXPECT_EQ(stop.status, 0) << stop.err;
  EXPECT_EQ(stop.out + stop.err, "");
  EXPECT_TRUE(here.Wait(0).has_value()) << "gone by the time --stop returns";
  EXPECT_TRUE(there.Running()) << "the sanpo on another display walks on";

  const Ran again = RunSanpo({"--stop"}, x11test::TestDisplay());
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "sanpo: none of your sanpo programs runs on this display\n");
  EXPECT_TRUE(there.Running());
  EXPECT_EQ(RunSanpo({"--stop"}).status, 1) << "without a display nothing is stopped";
  EXPECT_TRUE(there.Running());
}

}  // namespace
