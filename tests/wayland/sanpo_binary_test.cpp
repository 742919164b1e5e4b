// The sanpo program itself, as a user starts it: on Wayland where WAYLAND_DISPLAY names a
// compositor with the layer shell, on X11 (here sway's own Xwayland) with DISPLAY alone,
// and one line naming both variables, with status 1, when neither display can be used;
// and --stop, which ends the one on the caller's compositor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "kwin.h"
#include "support/child_process.h"
#include "support/resigned_font_choices.h"
#include "support/silent_socket.h"
#include "sway.h"

namespace {

using x11test::Child;

// Whether something of ours shows along the bottom, above the bar or (on Xwayland, which
// tells X clients of no panel) over it, within a few seconds.
bool WalkerShown(wltest::Sway& sway) {
  const int barTop = sway.Options().height - sway.Options().barHeight;
  for (int attempt = 0; attempt < 250; ++attempt) {
    const tk::Raster shot = sway.Screenshot();
    for (int y = barTop - 40; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const std::uint32_t p = shot.At(x, y);
        if (p != (y < barTop ? wltest::kBackground : wltest::kBar)) return true;
      }
    }
    usleep(20000);
  }
  return false;
}

TEST(SanpoOnWaylandTest, WithWaylandDisplayAloneItWalksOnTheLayerShell) {
  wltest::Sway sway;
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", sway.Socket()}, {"DISPLAY", ""}});
  EXPECT_TRUE(WalkerShown(sway)) << sanpo.Stderr();
  EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
  EXPECT_EQ(sanpo.Stderr(), "");
}

// --stop finds the sanpo on the caller's compositor by its socket, whether the caller
// names it by its path or by its name in the runtime folder; the same name in another
// runtime folder is another compositor.
TEST(SanpoOnWaylandTest, StopEndsTheSanpoOnTheCallersCompositor) {
  wltest::Sway sway;
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", sway.Socket()}, {"DISPLAY", ""}});
  ASSERT_TRUE(WalkerShown(sway)) << sanpo.Stderr();
  const std::filesystem::path socket(sway.Socket());
  const std::string name = socket.filename().string();
  Child elsewhere = Child::Spawn(
      SANPO_BINARY,
      {{"WAYLAND_DISPLAY", name}, {"XDG_RUNTIME_DIR", "/nonexistent-runtime"}, {"DISPLAY", ""}},
      {"--stop"});
  EXPECT_EQ(elsewhere.Wait(10000), 1) << elsewhere.Stderr();
  EXPECT_TRUE(sanpo.Running());
  Child stop = Child::Spawn(SANPO_BINARY,
                            {{"WAYLAND_DISPLAY", name},
                             {"XDG_RUNTIME_DIR", socket.parent_path().string()},
                             {"DISPLAY", ""}},
                            {"--stop"});
  EXPECT_EQ(stop.Wait(10000), 0) << stop.Stderr();
  EXPECT_TRUE(sanpo.Wait(0).has_value()) << "gone by the time --stop returns";
}

TEST(SanpoOnWaylandTest, WhenTheCompositorGoesAwayItSaysSoAndEndsWithStatusOne) {
  auto sway = std::make_unique<wltest::Sway>();
  const std::string socket = sway->Socket();
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", socket}, {"DISPLAY", ""}});
  ASSERT_TRUE(WalkerShown(*sway)) << sanpo.Stderr();
  sway.reset();
  EXPECT_EQ(sanpo.Wait(10000), 1);
  EXPECT_EQ(sanpo.Stderr(), "sanpo: lost the connection to WAYLAND_DISPLAY '" + socket + "'\n");
}

TEST(SanpoOnWaylandTest, WithDisplayAloneItRunsOnTheCompositorsXwayland) {
  wltest::SwayOptions options;
  options.xwayland = true;
  wltest::Sway sway(options);
  ASSERT_FALSE(sway.XDisplay().empty()) << "sway told its X display";
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", sway.XDisplay()}});
  EXPECT_TRUE(WalkerShown(sway)) << sanpo.Stderr();
  EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
}

