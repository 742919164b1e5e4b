// sanpo.exe itself: it starts, its walker walks on a shaped window, and it ends through
// its menu's quit command, chosen as a user would: a right press, then keys in the menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/utf16.h"
#include "real_desktop.h"

namespace {

struct Found {
  DWORD pid;
  const wchar_t* className;
  const wchar_t* caption;  // null: any
  HWND hwnd = nullptr;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM into) {
  auto& f = *reinterpret_cast<Found*>(into);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {}, caption[128] = {};
  GetClassNameW(hwnd, cls, 63);
  GetWindowTextW(hwnd, caption, 127);
  if (pid == f.pid && IsWindowVisible(hwnd) && std::wstring(cls) == f.className &&
      (f.caption == nullptr || std::wstring(caption) == f.caption)) {
    f.hwnd = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  const std::uint64_t until = GetTickCount64() + 10000;
  while (GetTickCount64() < until) {
    Found f{pid, className, caption};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&f));
    if (f.hwnd != nullptr) return f.hwnd;
    Sleep(20);
  }
  return nullptr;
}

// Opens the walker's menu with a right press and chooses with the keys.
bool ChooseFromMenu(DWORD pid, HWND walker, std::initializer_list<WPARAM> keys) {
  PostMessageW(walker, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(15, 20));
  PostMessageW(walker, WM_RBUTTONUP, 0, MAKELPARAM(15, 20));
  const HWND menu = WaitForWindow(pid, L"#32768", nullptr);
  if (menu == nullptr) return false;
  for (WPARAM key : keys) PostMessageW(menu, WM_KEYDOWN, key, 0);
  return true;
}

class Program {
 public:
  Program() {
    std::wstring command = L"\"" + win32::Widen(SANPO_EXE) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info_) != 0;
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  bool Started() const { return started_; }
  DWORD Pid() const { return info_.dwProcessId; }
  // The exit status, or nullopt while it still runs after `ms`.
  std::optional<DWORD> WaitForEnd(DWORD ms) const {
    if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(info_.hProcess, &status);
    return status;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION info_{};
};

TEST(Win32ProgramTest, SanpoWalksOnAShapedWindowAndEndsThroughItsQuitCommand) {
  Program sanpo;
  ASSERT_TRUE(sanpo.Started()) << SANPO_EXE;
  const HWND walker = WaitForWindow(sanpo.Pid(), win32::kFormClass, L"frmWalker");
  ASSERT_NE(walker, nullptr) << "the walker window appears";
  EXPECT_NE(GetWindowLongW(walker, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetWindowLongW(walker, GWL_STYLE) & WS_CAPTION, 0);

  const auto outline = real::WindowRegion(walker);
  ASSERT_TRUE(outline.has_value()) << "the walker is cut to a frame";
  EXPECT_GE(outline->size(), 14u);
  EXPECT_LE(outline->size(), 32u);
  HDC screen = GetDC(nullptr);
  const int k = tk::ScaleForDpi(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(outline->front().top, 2 * k) << "every frame starts at row 2, k device rows each";

  // It walks: within a few seconds its place and its outline change.
  const tk::PixelRect start = real::WindowRect(walker);
  bool moved = false, animated = false;
  for (std::uint64_t until = GetTickCount64() + 5000;
       GetTickCount64() < until && !(moved && animated);) {
    Sleep(20);
    moved = moved || real::WindowRect(walker).left != start.left;
    animated = animated || real::WindowRegion(walker) != outline;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(animated);

  // The first entry opens the version box, a captioned window of its own.
  ASSERT_TRUE(ChooseFromMenu(sanpo.Pid(), walker, {VK_DOWN, VK_RETURN}));
  const HWND box =
      WaitForWindow(sanpo.Pid(), win32::kFormClass, L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831");
  ASSERT_NE(box, nullptr) << "the version box opens";
  EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(sanpo.WaitForEnd(0).has_value());

  // The last entry ends the program, with the version box still open.
  ASSERT_TRUE(ChooseFromMenu(sanpo.Pid(), walker, {VK_UP, VK_RETURN}));
  EXPECT_EQ(sanpo.WaitForEnd(10000), std::optional<DWORD>(0));
  EXPECT_FALSE(IsWindow(walker));
}

void AltF4() {
  INPUT in[4] = {};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_MENU;
  in[1].ki.wVk = VK_F4;
  in[2].ki.wVk = VK_F4;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_MENU;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
}

// Alt+F4 goes to the foreground window. After the menu that is never the walker, so the
// program walks on; a close request that reaches the walker all the same (a task manager's)
// ends the program as its quit command does.
TEST(Win32ProgramTest, AltF4AfterTheMenuLeavesItWalkingAndClosingTheWalkerEndsIt) {
  Program sanpo;
  ASSERT_TRUE(sanpo.Started()) << SANPO_EXE;
  const HWND walker = WaitForWindow(sanpo.Pid(), win32::kFormClass, L"frmWalker");
  ASSERT_NE(walker, nullptr);
  ASSERT_TRUE(ChooseFromMenu(sanpo.Pid(), walker, {VK_ESCAPE}));
  for (std::uint64_t until = GetTickCount64() + 3000;
       GetTickCount64() < until && IsWindowVisible(FindWindowW(L"#32768", nullptr));) {
    Sleep(20);
  }
  EXPECT_NE(GetForegroundWindow(), walker);
  AltF4();
  EXPECT_FALSE(sanpo.WaitForEnd(1000).has_value()) << "Alt+F4 did not end it";
  ASSERT_TRUE(IsWindowVisible(walker));
  const tk::PixelRect before = real::WindowRect(walker);
  bool moved = false;
  for (std::uint64_t until = GetTickCount64() + 5000; GetTickCount64() < until && !moved;) {
    Sleep(20);
    moved = real::WindowRect(walker).left != before.left;
  }
  EXPECT_TRUE(moved) << "it walks on";

  PostMessageW(walker, WM_CLOSE, 0, 0);
  EXPECT_EQ(sanpo.WaitForEnd(10000), std::optional<DWORD>(0));
  EXPECT_FALSE(IsWindow(walker));
}

}  // namespace
