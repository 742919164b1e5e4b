// One walk traced tick by tick on real windows, and the same walk on the headless desktop:
// the walker crosses the screen both ways, wraps, speaks twice on each side and has its
// menu opened and dismissed. Every tick writes the frame, the walker's rectangle and
// outline as Windows keeps them (GetWindowRect, GetWindowRgn and GetRegionData), which
// windows show, and while a balloon shows, its three windows. The two traces must be
// equal, line for line.
//
// This build calls gdi32 and user32 by name, so the headless desktop cannot run beside
// them in this process: its trace comes from parity_headless_trace.exe of the Windows
// build that simulates them, started here with the screen this test runs on.
// scripts/test-win32.sh names it in SANPO_HEADLESS_TRACER.
//
// Where Windows (as Wine has it) and the headless desktop differ, and how the trace deals
// with it:
//
//   what                   Windows under Wine                  handled by
//   ---------------------  ----------------------------------  ----------------------------
//   the baseline           798 on a 768-pixel screen, the      the test widens the sizing
//   (SM_CYFULLSCREEN +     walker below it: Wine's full-       border (SPI_SETBORDER) until
//   SM_CYCAPTION)          screen height is the screen plus    the baseline is 728, and
//                          two captions less the smallest      puts it back afterwards
//                          window height; no work area moves
//                          it
//   SM_CYCAPTION           19 at 96 dpi, 24 at 120             a part of the baseline only
//   text widths            GDI's fonts: eighteen ＠ in the      the trace measures text by
//                          walker's font are 72 px (the rule   the headless rule everywhere
//                          198), which narrows the talk band   (traced_system.h)
//                          to 72 px; the time sentence 165 px
//                          (121)
//   the clock              the wall clock; a balloon lasts     the trace's clock runs 50
//                          2 s                                 times as fast here
//   cap outlines           kept as given, reaching past their  balloon outlines are written
//                          8-pixel windows                     clipped to their windows
//   an unshaped window     GetWindowRgn answers ERROR          the trace writes a window
//   (the strip)                                                without an outline whole
//   the right press        posted WM_RBUTTONDOWN to the        the same pixel of the figure
//                          window WindowFromPoint finds there  as elsewhere
//   the second run         120 dots per inch: 12 twips a       the headless twin runs at 12
//                          pixel                               twips a pixel too
#include <gtest/gtest.h>

#include "real_desktop.h"
//
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "trace_run.h"
#include "trace_text.h"

namespace {

constexpr int kClockScale = 50;
constexpr int kMenuPatience = 200;  // turns of the menu's timer before the test gives up

class Win32Desktop final : public parity::Desktop {
 public:
  std::unique_ptr<tk::WindowSystem> Open() override {
    auto system = std::make_unique<win32::Win32System>(win32::Options{true});
    current_ = system.get();
    return system;
  }
  int ClockScale() const override { return kClockScale; }
  parity::Seen Look(tk::WindowId id) override {
    const HWND hwnd = Handle(id);
    const tk::PixelRect r = real::WindowRect(hwnd);
    const auto region = real::WindowRegion(hwnd);
    return {IsWindowVisible(hwnd) != FALSE, r,
            region ? parity::Banded(*region)
                   : std::vector<tk::PixelRect>{{0, 0, r.right - r.left, r.bottom - r.top}}};
  }
  bool Shown(tk::WindowId id) override { return IsWindowVisible(Handle(id)) != FALSE; }
  void PressRight(std::int32_t x, std::int32_t y) override {
    SetCursorPos(x, y);  // where the menu opens
    const HWND hwnd = WindowFromPoint({x, y});
    POINT client{x, y};
    ScreenToClient(hwnd, &client);
    PostMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  }
  void WhileMenuOpen() override {
    if (escapePosted_) return;
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu != nullptr && IsWindowVisible(menu)) {
      menuSeen_ = true;
      ReadCaptions(menu);
      PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (++turns_ < kMenuPatience) {
      return;
    } else {
      EndMenu();  // a menu that never showed must not hold the test
    }
    escapePosted_ = true;
  }
  bool TakeMenuSeen() override {
    const bool seen = menuSeen_;
    menuSeen_ = escapePosted_ = false;
    turns_ = 0;
    return seen;
  }

