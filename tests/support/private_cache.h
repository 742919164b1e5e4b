// A cache directory of a test process's own (the program keeps its font choices there), in
// XDG_CACHE_HOME for the code under test and the programs a test starts; it goes at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class PrivateCacheEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "sanpo-cache-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return;
    dir_ = dir;
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};
