// sanpo.exe itself: it starts, its walker walks on a shaped window, and it ends through
// its menu's quit command, chosen as a user would: a right press, then keys in the menu.
// Its options answer in a message box, and --stop ends the sanpo that runs.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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
  explicit Program(const std::wstring& arguments = L"") {
    std::wstring command = L"\"" + win32::Widen(SANPO_EXE) + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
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

// Presses and releases the keys in order, then lets them go in reverse, as a user would
// hold Alt for F4.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD k : keys) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    in.push_back(i);
  }
  for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *k;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
  for (std::uint64_t until = GetTickCount64() + ms; GetTickCount64() < until;) {
    if (done()) return true;
    real::PumpMessagesFor(10);
  }
  return done();
}

bool Walks(HWND walker) {
  const tk::PixelRect before = real::WindowRect(walker);
  return WaitUntil([&] { return real::WindowRect(walker).left != before.left; }, 5000);
}

// What has the foreground before the menu opens has it again after the version box closes,
// however the box is closed: the user's window, which Alt+F4 then closes while sanpo walks
// on; or, while a program outside Wine has the focus, Wine's desktop window, which is what
// Wine reports then. Never the walker, where Alt+F4 would end sanpo.
TEST(Win32ProgramTest, TheVersionBoxGivesTheForegroundBackWhenItCloses) {
  Program sanpo;
  ASSERT_TRUE(sanpo.Started()) << SANPO_EXE;
  const HWND walker = WaitForWindow(sanpo.Pid(), win32::kFormClass, L"frmWalker");
  ASSERT_NE(walker, nullptr);
  const auto pressEnter = [](HWND) { PressKeys({VK_RETURN}); };
  const auto clickOk = [](HWND box) {
    PostMessageW(FindWindowExW(box, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
  };
  const auto closeBox = [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
  const struct {
    const char* how;
    std::function<void(HWND box)> close;
    bool outsideWine;
  } cases[] = {
      {"Enter", pressEnter, false},
      {"its OK button", clickOk, false},
      {"its close box", closeBox, false},
      {"Enter, a program outside Wine in front", pressEnter, true},
      {"its close box, a program outside Wine in front", closeBox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::optional<real::UsersWindow> user;
    if (!c.outsideWine) user.emplace();
    const HWND front = c.outsideWine ? GetDesktopWindow() : user->Handle();
    SetForegroundWindow(front);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front; }, 2000));
    ASSERT_TRUE(ChooseFromMenu(sanpo.Pid(), walker, {VK_DOWN, VK_RETURN}));
    const HWND box = WaitForWindow(sanpo.Pid(), win32::kFormClass,
                                   L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831");
    ASSERT_NE(box, nullptr) << "the version box opens";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, 2000))
        << "the box comes up in front";
    // A moment for this process to hear that its window lost the X focus, as it would
    // while a user reads the box: heard late, after the box has gone, Wine takes it for
    // the focus leaving Wine and hands the foreground to its desktop.
    real::PumpMessagesFor(200);
    c.close(box);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000)) << "the box closes";
    real::PumpMessagesFor(200);  // whatever the system does after a window goes
    EXPECT_NE(GetForegroundWindow(), walker);
    // Alt+F4 goes to whatever is in front, and on Wine's desktop window it ends the session.
    ASSERT_EQ(GetForegroundWindow(), front);
    if (user) {
      PressKeys({VK_MENU, VK_F4});
      EXPECT_TRUE(WaitUntil([&] { return !IsWindow(user->Handle()); }, 2000))
          << "Alt+F4 closed the user's window";
    }
    ASSERT_FALSE(sanpo.WaitForEnd(0).has_value()) << "sanpo did not end";
    EXPECT_TRUE(Walks(walker)) << "it walks on";
  }
}

