// A private headless phoc (the wlroots compositor of Debian's phones) for one test: its
// own unprivileged user and runtime folder, one output of a given logical size at a whole
// scale, drawn without a GPU. It draws no desktop of its own: tests put the test panel on
// it. Screenshots through wlr screencopy.
#pragma once

#include <memory>
#include <string>

#include "compositor.h"
#include "guarded.h"

namespace wltest {

struct PhocOptions {
  int width = 640;  // the output's logical size
  int height = 480;
  int scale = 1;
};

class Phoc : public Compositor {
 public:
  // Starts phoc and waits until it takes connections and gives a screenshot; aborts the
  // run if it cannot start.
  explicit Phoc(PhocOptions options = {});
  ~Phoc() override;
  Phoc(const Phoc&) = delete;
  Phoc& operator=(const Phoc&) = delete;

  const std::string& Socket() const override { return socket_; }
  tk::Raster Screenshot() override;
  std::string Log() const override;

 private:
  PhocOptions options_;
  uid_t uid_ = 0;
  std::unique_ptr<Guarded> process_;
  std::string dir_;
  std::string socket_;
};

}  // namespace wltest
