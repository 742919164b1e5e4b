// A private Mir (miral-shell) for one test: its own unprivileged user and runtime folder,
// one output of a given logical size at a whole scale. Mir has no headless platform of
// its own here: it shows its output in a window of an X server it starts for itself
// (Xvfb), drawing with Mesa's software GL. Screenshots through wlr screencopy, and the
// tests' virtual pointer: extensions Mir offers only when asked, as it does the layer
// shell.
#pragma once

#include <memory>
#include <string>

#include "compositor.h"
#include "guarded.h"

namespace wltest {

struct MirOptions {
  int width = 640;  // the output's logical size
  int height = 480;
  int scale = 1;
  // Whether the layer shell is among its extensions; without it, Mir's defaults.
  bool layerShell = true;
};

class Mir : public Compositor {
 public:
  // Starts Mir and waits until it takes connections and its output has come to rest;
  // aborts the run if it cannot start.
  explicit Mir(MirOptions options = {});
  ~Mir() override;
  Mir(const Mir&) = delete;
  Mir& operator=(const Mir&) = delete;

  const std::string& Socket() const override { return socket_; }
  tk::Raster Screenshot() override;
  std::string Log() const override;

 private:
  MirOptions options_;
  std::unique_ptr<Guarded> process_;
  std::string dir_;
  std::string socket_;
};

}  // namespace wltest