// Alt+F4 goes to the foreground window. After a dismissed menu that is the user's window
// again, never the walker, so Alt+F4 closes it and the program walks on; a close request
// that reaches the walker all the same (a task manager's) ends the program as its quit
// command does.
TEST(Win32ProgramTest, AltF4AfterTheMenuLeavesItWalkingAndClosingTheWalkerEndsIt) {
  Program sanpo;
  ASSERT_TRUE(sanpo.Started()) << SANPO_EXE;
  const HWND walker = WaitForWindow(sanpo.Pid(), win32::kFormClass, L"frmWalker");
  ASSERT_NE(walker, nullptr);
  real::UsersWindow user;
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.Handle(); }, 2000));
  ASSERT_TRUE(ChooseFromMenu(sanpo.Pid(), walker, {VK_ESCAPE}));
  WaitUntil([] { return !IsWindowVisible(FindWindowW(L"#32768", nullptr)); }, 3000);
  real::PumpMessagesFor(100);
  EXPECT_NE(GetForegroundWindow(), walker);
  // Alt+F4 on anything else but the user's window might reach Wine's desktop, which ends
  // the session.
  ASSERT_EQ(GetForegroundWindow(), user.Handle());
  PressKeys({VK_MENU, VK_F4});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(user.Handle()); }, 2000));
  EXPECT_FALSE(sanpo.WaitForEnd(1000).has_value()) << "Alt+F4 did not end it";
  ASSERT_TRUE(IsWindowVisible(walker));
  EXPECT_TRUE(Walks(walker)) << "it walks on";

  PostMessageW(walker, WM_CLOSE, 0, 0);
  EXPECT_EQ(sanpo.WaitForEnd(10000), std::optional<DWORD>(0));
  EXPECT_FALSE(IsWindow(walker));
}

// The message box an option answers with: its text, then OK pressed.
std::wstring AnswerAndPressOk(const Program& program) {
  const HWND box = WaitForWindow(program.Pid(), L"#32770", L"sanpo");
  if (box == nullptr) return L"(no message box)";
  wchar_t text[2048] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 2047);  // the message's static control
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return text;
}

struct OptionCase {
  const wchar_t* arguments;
  DWORD status;
  const wchar_t* begins;  // the answer's first words
};

TEST(Win32ProgramTest, OptionsAnswerInAMessageBoxWithTheirStatus) {
  const OptionCase cases[] = {
      {L"--version", 0, L"sanpo 1.1.0"},
      {L"--help", 0, L"Usage: sanpo [--stop | --help | --version]"},
      {L"--bogus", 2, L"sanpo: unknown option '--bogus'"},
      {L"--help extra", 2, L"sanpo: unexpected argument 'extra'"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(win32::Narrow(c.arguments));
    Program option(c.arguments);
    ASSERT_TRUE(option.Started());
    const std::wstring answer = AnswerAndPressOk(option);
    EXPECT_EQ(answer.rfind(c.begins, 0), 0u) << win32::Narrow(answer);
    EXPECT_EQ(option.WaitForEnd(10000), std::optional<DWORD>(c.status));
  }
}

TEST(Win32ProgramTest, StopEndsTheRunningSanpoAndSaysSoWhenNoneRuns) {
  Program sanpo;
  ASSERT_TRUE(sanpo.Started());
  ASSERT_NE(WaitForWindow(sanpo.Pid(), win32::kFormClass, L"frmWalker"), nullptr);
  Program stop(L"--stop");
  EXPECT_EQ(stop.WaitForEnd(10000), std::optional<DWORD>(0));
  EXPECT_EQ(sanpo.WaitForEnd(0), std::optional<DWORD>(0)) << "gone, as through its quit command";

  Program again(L"--stop");
  EXPECT_EQ(AnswerAndPressOk(again).rfind(L"sanpo: none of your sanpo programs runs", 0), 0u);
  EXPECT_EQ(again.WaitForEnd(10000), std::optional<DWORD>(1));
}

}  // namespace
