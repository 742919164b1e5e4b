// sanpo started as a user's session starts it, on Debian's window managers, with what a
// file or a socket may hold against it: kept font choices that would crash a start that
// trusted them, and a compositor named by WAYLAND_DISPLAY that never answers. The walker
// still walks on the desktop's X server, and the kept file is the clean one again.
#include <gtest/gtest.h>  // first: Xlib's macros would break its headers

#include "desktop_session.h"
//
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.h"
#include "support/resigned_font_choices.h"
#include "support/silent_socket.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct WindowManager {
  const char* program;
  std::vector<std::string> args;
};

class HostileStartTest : public ::testing::TestWithParam<WindowManager> {};

TEST_P(HostileStartTest, ADamagedKeptFileAndASilentCompositorLeaveTheWalkerWalkingOnX11) {
  x11test::DesktopSession session;
  session.StartWindowManager(GetParam().program, GetParam().args);
  std::map<std::string, std::string> env = session.Environment();
  const fs::path cache = fs::path(env.at("XDG_CACHE_HOME")) / "sanpo" / "font-choices-x11-sanpo";
  {
    x11test::Child clean = x11test::Child::Spawn(SANPO_BINARY, env);
    ASSERT_NE(session.Eye().WaitShownOf(clean.Pid(), 10000), 0u) << clean.Stderr();
  }
  ASSERT_TRUE(fs::is_regular_file(cache));
  const std::string text = Read(cache);
  // A negative face index, with the checks made again: a start that used it crashed.
  std::string damaged = text;
  const std::size_t at = damaged.find("v index i 0\n");
  ASSERT_NE(at, std::string::npos);
  damaged.replace(at, 12, "v index i -1\n");
  std::ofstream(cache, std::ios::binary | std::ios::trunc) << fontchoices::Resigned(damaged);

  std::string dir = (fs::temp_directory_path() / "sanpo-silent-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    SilentSocket compositor(dir + "/wayland-0");
    ASSERT_TRUE(compositor.Listening());
    env["WAYLAND_DISPLAY"] = dir + "/wayland-0";
    x11test::Child sanpo = x11test::Child::Spawn(SANPO_BINARY, env);
    EXPECT_NE(session.Eye().WaitShownOf(sanpo.Pid(), 10000), 0u) << sanpo.Stderr();
    EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
    EXPECT_EQ(sanpo.Stderr(), "");
  }
  fs::remove_all(dir);
  EXPECT_EQ(Read(cache), text);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HostileStartTest,
                         ::testing::Values(WindowManager{"icewm", {}},
                                           WindowManager{"openbox", {"--sm-disable"}}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
