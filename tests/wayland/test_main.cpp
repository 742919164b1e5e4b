// Runs this executable's tests with a private cache directory; each test starts its own sway.
#include <gtest/gtest.h>

#include "support/private_cache.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment);
  return RUN_ALL_TESTS();
}