struct NoDisplayCase {
  const char* what;
  std::string wayland;  // empty: unset
  std::string said;     // what the line says of it
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, NeitherDisplayGivesOneLineNamingBothAndStatusOne) {
  Child sanpo =
      Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", GetParam().wayland}, {"DISPLAY", ""}});
  EXPECT_EQ(sanpo.Wait(10000), 1);
  EXPECT_EQ(sanpo.Stderr(),
            "sanpo: no display to run on: " + GetParam().said + ", and DISPLAY is not set\n");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"unset", "", "WAYLAND_DISPLAY is not set"},
                      NoDisplayCase{"nothing_there", "/nonexistent/wayland-9",
                                    "WAYLAND_DISPLAY '/nonexistent/wayland-9' cannot be reached"}),
    [](const auto& info) { return std::string(info.param.what); });

// A compositor that is stopped or hung takes the connection and never answers: the set-up
// gives up on it within its deadline, well inside the limit only a hang reaches.
TEST(SilentCompositorTest, WithoutDisplayItSaysTheCompositorDoesNotAnswerAndEndsWithStatusOne) {
  std::string dir = (std::filesystem::temp_directory_path() / "sanpo-silent-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string socket = dir + "/wayland-silent";
  {
    SilentSocket silent(socket);
    ASSERT_TRUE(silent.Listening());
    Child sanpo = Child::Spawn(SANPO_BINARY, {{"WAYLAND_DISPLAY", socket}, {"DISPLAY", ""}});
    EXPECT_EQ(sanpo.Wait(10000), 1) << "still waiting for the compositor";
    EXPECT_EQ(sanpo.Stderr(), "sanpo: no display to run on: the compositor on WAYLAND_DISPLAY '" +
                                  socket + "' does not answer, and DISPLAY is not set\n");
  }
  std::filesystem::remove_all(dir);
}

// On KWin, a kept file whose first face has a negative index, its checks made again: a
// start that trusted it crashed inside FreeType. It is asked of fontconfig instead, the
// walker shows, and the clean file is back.
TEST(SanpoOnKwinTest, AKeptFaceWithANegativeIndexIsAskedAgainAndTheWalkerShows) {
  wltest::Kwin kwin;
  const tk::Raster empty = kwin.Screenshot();
  auto shown = [&] {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const tk::Raster shot = kwin.Screenshot();
      if (shot.width == empty.width && shot.pixels != empty.pixels) return true;
      usleep(50000);
    }
    return false;
  };
  const std::map<std::string, std::string> env = {{"WAYLAND_DISPLAY", kwin.Socket()},
                                                  {"DISPLAY", ""}};
  const std::filesystem::path cache =
      std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / "sanpo" / "font-choices-wayland-sanpo";
  std::string text;
  {
    Child clean = Child::Spawn(SANPO_BINARY, env);
    ASSERT_TRUE(shown()) << clean.Stderr();
    std::ifstream in(cache, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  const std::size_t at = text.find("v index i 0\n");
  ASSERT_NE(at, std::string::npos);
  std::string damaged = text;
  damaged.replace(at, 12, "v index i -1\n");
  std::ofstream(cache, std::ios::binary | std::ios::trunc) << fontchoices::Resigned(damaged);
  for (int attempt = 0; attempt < 100 && kwin.Screenshot().pixels != empty.pixels; ++attempt) {
    usleep(50000);  // the first one's surface gone
  }
  Child sanpo = Child::Spawn(SANPO_BINARY, env);
  EXPECT_TRUE(shown()) << sanpo.Stderr();
  EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
  EXPECT_EQ(sanpo.Stderr(), "");
  std::ifstream in(cache, std::ios::binary);
  std::stringstream again;
  again << in.rdbuf();
  EXPECT_EQ(again.str(), text);
}

}  // namespace
