// A private X server for one test process: Xvfb on a display number free on this machine.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace x11test {

class Xvfb {
 public:
  // Starts the server with one screen of `screen` (width x height x depth) and waits
  // until it takes connections; aborts the test run if it cannot (a test without its
  // server would only report noise).
  // `extra` goes on the server's command line after the screen.
  explicit Xvfb(const std::string& screen = "1024x768x24",
                const std::vector<std::string>& extra = {});
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  // Ends the server at once (SIGKILL), as a crash would.
  void Kill();

 private:
  pid_t pid_ = -1;
  pid_t owner_;  // a fork of the test that ends through exit() must leave the server be
  std::string name_;
};

}  // namespace x11test
