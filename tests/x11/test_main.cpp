// Runs this executable's tests against a private Xvfb, with a private cache directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/private_cache.h"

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
  }
  void TearDown() override { Server().reset(); }
};

}  // namespace

const std::string& TestDisplay() { return Server()->Name(); }

}  // namespace x11test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment);
  ::testing::AddGlobalTestEnvironment(new x11test::XvfbEnvironment);
  return RUN_ALL_TESTS();
}
