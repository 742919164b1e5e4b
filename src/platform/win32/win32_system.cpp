#include "platform/win32/win32_system.h"

#include <algorithm>
#include <utility>

#include "platform/app.h"
#include "platform/display_scale.h"
#include "platform/win32/dpi.h"
#include "platform/win32/icons.h"
#include "platform/win32/made.h"
#include "platform/win32/outlines.h"
#include "platform/win32/utf16.h"
#include "platform/win_api.h"

namespace win32 {
namespace {

// The fixed dialog's frame: a caption with the close box only, not resizable.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPCHILDREN;
// A borderless form never becomes the active window: a press on it leaves the user's window
// active, and closing another window never hands the activation to it.
constexpr DWORD kBorderlessExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// Child push buttons carry the scene's control number above this base, clear of IDOK
// and IDCANCEL, which IsDialogMessage sends for Enter and Esc.
constexpr int kButtonIdBase = 100;

// While a pop-up menu is open its modal loop dispatches this timer's messages, and each
// one lets the toolkit fire the timers that have come due; it is set for the next of them.
constexpr UINT_PTR kMenuTimer = 1;

void SetMenuTimer(HWND hwnd, std::uint64_t due) {
  if (due == tk::kNoDeadline) {
    KillTimer(hwnd, kMenuTimer);
    return;
  }
  const std::uint64_t now = GetTickCount64();
  const std::uint64_t wait = due > now ? due - now : 0;
  SetTimer(hwnd, kMenuTimer,
           static_cast<UINT>(std::clamp<std::uint64_t>(wait, USER_TIMER_MINIMUM, 0x7FFFFFFF)),
           nullptr);
}

// The program's icon in its resources, when the build has put it there.
constexpr int kIconResource = 1;

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* system = reinterpret_cast<Win32System*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (system == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return system->Handle(hwnd, message, wParam, lParam);
}

// Fonts are asked for at their points at 96 dots per inch: the toolkit has already
// multiplied the points by the display scale.
constexpr int kPointsDpi = 96;

// The screen's dots per inch, read once the process has said it draws at the screen's own
// pixels (before that, a scaled desktop reports 96 and stretches every window).
int AwareScreenDpi() {
  BecomeDpiAware();
  return SystemDpi();
}

int ShiftState(WPARAM keys) {
  int shift = 0;
  if ((keys & MK_SHIFT) != 0) shift |= 1;
  if ((keys & MK_CONTROL) != 0) shift |= 2;
  if (GetKeyState(VK_MENU) < 0) shift |= 4;
  return shift;
}

}  // namespace

Win32System::Win32System(Options options)
    : options_(options),
      instance_(GetModuleHandleW(nullptr)),
      dpi_(AwareScreenDpi()),
      scale_(tk::ScaleForDpi(dpi_)),
      fonts_(kPointsDpi),
      measure_(Made(CreateCompatibleDC(nullptr))),
      sleep_(options.timerCalls) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kFormClass;
  // A second system in the same process (one per test) finds the class already there.
  registered_ = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

Win32System::~Win32System() {
  DestroyAll();
  DeleteDC(measure_);
}

void Win32System::DestroyAll() {
  for (auto& [id, w] : windows_) Destroy(*w);
  windows_.clear();
  for (HWND* hidden : {&hiddenOwner_, &menuOwner_}) {
    if (*hidden != nullptr) ::DestroyWindow(*hidden);
    *hidden = nullptr;
  }
}

Win32System::Window* Win32System::Find(tk::WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

Win32System::Window* Win32System::FindByHandle(HWND hwnd) const {
  if (hwnd == nullptr) return nullptr;
  for (const auto& [id, w] : windows_) {
    if (w->hwnd == hwnd) return w.get();
  }
  return nullptr;
}

tk::Raster Win32System::PersistentImage(tk::WindowId id) const {
  const Window* w = Find(id);
  return w == nullptr ? tk::Raster{} : w->surface.Snapshot();
}

HWND Win32System::ButtonWindow(tk::WindowId id, int control) const {
  const Window* w = Find(id);
  if (w == nullptr) return nullptr;
  auto it = w->buttons.find(control);
  return it == w->buttons.end() ? nullptr : it->second.hwnd;
}

tk::ScreenMetrics Win32System::Screen() {
  tk::ScreenMetrics m;
  m.widthPx = ::GetSystemMetrics(SM_CXSCREEN);
  m.heightPx = ::GetSystemMetrics(SM_CYSCREEN);
  m.scale = scale_;
  return m;
}

int Win32System::SystemMetric(int index) { return DeviceMetric(index); }

HWND Win32System::HiddenWindow() {
  return Made(CreateWindowExW(WS_EX_TOOLWINDOW, kFormClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, instance_, this));
}

HWND Win32System::HiddenOwner() {
  // Owned windows get no taskbar button; this owner is never shown.
  if (hiddenOwner_ == nullptr) hiddenOwner_ = HiddenWindow();
  return hiddenOwner_;
}

HWND Win32System::MenuOwner() {
  // Apart from the dialogs' owner, whose activation would raise the version box too.
  if (menuOwner_ == nullptr) menuOwner_ = HiddenWindow();
  return menuOwner_;
}

tk::WindowId Win32System::CreateWindow(const tk::WindowSpec& spec) {
  auto w = std::make_unique<Window>();
  w->id = nextId_++;
  w->kind = spec.kind;
  DWORD style = kBorderlessStyle;
  DWORD exStyle = spec.showInTaskbar ? WS_EX_APPWINDOW | WS_EX_NOACTIVATE : kBorderlessExStyle;
  HWND owner = nullptr;
  if (spec.kind == tk::WindowKind::FixedDialog) {
    style = kDialogStyle;
    exStyle = kDialogExStyle;
    // A tool window would get the narrow caption and lose its icon; an owned window
    // keeps both and still stays off the taskbar.
    if (spec.showInTaskbar) {
      exStyle |= WS_EX_APPWINDOW;
    } else {
      owner = HiddenOwner();
    }
  }
  const std::wstring caption = Widen(spec.caption);
  w->hwnd = Made(CreateWindowExW(exStyle, kFormClass, caption.c_str(), style, 0, 0, 0, 0, owner,
                                 nullptr, instance_, this));
  if (spec.icon) {
    w->bigIcon = MakeIcon(*spec.icon);
    w->smallIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconResource),
                                                 IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), 0));
    if (w->smallIcon == nullptr) w->smallIcon = MakeIcon(*spec.icon);
    SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(w->bigIcon));
    SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(w->smallIcon));
  }
  const tk::WindowId id = w->id;
  const HWND hwnd = w->hwnd;
  windows_[id] = std::move(w);
  TakeDpi(WindowDpi(hwnd));  // the monitor the new window is on
  RaiseNotedFailure();
  return id;
}

