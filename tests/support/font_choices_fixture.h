// The setting for the tests of the font choices kept across runs, on X11 and Wayland alike:
// every start a process of its own (fontconfig reads its configuration once a process), on a
// configuration of the test's own: the system's rules, and a font directory of links to the
// faces the choice takes, so that a test can take one away.
#pragma once

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace fontchoices {

namespace fs = std::filesystem;

constexpr const char* kAtSigns = "＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠＠";

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A test's name from what it does.
inline std::string TestName(const std::string& what) {
  std::string name;
  for (const char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Whether this process has fontconfig's caches mapped: it read its configuration.
inline bool FontconfigCachesMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(".cache-") != std::string::npos) return true;
  }
  return false;
}

// The test's configuration, fonts and home; public, for a test's changes to reach.
class Setting : public ::testing::Test {
 public:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "sanpo-font-choices-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    tmp_ = dir;
    fs::create_directories(tmp_ / "fonts");
    fs::create_directories(tmp_ / "home");
    for (const char* face :
         {"/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
          "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
          "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"}) {
      if (!fs::exists(face)) GTEST_SKIP() << face << " is not installed";
      fs::create_symlink(face, tmp_ / "fonts" / fs::path(face).filename());
    }
    WriteFile(tmp_ / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + (tmp_ / "fonts").string() +
                  "</dir>\n  <cachedir>" + (tmp_ / "fc-cache").string() +
                  "</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                  "</fontconfig>\n");
    env_ = {{"FONTCONFIG_FILE", (tmp_ / "fonts.conf").string()},
            {"HOME", (tmp_ / "home").string()},
            {"XDG_CACHE_HOME", ""}};
    // fontconfig's own cache of the font directory, written once here: a start that reads
    // the configuration maps it, which tells such a start from one that does not.
    x11test::Child init = x11test::Child::Fork([&] {
      setenv("FONTCONFIG_FILE", (tmp_ / "fonts.conf").c_str(), 1);
      return FcInit() ? 0 : 1;
    });
    ASSERT_EQ(init.Wait(60000), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!tmp_.empty()) fs::remove_all(tmp_, ignored);
  }

  fs::path CacheDir() const { return tmp_ / "home" / ".cache" / "sanpo"; }
  fs::path CacheFile(const std::string& windowSystem) const {
    return CacheDir() / ("font-choices-" + windowSystem + '-' + program_invocation_short_name);
  }

  // Runs `measure` in a process of its own, with the test's environment; what it returns.
  // A start that takes longer than `limitMs` fails the test.
  std::string InAStart(const std::function<std::string()>& measure, int limitMs = 60000) {
    const fs::path result = tmp_ / "result";
    fs::remove(result);
    const auto env = env_;
    x11test::Child child = x11test::Child::Fork([&] {
      for (const auto& [name, value] : env) {
        if (value.empty()) {
          unsetenv(name.c_str());
        } else {
          setenv(name.c_str(), value.c_str(), 1);
        }
      }
      WriteFile(result, measure());
      return 0;
    });
    EXPECT_EQ(child.Wait(limitMs), 0) << "the start crashed, failed or hung";
    return ReadFile(result);
  }

  // The names in the cache directory.
  std::vector<std::string> CacheDirNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(CacheDir())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path tmp_;
  std::map<std::string, std::string> env_;
};

}  // namespace fontchoices
