// Runs this executable's tests against a private Xvfb, with a private cache directory (the
// program keeps its font choices there) that goes at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "test_display.h"

namespace x11test {
namespace {

std::unique_ptr<Xvfb>& Server() {
  static std::unique_ptr<Xvfb> server;
  return server;
}

class XvfbEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    Server() = std::make_unique<Xvfb>();
    setenv("DISPLAY", Server()->Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");  // the program under test must take the X11 path
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string dir = (base / "sanpo-x11-cache-XXXXXX").string();
    if (mkdtemp(dir.data()) != nullptr) {
      cache_ = dir;
      setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    }
  }
  void TearDown() override {
    Server().reset();
    std::error_code ignored;
    if (!cache_.empty()) std::filesystem::remove_all(cache_, ignored);
  }

 private:
  std::string cache_;
};

}  // namespace

const std::string& TestDisplay() { return Server()->Name(); }

}  // namespace x11test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new x11test::XvfbEnvironment);
  return RUN_ALL_TESTS();
}