  // The entries of the last menu seen, as Windows shows them ("-" for a separator).
  std::vector<std::string> captions;

 private:
  HWND Handle(tk::WindowId id) const { return static_cast<HWND>(current_->NativeHandle(id)); }
  void ReadCaptions(HWND menuWindow) {
    captions.clear();
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_STRING;
      wchar_t text[64] = {};
      item.dwTypeData = text;
      item.cch = 63;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
      captions.push_back((item.fType & MFT_SEPARATOR) != 0 ? "-" : win32::Narrow(text));
    }
  }

  win32::Win32System* current_ = nullptr;  // owned by the toolkit while a run lasts
  bool menuSeen_ = false;
  bool escapePosted_ = false;
  int turns_ = 0;
};

// Puts the baseline at `px` for as long as it lives: the work area's bottom edge.
class BaselineAt {
 public:
  explicit BaselineAt(int px) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea_, 0);
    RECT area = workArea_;
    area.bottom = px;
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
  }
  ~BaselineAt() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &workArea_, 0); }
  BaselineAt(const BaselineAt&) = delete;
  BaselineAt& operator=(const BaselineAt&) = delete;

 private:
  RECT workArea_{};
};

// Runs the headless tracer on `screen`; its trace, or nothing when it failed.
parity::Lines HeadlessTrace(const std::string& tracer, const parity::ScreenSetup& screen) {
  wchar_t folder[MAX_PATH] = {}, file[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"trc", 0, file) == 0) {
    return {};
  }
  const std::string out = win32::Narrow(file);
  std::ostringstream command;
  command << '"' << tracer << "\" " << screen.widthPx << ' ' << screen.heightPx << ' '
          << screen.scale << ' ' << screen.baselinePx << ' ' << screen.captionPx << " \"" << out
          << '"';
  std::wstring line = win32::Widen(command.str());
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &process)) {
    return {};
  }
  DWORD status = 1;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &status);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  parity::Lines trace = status == 0 ? parity::ReadLines(out) : parity::Lines{};
  DeleteFileW(file);
  return trace;
}

TEST(Win32TraceParityTest, TheWalkOnRealWindowsIsTheWalkOnTheHeadlessDesktop) {
  const char* tracer = std::getenv("SANPO_HEADLESS_TRACER");
  ASSERT_NE(tracer, nullptr) << "SANPO_HEADLESS_TRACER names the simulated build's "
                                "parity_headless_trace.exe (scripts/test-win32.sh sets it)";
  const parity::ScreenSetup scenario;
  BaselineAt baseline(scenario.baselinePx);
  real::FreshDesktop();
  const parity::ScreenSetup screen = parity::ScreenOf(tk::System());
  ASSERT_EQ(screen.widthPx, scenario.widthPx);
  ASSERT_EQ(screen.heightPx, scenario.heightPx);
  ASSERT_EQ(screen.baselinePx, scenario.baselinePx) << "no metric moved the baseline there";

  Win32Desktop desktop;
  const parity::Lines onWindows = parity::Trace(desktop);
  const parity::Lines headless = HeadlessTrace(tracer, screen);
  ASSERT_FALSE(headless.empty()) << tracer << " wrote no trace";
  const std::string parted = parity::FirstDifference(headless, "headless", onWindows, "win32");
  if (!parted.empty()) {
    const std::string dpi = std::to_string(96 * screen.scale);
    const std::string mine = "trace-win32-" + dpi + ".txt", twin = "trace-headless-" + dpi + ".txt";
    parity::WriteLines(mine, onWindows);
    parity::WriteLines(twin, headless);
    ADD_FAILURE() << parted << "(both traces are in " << mine << " and " << twin << ")";
  }
  EXPECT_EQ(desktop.captions, (std::vector<std::string>{"バージョン情報", "-", "終了"}))
      << "the menu Windows showed";
}

}  // namespace
