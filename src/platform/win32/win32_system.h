// The Win32 window system: each form is a real top-level window of one window class.
// The window procedure only records what happened; the toolkit picks the records up
// through PollEvents and calls its handlers itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/fonts.h"
#include "platform/win32/precise_sleep.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows_header.h"
#include "platform/window_system.h"

namespace win32 {

struct Options {
  // Tests end "the program" without ending the test process: Exit destroys the windows
  // and throws tk::ProgramEnded, as the headless desktop does.
  bool exitThrows = false;
  // The calls behind the sleep; a test's stand-ins can refuse the high-resolution timer.
  TimerCalls timerCalls = SystemTimerCalls();
};

class Win32System final : public tk::WindowSystem {
 public:
  explicit Win32System(Options options = {});
  // False when the window class could not be registered: no window can be made.
  bool Ready() const { return registered_; }
  ~Win32System() override;
  Win32System(const Win32System&) = delete;
  Win32System& operator=(const Win32System&) = delete;

  // Inspection, for tests: the window's persistent image and its child push buttons.
  tk::Raster PersistentImage(tk::WindowId id) const;
  HWND ButtonWindow(tk::WindowId id, int control) const;

  tk::ScreenMetrics Screen() override;
  int SystemMetric(int index) override;
  tk::WindowId CreateWindow(const tk::WindowSpec& spec) override;
  void DestroyWindow(tk::WindowId id) override;
  void* NativeHandle(tk::WindowId id) override;
  tk::FrameInsets Insets(tk::WindowKind kind) override;
  void SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) override;
  void SetVisible(tk::WindowId id, bool visible) override;
  bool SetWindowRegion(tk::WindowId id, const tk::Region* region) override;
  void Paint(tk::WindowId id, const tk::Scene& scene) override;
  float TextWidthPx(const tk::FontSpec& font, std::string_view utf8) override;
  float TextHeightPx(const tk::FontSpec& font) override;
  void Sleep(std::uint32_t ms) override;
  void WaitForInput(std::uint64_t deadline) override;
  std::uint64_t Milliseconds() override;
  std::int32_t SecondsOfDay() override;
  void PollEvents(std::vector<tk::Event>& out) override;
  int PopupMenu(tk::WindowId owner, const std::vector<tk::MenuEntry>& entries,
                const MenuTurn& whileOpen) override;
  void MessageBox(std::string_view text) override;
  [[noreturn]] void Exit(int status) override;

  // The window procedure's view of this system.
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Button {
    HWND hwnd = nullptr;
    bool focused = false;
  };
  struct Window {
    tk::WindowId id = 0;
    HWND hwnd = nullptr;
    tk::WindowKind kind = tk::WindowKind::Borderless;
    tk::Scene scene;
    Surface surface;
    std::map<int, Button> buttons;  // by the scene's control number
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HWND foregroundBefore = nullptr;  // a dialog's: the window it took the foreground from
  };

  Window* Find(tk::WindowId id) const;
  Window* FindByHandle(HWND hwnd) const;
  void Redraw(Window& w);
  void SyncButtons(Window& w);
  void FocusFirstButton(Window& w);
  // The work area or the display changed: the toolkit hears of it once.
  void RecordWorkAreaChange();
  void Record(const Window& w, tk::EventType type, int button = 0, int shift = 0, LPARAM point = 0,
              int control = 0);
  HWND HiddenWindow();
  HWND HiddenOwner();
  HWND MenuOwner();
  LRESULT HandleHidden(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The one teardown of a window (DestroyWindow) and of them all (the end, the destructor).
  void Destroy(Window& w);
  // The foreground window now (under Wine, the desktop's while a program outside Wine has
  // the focus); one of another program's is kept as the last seen.
  HWND NoteForeground();
  // When `from`, a window of ours, has the foreground: hands it back to `before`, the window
  // that had it, or where that is gone or is a form that must never have it, to the last
  // window of another program that had it, or to a hidden window of ours.
  void GiveForegroundBack(HWND from, HWND before);
  void DestroyAll();
  // A window's monitor has these dots per inch; a new scale is reported to the toolkit.
  void TakeDpi(int dpi);

  Options options_;
  HINSTANCE instance_ = nullptr;
  bool registered_ = false;
  // One scale for every window of the program: that of the monitor the last window to be
  // made or moved across monitors is on.
  int dpi_;
  int scale_;
  FontCache fonts_;
  HDC measure_ = nullptr;  // a screen-compatible DC for measuring text
  tk::WindowId nextId_ = 1;
  std::map<tk::WindowId, std::unique_ptr<Window>> windows_;
  std::vector<tk::Event> pending_;
  HWND hiddenOwner_ = nullptr;  // owns the dialogs, so that they have no taskbar button
  HWND menuOwner_ = nullptr;    // owns the pop-up menu and takes the foreground for it
  PreciseSleep sleep_;
  const MenuTurn* menuWhileOpen_ = nullptr;
  HWND othersForeground_ = nullptr;  // the last window of another program seen in front
};

// The class name of every form's window, for finding them from outside.
inline constexpr const wchar_t* kFormClass = L"sanpo_form";

}  // namespace win32
