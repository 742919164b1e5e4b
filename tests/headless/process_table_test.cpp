// Finding the user's sanpo programs on one display: the environment reader against a
// table of damaged blocks, and the search against a small /proc tree of its own with
// the cases that must be left alone.
#include "platform/process_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using tk::proc::Displays;

// In display, nullopt means that the variable is not there, which is different from a variable set
// to an empty value.
struct EnvironmentCase {
  const char* what;
  std::string block;
  std::optional<std::string> display;
};

class EnvironmentValueTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentValueTest, ReadsDISPLAY) {
  EXPECT_EQ(tk::proc::EnvironmentValue(GetParam().block, "DISPLAY"), GetParam().display);
}

using namespace std::string_literals;

// The s suffix keeps the NUL bytes inside the blocks; a plain literal would end at the first one.
// The what texts become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, EnvironmentValueTest,
    ::testing::Values(EnvironmentCase{"plain", "HOME=/h\0DISPLAY=:1\0"s, ":1"},
                      EnvironmentCase{"first", "DISPLAY=:1\0"s, ":1"},
                      EnvironmentCase{"no_final_nul", "A=b\0DISPLAY=:2"s, ":2"},
                      EnvironmentCase{"empty_value", "DISPLAY=\0"s, ""},
                      EnvironmentCase{"first_of_two", "DISPLAY=:1\0DISPLAY=:2\0"s, ":1"},
                      EnvironmentCase{"equals_inside", "DISPLAY=a=b\0"s, "a=b"},
                      EnvironmentCase{"empty_block", ""s, std::nullopt},
                      EnvironmentCase{"only_nuls", "\0\0\0"s, std::nullopt},
                      EnvironmentCase{"no_equals", "DISPLAY\0"s, std::nullopt},
                      EnvironmentCase{"longer_name", "DISPLAYS=:1\0XDISPLAY=:1\0"s, std::nullopt},
                      EnvironmentCase{"name_cut_short", "DISPL"s, std::nullopt},
                      EnvironmentCase{"nameless", "=:1\0"s, std::nullopt},
                      EnvironmentCase{"lower_case", "display=:1\0"s, std::nullopt},
                      EnvironmentCase{"after_garbage", "\xff\xfe\0DISPLAY=:3\0"s, ":3"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DisplaysTest, ARelativeWaylandNameLiesInTheRuntimeFolder) {
  const Displays a = tk::proc::DisplaysIn("WAYLAND_DISPLAY=wayland-1\0XDG_RUNTIME_DIR=/run/a\0"s);
  const Displays b = tk::proc::DisplaysIn("WAYLAND_DISPLAY=wayland-1\0XDG_RUNTIME_DIR=/run/b\0"s);
  EXPECT_EQ(a.wayland, "/run/a/wayland-1");
  EXPECT_NE(a, b) << "the same name in two runtime folders is two compositors";
  // An absolute name is taken as it stands and needs no runtime folder, so it compares equal to
  // the relative name resolved in /run/a.
  EXPECT_EQ(tk::proc::DisplaysIn("WAYLAND_DISPLAY=/run/a/wayland-1\0"s), a);
  EXPECT_FALSE(tk::proc::DisplaysIn("HOME=/h\0"s).Any());
}

TEST(IsSanpoExecutableTest, NamesTheProgramByItsFileName) {
  // Linux adds " (deleted)" to the exe link once the program's file is gone, so a sanpo that was
  // rebuilt or removed while running is still recognised.
  for (const char* yes :
       {"/usr/games/sanpo", "/opt/sanpo/bin/sanpo", "/usr/games/sanpo (deleted)"}) {
    EXPECT_TRUE(tk::proc::IsSanpoExecutable(yes)) << yes;
  }
  // A name without a folder is refused, and the suffix counts only at the very end: the name with
  // the trailing x does not end in it, and " (deleted)" alone leaves no file name.
  for (const char* no :
       {"sanpo", "/usr/bin/sanpo-helper", "/usr/bin/xsanpo", "/opt/sanpo/bin/oneko",
        "/usr/games/sanpo (deleted) (deleted)x", "", "/", " (deleted)"}) {
    EXPECT_FALSE(tk::proc::IsSanpoExecutable(no)) << no;
  }
}

// A /proc of the test's own: a folder per process with its exe link and environ file.
class ProcTreeTest : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps test programs that run at the same time apart, and a
  // tree left by an earlier run is cleared first.
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("proc-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // The link's target need not exist, since a symbolic link can point at nothing. The folder is
  // returned so that a test can damage the entry afterwards.
  fs::path Process(const std::string& pid, const std::string& exe, const std::string& environ) {
    const fs::path dir = root / pid;
    fs::create_directories(dir);
    fs::create_symlink(exe, dir / "exe");
    std::ofstream(dir / "environ", std::ios::binary) << environ;
    return dir;
  }
  // Folders are listed in no fixed order, so the result is sorted before it is compared. The
  // defaults match the tree: its files belong to the user running the test, and process 1 plays
  // the caller.
  std::vector<pid_t> Find(const Displays& caller, uid_t uid = getuid(), pid_t self = 1) {
    std::vector<pid_t> found = tk::proc::FindOwnSanpos(root.string(), uid, self, caller);
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path root;
  const Displays one{":1", std::nullopt};
};

TEST_F(ProcTreeTest, FindsTheSanposOnTheCallersDisplayAndNothingElse) {
  Process("100", "/usr/games/sanpo", "DISPLAY=:1\0"s);
  Process("101", "/home/u/src/build/src/sanpo (deleted)", "HOME=/h\0DISPLAY=:1\0"s);
  Process("102", "/usr/games/sanpo", "DISPLAY=:2\0"s);                             // elsewhere
  // Sharing the X display is not enough: this one also has a Wayland display that the caller
  // lacks, and the two must agree in both.
  Process("103", "/usr/games/sanpo", "DISPLAY=:1\0WAYLAND_DISPLAY=wayland-0\0"s);  // not the same
  Process("104", "/usr/bin/oneko", "DISPLAY=:1\0"s);    // another program
  Process("105", "/usr/games/sanpo", "");               // no display
  Process("1", "/usr/games/sanpo", "DISPLAY=:1\0"s);    // the caller
  Process("abc", "/usr/games/sanpo", "DISPLAY=:1\0"s);  // not a process
  Process("0", "/usr/games/sanpo", "DISPLAY=:1\0"s);
  // The number does not fit a 32-bit pid_t, whose largest value is 2147483647, so it must not be
  // cut down to some other process's id.
  Process("99999999999", "/usr/games/sanpo", "DISPLAY=:1\0"s);  // too long
  EXPECT_EQ(Find(one), (std::vector<pid_t>{100, 101}));
  EXPECT_EQ(Find({":2", std::nullopt}), (std::vector<pid_t>{102}));
  EXPECT_TRUE(Find(one, getuid() + 1).empty()) << "another user's";
  // Process 105 has no display either, so a bare comparison would find the two equal; a caller
  // without one has to be ruled out separately.
  EXPECT_TRUE(Find({}).empty()) << "a caller without a display stops nothing";
}

TEST_F(ProcTreeTest, DamagedOrStrangeEntriesAreSkippedWithoutBlocking) {
  const fs::path fifo = Process("200", "/usr/games/sanpo", "");
  fs::remove(fifo / "environ");
  ASSERT_EQ(mkfifo((fifo / "environ").c_str(), 0600), 0);  // a reader would block for ever
  const fs::path gone = Process("201", "/usr/games/sanpo", "");
  fs::remove(gone / "environ");  // ended while being looked at
  const fs::path folder = Process("202", "/usr/games/sanpo", "");
  fs::remove(folder / "environ");
  fs::create_directory(folder / "environ");
  const fs::path noLink = Process("203", "/usr/games/sanpo", "DISPLAY=:1\0"s);
  fs::remove(noLink / "exe");
  std::ofstream(noLink / "exe") << "/usr/games/sanpo";  // a file, not a link
  // Process 100 is a proper match, so following this link would report 204 as well. The link may
  // be made before its target exists.
  fs::create_symlink(root / "100", root / "204");       // a link, not a process folder
  Process("100", "/usr/games/sanpo", "DISPLAY=:1\0"s);
  std::ofstream(root / "205") << "not a folder";
  // The one sound entry must still be found, which shows that a bad one is passed over and does
  // not end the search.
  EXPECT_EQ(Find(one), (std::vector<pid_t>{100}));
}

// Five mebibytes of filler stand before the variable, so a reader that stops at its cap sees a
// block without a display, and the process is treated as having none.
TEST_F(ProcTreeTest, AHugeEnvironmentIsReadOnlySoFar) {
  // The display variable beyond the cap is not seen; the search still ends.
  Process("300", "/usr/games/sanpo", std::string(5u << 20, 'x') + "\0DISPLAY=:1\0"s);
  EXPECT_TRUE(Find(one).empty());
}

// A missing root must give an empty list, not an exception from listing the folder.
TEST(ProcTreeMissingTest, NoProcFileSystemFindsNothing) {
  EXPECT_TRUE(
      tk::proc::FindOwnSanpos("/nonexistent-proc", getuid(), 1, {":1", std::nullopt}).empty());
}

}  // namespace
