// The tests' own desktop for a compositor that draws none: a layer-shell background in one
// flat colour, and a panel along the bottom in another that reserves its height (an
// exclusive zone), as a taskbar does.
#pragma once

#include <memory>
#include <string>

namespace wltest {

class Panel {
 public:
  // Connects to `socket` and waits until both surfaces are shown; aborts the run if the
  // compositor offers no layer shell. `height` is in surface pixels; 0: no panel.
  Panel(const std::string& socket, int height);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Makes the panel this tall, and waits until the compositor has placed it.
  void SetHeight(int height);
  // Reads what the compositor sent, for up to `ms`.
  void Pump(int ms);

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace wltest
