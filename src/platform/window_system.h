// The seam: everything the toolkit asks of a window system. One implementation per window
// system (headless, x11, wayland, win32). A window system reports events; it never calls
// a form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/region.h"
#include "platform/scene.h"

namespace tk {

using WindowId = std::uint32_t;  // 0 is no window

enum class WindowKind {
  Borderless,   // no border, no caption: an undecorated popup
  FixedDialog,  // fixed frame, caption with a close box only
};

struct WindowSpec {
  WindowKind kind = WindowKind::Borderless;
  bool showInTaskbar = false;
  std::string caption;
  Picture icon;  // window icon, or empty
};

// Everything below is in device pixels; the toolkit turns it into the program's logical
// pixels with the display scale (display_scale.h).
struct ScreenMetrics {
  std::int32_t widthPx = 0;
  std::int32_t heightPx = 0;
  int scale = 1;  // k: each logical pixel is a k x k block of device pixels
};

// Space a frame adds around a window's client area.
struct FrameInsets {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class EventType {
  MouseDown,    // button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt
  ButtonClick,  // a push button was clicked; `control` says which
  KeyEnter,     // Enter pressed in the window
  KeyEscape,    // Esc pressed in the window
  CloseBox,     // the user asked to close the window
  // The area panels leave free changed (a panel came, went or changed, or the screen did);
  // for no window in particular.
  WorkAreaChanged,
  ScaleChanged,  // the display scale changed: every window is drawn again at the new one
  // The frame the window manager put around a dialog as it showed it is other than the
  // insets given before: the dialog is placed again around the same client area.
  FrameChanged,
};

struct Event {
  EventType type = EventType::MouseDown;
  WindowId window = 0;
  int button = 0;
  int shift = 0;
  std::int32_t x = 0, y = 0;  // device pixels in the client area
  int control = 0;
};

// For window systems whose push buttons are drawn in the scene, not native: a left press
// on a button of the window's scene becomes that button's click (the last one listed
// where buttons overlap, as it is drawn on top). Any other event is left as it is.
inline void PressOnSceneButton(Event& e, const Scene& scene) {
  if (e.type != EventType::MouseDown || e.button != 1) return;
  for (const SceneButton& b : scene.buttons) {
    if (b.rect.Contains(e.x, e.y)) {
      e.type = EventType::ButtonClick;
      e.control = b.control;
    }
  }
}

// A deadline on the clock of Milliseconds(): none, wait for input alone.
inline constexpr std::uint64_t kNoDeadline = UINT64_MAX;

struct MenuEntry {
  std::string caption;
  bool separator = false;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual ScreenMetrics Screen() = 0;
  // GetSystemMetrics; SM_CYFULLSCREEN + SM_CYCAPTION is the bottom edge of the work area.
  virtual int SystemMetric(int index) = 0;

  // Windows are created hidden. `outer` is the whole window, frame included.
  virtual WindowId CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(WindowId id) = 0;
  virtual void* NativeHandle(WindowId id) = 0;  // the HWND on Win32; else the id itself
  virtual FrameInsets Insets(WindowKind kind) = 0;
  virtual void SetWindowRect(WindowId id, const PixelRect& outer) = 0;
  virtual void SetVisible(WindowId id, bool visible) = 0;
  // The window's outline becomes exactly `region` (null: no outline, the whole window).
  // False when the window did not take it.
  virtual bool SetWindowRegion(WindowId id, const Region* region) = 0;
  // The client area's content changed; draw it (now or on the next expose).
  virtual void Paint(WindowId id, const Scene& scene) = 0;

  // Text in device pixels, the font's points taken at 96 dots per inch (the toolkit has
  // already multiplied them by the scale).
  virtual float TextWidthPx(const FontSpec& font, std::string_view utf8) = 0;
  virtual float TextHeightPx(const FontSpec& font) = 0;

  virtual void Sleep(std::uint32_t ms) = 0;
  // Sends what was asked so far, then blocks until input for the program arrives or the
  // clock reaches `deadline`, whichever is first; returns at once when input is already
  // waiting or the deadline has passed.
  virtual void WaitForInput(std::uint64_t deadline) = 0;
  virtual std::uint64_t Milliseconds() = 0;  // monotonic
  virtual std::int32_t SecondsOfDay() = 0;   // local time of day, 0 to 86399

  // Appends the events that are waiting, without blocking.
  virtual void PollEvents(std::vector<Event>& out) = 0;
  // Shows the entries at the pointer and waits for a pick (its index) or a dismissal (-1).
  // While it waits it calls `whileOpen`, which fires the timers that have come due and
  // gives the time by which it wants to be called again: once as the menu opens, then at
  // the latest when that time has come (more often does no harm).
  using MenuTurn = std::function<std::uint64_t()>;
  virtual int PopupMenu(WindowId owner, const std::vector<MenuEntry>& entries,
                        const MenuTurn& whileOpen) = 0;
  // Modal: one OK button, no title of the program's own; returns when closed. It blocks
  // on the window system while it waits; no timer fires.
  virtual void MessageBox(std::string_view text) = 0;

  // Ends the process with all windows gone; never returns.
  [[noreturn]] virtual void Exit(int status) = 0;
};

WindowSystem& System();
void InstallSystem(std::unique_ptr<WindowSystem> system);
bool HasSystem();

}  // namespace tk