void Win32System::TakeDpi(int dpi) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  const int scale = tk::ScaleForDpi(dpi);
  if (scale == scale_) return;
  scale_ = scale;
  // Outlines are the window system's own here; the rest the toolkit sends again.
  for (const auto& [id, w] : windows_) ReshapeAtScale(w->hwnd, scale_);
  tk::Event e;
  e.type = tk::EventType::ScaleChanged;
  pending_.push_back(e);
}

HWND Win32System::NoteForeground() {
  const HWND now = GetForegroundWindow();
  if (now != nullptr && FindByHandle(now) == nullptr && now != hiddenOwner_ && now != menuOwner_) {
    othersForeground_ = now;
  }
  return now;
}

void Win32System::GiveForegroundBack(HWND from, HWND before) {
  if (GetForegroundWindow() != from) return;
  const auto mayHaveIt = [&](HWND h) {
    const Window* ours = FindByHandle(h);
    return h != nullptr && h != from && IsWindow(h) && h != hiddenOwner_ && h != menuOwner_ &&
           (ours == nullptr || ours->kind != tk::WindowKind::Borderless);
  };
  // Right after a switch of the foreground to another program's thread, Wine may report no
  // foreground window, or ours, until that thread has taken it: then the last window of
  // another program seen in front stands in. Failing both, the hidden window, which
  // ignores close requests: left to the system, Wine would activate the next window below,
  // a no-activate form or not, and a walker in front would take the Alt+F4 meant for
  // another window and end the program.
  if (mayHaveIt(before)) {
    SetForegroundWindow(before);
  } else if (mayHaveIt(othersForeground_)) {
    SetForegroundWindow(othersForeground_);
  } else {
    SetForegroundWindow(MenuOwner());
  }
}

