// The tests' own Wayland clients on the compositor under test: a virtual pointer that
// moves and presses like a mouse, and a window below everything that counts the presses
// that reach it.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

struct zwlr_virtual_pointer_v1;
struct zwlr_virtual_pointer_manager_v1;

namespace wltest {

class VirtualPointer {
 public:
  // Connects to `socket`; aborts the run if the compositor has no virtual pointers.
  explicit VirtualPointer(const std::string& socket, int outputWidth, int outputHeight);
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  void MoveTo(int x, int y);
  // Linux button codes: BTN_LEFT, BTN_RIGHT.
  void Press(std::uint32_t button);
  void Release(std::uint32_t button);
  void Click(int x, int y, std::uint32_t button);

 private:
  void Sync();
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  int width_, height_;
  std::uint32_t time_ = 1;
};

// A plain window: the compositor tiles it over the whole usable area, below the layer
// surfaces. It answers with a flat colour and counts the presses it receives.
class Catcher {
 public:
  explicit Catcher(const std::string& socket);
  ~Catcher();
  Catcher(const Catcher&) = delete;
  Catcher& operator=(const Catcher&) = delete;

  // Reads what the compositor sent, for up to `ms`.
  void Pump(int ms);
  bool Shown() const;
  int Presses() const;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace wltest
