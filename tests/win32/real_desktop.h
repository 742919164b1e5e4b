// A fresh Win32 window system for each test, and reading back what Windows holds:
// window regions, rectangles and message boxes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/display_scale.h"
#include "platform/numbers.h"
#include "platform/region.h"
#include "platform/testing.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/windows_header.h"
#include "shape/mod_RGN_Proc.h"
#include "support/program_state.h"
#include "support/record_rects.h"
#include "walker/mod_Sub.h"

namespace real {

// Unloads every form, clears the program's module state and installs a new window system
// whose end of the program throws tk::ProgramEnded instead of ending the test.
inline win32::Win32System& FreshDesktop() {
  auto system = std::make_unique<win32::Win32System>(win32::Options{true});
  win32::Win32System& desktop = *system;
  program_state::Fresh(std::move(system));
  return desktop;
}

using program_state::RunUntilEnd;

// Runs the event pump for about `ms` milliseconds.
inline void PumpFor(std::uint32_t ms) {
  const std::uint64_t until = GetTickCount64() + ms;
  while (GetTickCount64() < until) {
    tk::DoEvents();
    Sleep(2);
  }
}

// The rectangles of the region that Windows holds for the window; nullopt without one.
inline std::optional<std::vector<tk::PixelRect>> WindowRegion(HWND hwnd) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  std::optional<std::vector<tk::PixelRect>> rects;
  if (GetWindowRgn(hwnd, region) != ERROR) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    GetRegionData(region, size, data);
    const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
    rects.emplace();
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
      rects->push_back({r[i].left, r[i].top, r[i].right, r[i].bottom});
    }
  }
  DeleteObject(region);
  return rects;
}

// Dispatches this thread's window messages for about `ms` milliseconds, without the
// toolkit: for the test's own windows where no window system of ours is installed.
inline void PumpMessagesFor(std::uint32_t ms) {
  const std::uint64_t until = GetTickCount64() + ms;
  while (GetTickCount64() < until) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(2);
  }
}

// A window of "another program": a plain captioned top-level window that the test makes
// the foreground window, as the user's editor would be.
class UsersWindow {
 public:
  UsersWindow() {
    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, L"STATIC", L"the user's window",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 300, 200, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(hwnd_);
    PumpMessagesFor(50);
  }
  ~UsersWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  UsersWindow(const UsersWindow&) = delete;
  UsersWindow& operator=(const UsersWindow&) = delete;
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

using record_rects::RectsOf;

inline tk::PixelRect WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// The display scale k the window system reports.
inline int Scale() { return tk::System().Screen().scale; }

// The device pixels of a twips rectangle: logical pixels at 15 twips, k device pixels each.
inline tk::PixelRect ExpectedPixels(float left, float top, float width, float height) {
  return tk::ToDevice(tk::ToPixels({left, top, width, height}, 15, 15), Scale());
}

// What a message box showed, read by another thread while the box waited.
struct SeenBox {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;  // the visible push buttons' captions
  bool iconShown = false;
};

// Watches this process for a message box, reads it and presses its OK button. The box is
// modal in the test's own thread, so the watcher runs on a thread of its own.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : thread_([this] { Watch(); }) {}
  ~MessageBoxWatcher() { Finish(); }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // Stops watching; the boxes that were seen.
  const std::vector<SeenBox>& Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  static std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 511);
    return buffer;
  }
  static std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 63);
    return buffer;
  }
  static BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
      *reinterpret_cast<HWND*>(found) = hwnd;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK ReadChild(HWND child, LPARAM into) {
    auto& box = *reinterpret_cast<SeenBox*>(into);
    if (!IsWindowVisible(child)) return TRUE;
    const std::wstring cls = ClassOf(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      box.buttons.push_back(TextOf(child));
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
      if ((style & SS_TYPEMASK) == SS_ICON) {
        if (SendMessageW(child, STM_GETICON, 0, 0) != 0) box.iconShown = true;
      } else if (!TextOf(child).empty()) {
        box.text = TextOf(child);
      }
    }
    return TRUE;
  }
  void Watch() {
    while (!stop_) {
      HWND box = nullptr;
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        SeenBox seen;
        seen.caption = TextOf(box);
        EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
        seen_.push_back(seen);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box) && !stop_) Sleep(5);
      }
      Sleep(5);
    }
  }

  std::atomic<bool> stop_{false};
  std::vector<SeenBox> seen_;
  std::thread thread_;
};

}  // namespace real