void Win32System::Destroy(Window& w) {
  // A dialog closed while it is in front: left to the system, the activation could go to
  // the walker, and Alt+F4 meant for the user's window would end the program.
  GiveForegroundBack(w.hwnd, w.foregroundBefore);
  ForgetOutline(w.hwnd);
  ::DestroyWindow(w.hwnd);  // its buttons go with it
  if (w.bigIcon != nullptr) DestroyIcon(w.bigIcon);
  if (w.smallIcon != nullptr) DestroyIcon(w.smallIcon);
  w.bigIcon = w.smallIcon = nullptr;
}

void Win32System::DestroyWindow(tk::WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  std::unique_ptr<Window> gone = std::move(it->second);
  windows_.erase(it);
  Destroy(*gone);
}

void* Win32System::NativeHandle(tk::WindowId id) {
  const Window* w = Find(id);
  return w == nullptr ? nullptr : w->hwnd;
}

tk::FrameInsets Win32System::Insets(tk::WindowKind kind) {
  if (kind == tk::WindowKind::Borderless) return {};
  const RECT r = FrameForDpi(kDialogStyle, kDialogExStyle, dpi_);
  return {-r.left, -r.top, r.right, r.bottom};
}

void Win32System::SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) {
  Window* w = Find(id);
  if (w == nullptr) return;
  SetWindowPos(w->hwnd, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  // WM_SIZE has drawn the image afresh when the client area changed size.
  RaiseNotedFailure();
}

void Win32System::SetVisible(tk::WindowId id, bool visible) {
  Window* w = Find(id);
  if (w == nullptr) return;
  if (!visible) {
    GiveForegroundBack(w->hwnd, w->foregroundBefore);
    ShowWindow(w->hwnd, SW_HIDE);
  } else if (w->kind == tk::WindowKind::FixedDialog) {
    // A dialog comes up active, with the focus on its first button, so Enter works; when
    // it goes, the window it took the foreground from gets it back.
    if (const HWND before = NoteForeground(); before != w->hwnd) w->foregroundBefore = before;
    ShowWindow(w->hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(w->hwnd);
    FocusFirstButton(*w);
  } else {
    // Shown on top of the others without taking the focus from the user's window.
    SetWindowPos(w->hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  if (visible) UpdateWindow(w->hwnd);
  RaiseNotedFailure();
}

bool Win32System::SetWindowRegion(tk::WindowId, const tk::Region*) {
  return false;  // on Windows the program calls SetWindowRgn itself
}

void Win32System::Paint(tk::WindowId id, const tk::Scene& scene) {
  Window* w = Find(id);
  if (w == nullptr) return;
  w->scene = scene;
  SyncButtons(*w);
  Redraw(*w);
  RaiseNotedFailure();
}

void Win32System::Redraw(Window& w) {
  RECT client{};
  GetClientRect(w.hwnd, &client);
  w.surface.Render(w.scene, client.right, client.bottom, fonts_);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  if (IsWindowVisible(w.hwnd)) UpdateWindow(w.hwnd);
}

void Win32System::SyncButtons(Window& w) {
  std::map<int, Button> kept;
  for (const tk::SceneButton& b : w.scene.buttons) {
    const std::wstring caption = Widen(b.caption);
    auto old = w.buttons.find(b.control);
    Button button;
    if (old != w.buttons.end()) {
      button = old->second;
      w.buttons.erase(old);
      MoveWindow(button.hwnd, b.rect.left, b.rect.top, b.rect.right - b.rect.left,
                 b.rect.bottom - b.rect.top, TRUE);
      SetWindowTextW(button.hwnd, caption.c_str());
    } else {
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                          static_cast<DWORD>(b.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      button.hwnd = Made(
          CreateWindowExW(0, L"BUTTON", caption.c_str(), style, b.rect.left, b.rect.top,
                          b.rect.right - b.rect.left, b.rect.bottom - b.rect.top, w.hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonIdBase + b.control)),
                          instance_, nullptr));
    }
    SendMessageW(button.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(b.font)), TRUE);
    button.focused = b.focused;
    kept[b.control] = button;
  }
  for (auto& [control, gone] : w.buttons) ::DestroyWindow(gone.hwnd);
  w.buttons = std::move(kept);
}

void Win32System::FocusFirstButton(Window& w) {
  for (const auto& [control, b] : w.buttons) {
    if (b.focused) {
      SetFocus(b.hwnd);
      return;
    }
  }
}

float Win32System::TextWidthPx(const tk::FontSpec& font, std::string_view utf8) {
  const int width = fonts_.Width(measure_, font, Widen(utf8));
  RaiseNotedFailure();
  return static_cast<float>(width);
}

float Win32System::TextHeightPx(const tk::FontSpec& font) {
  SelectObject(measure_, fonts_.Get(font));
  TEXTMETRICW metrics{};
  GetTextMetricsW(measure_, &metrics);
  RaiseNotedFailure();
  return static_cast<float>(metrics.tmHeight);
}

void Win32System::Sleep(std::uint32_t ms) { sleep_.Sleep(ms); }

void Win32System::WaitForInput(std::uint64_t deadline) {
  if (!pending_.empty()) return;
  DWORD timeout = INFINITE;
  if (deadline != tk::kNoDeadline) {
    const std::uint64_t now = Milliseconds();
    if (now >= deadline) return;
    timeout = static_cast<DWORD>(std::min<std::uint64_t>(deadline - now, INFINITE - 1));
  }
  // Any message counts, also one that was already in the queue when the wait began.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::uint64_t Win32System::Milliseconds() { return GetTickCount64(); }

std::int32_t Win32System::SecondsOfDay() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

void Win32System::Record(const Window& w, tk::EventType type, int button, int shift, LPARAM point,
                         int control) {
  tk::Event e;
  e.type = type;
  e.window = w.id;
  e.button = button;
  e.shift = shift;
  e.x = static_cast<std::int16_t>(LOWORD(point));  // client coordinates are signed
  e.y = static_cast<std::int16_t>(HIWORD(point));
  e.control = control;
  pending_.push_back(e);
}

void Win32System::RecordWorkAreaChange() {
  // Every top-level window of ours hears the broadcast; the toolkit needs it once.
  for (const tk::Event& e : pending_) {
    if (e.type == tk::EventType::WorkAreaChanged) return;
  }
  tk::Event e;
  e.type = tk::EventType::WorkAreaChanged;
  pending_.push_back(e);
}

void Win32System::PollEvents(std::vector<tk::Event>& out) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A dialog's keys (Enter, Esc, Tab) go through the dialog manager, which turns them
    // into its default button's click and IDCANCEL.
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    const Window* w = FindByHandle(root);
    if (w != nullptr && w->kind == tk::WindowKind::FixedDialog && IsDialogMessageW(root, &msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
  RaiseNotedFailure();
}

int Win32System::PopupMenu(tk::WindowId, const std::vector<tk::MenuEntry>& entries,
                           const MenuTurn& whileOpen) {
  // The menu belongs to a hidden window of ours, not to the form it opens from: a menu closes
  // on a click elsewhere only while its owner is the foreground window, and a borderless form
  // never becomes that.
  HWND hwnd = MenuOwner();
  HMENU menu = Made(CreatePopupMenu());
  RaiseNotedFailure();
  UINT_PTR command = 1;  // 0 is TrackPopupMenu's "nothing chosen"
  for (const tk::MenuEntry& e : entries) {
    if (e.separator) {
      AppendMenuW(menu, MF_SEPARATOR, command++, nullptr);
    } else {
      const std::wstring caption = Widen(e.caption);
      AppendMenuW(menu, MF_STRING, command++, caption.c_str());
    }
  }
  POINT at{};
  GetCursorPos(&at);
  const HWND before = NoteForeground();
  SetForegroundWindow(hwnd);
  menuWhileOpen_ = &whileOpen;
  SetMenuTimer(hwnd, whileOpen());
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x,
      at.y, 0, hwnd, nullptr));
  KillTimer(hwnd, kMenuTimer);
  menuWhileOpen_ = nullptr;
  PostMessageW(hwnd, WM_NULL, 0, 0);  // lets the menu's foreground switch settle
  DestroyMenu(menu);
  // The user's window gets the foreground back, unless a click elsewhere gave it away.
  GiveForegroundBack(hwnd, before);
  return chosen > 0 ? chosen - 1 : -1;
}

void Win32System::MessageBox(std::string_view text) {
  const std::wstring wide = Widen(text);
  // No title of the program's own and no icon; task-modal, so that no other window of
  // the program takes input while it is up.
  MessageBoxW(nullptr, wide.c_str(), L"", MB_OK | MB_TASKMODAL);
}

void Win32System::Exit(int status) {
  DestroyAll();
  sleep_.Release();
  if (options_.exitThrows) throw tk::ProgramEnded{status};
  ExitProcess(static_cast<UINT>(status));
}

LRESULT Win32System::HandleHidden(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 0;  // the hidden owners live as long as the program
    case WM_TIMER:
      if (wParam == kMenuTimer && menuWhileOpen_ != nullptr)
        SetMenuTimer(hwnd, (*menuWhileOpen_)());
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT Win32System::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindByHandle(hwnd);
  if (w == nullptr) {
    if (hwnd == hiddenOwner_ || hwnd == menuOwner_) {
      return HandleHidden(hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_MOUSEACTIVATE:
      // A press on a borderless form reaches it without making it the active window.
      if (w->kind == tk::WindowKind::Borderless) return MA_NOACTIVATE;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      w->surface.CopyTo(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      w->surface.CopyTo(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the image covers the whole client area
    case WM_SIZE:
      if (LOWORD(lParam) != w->surface.Width() || HIWORD(lParam) != w->surface.Height()) {
        Redraw(*w);
      }
      return 0;
    case WM_LBUTTONDOWN:
      Record(*w, tk::EventType::MouseDown, 1, ShiftState(wParam), lParam);
      return 0;
    case WM_RBUTTONDOWN:
      Record(*w, tk::EventType::MouseDown, 2, ShiftState(wParam), lParam);
      return 0;
    case WM_MBUTTONDOWN:
      Record(*w, tk::EventType::MouseDown, 4, ShiftState(wParam), lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Record(*w, tk::EventType::KeyEnter);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        Record(*w, tk::EventType::KeyEscape);
        return 0;
      }
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        Record(*w, tk::EventType::KeyEscape);
      } else if (id == IDOK) {
        Record(*w, tk::EventType::KeyEnter);
      } else if (HIWORD(wParam) == BN_CLICKED && id >= kButtonIdBase) {
        Record(*w, tk::EventType::ButtonClick, 0, 0, 0, id - kButtonIdBase);
      }
      return 0;
    }
    case DM_GETDEFID:
      for (const tk::SceneButton& b : w->scene.buttons) {
        if (b.isDefault) return MAKELRESULT(kButtonIdBase + b.control, DC_HASDEFID);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->buttons.empty()) {
        FocusFirstButton(*w);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The toolkit decides what a close request means (an unload, the end, or nothing),
      // not DefWindowProc.
      Record(*w, tk::EventType::CloseBox);
      return 0;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) RecordWorkAreaChange();
      break;
    case WM_DISPLAYCHANGE:
      RecordWorkAreaChange();
      break;
    case WM_DPICHANGED:
      // The window is now on a monitor of another scale. The toolkit places and draws
      // every window again at the new one; Windows' suggested rectangle is not taken, as
      // the toolkit's own follows from the twips.
      TakeDpi(HIWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win32
