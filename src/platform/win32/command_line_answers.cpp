// The options' answers on Windows: a message box, since a program without a console
// has no standard output a user would see, and the windows of this desktop.
#include "platform/command_line_answers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/win32/utf16.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/windows_header.h"

namespace tk {
namespace {

// Whether the process's program file is called sanpo.exe: another program that uses the
// same forms (a test of them, say) is no sanpo to stop.
bool IsSanpoProcess(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return false;
  wchar_t path[MAX_PATH * 2] = {};
  DWORD length = MAX_PATH * 2;
  const bool named = QueryFullProcessImageNameW(process, 0, path, &length) != 0;
  CloseHandle(process);
  if (!named) return false;
  std::wstring_view name(path, length);
  name.remove_prefix(std::min(name.size(), name.find_last_of(L"\\/") + 1));
  return CompareStringOrdinal(name.data(), static_cast<int>(name.size()), L"sanpo.exe", -1, TRUE) ==
         CSTR_EQUAL;
}

// The walkers of other sanpo programs: a window of the program's class, captioned as the
// walker form is, of a process that is sanpo.exe.
BOOL CALLBACK NoteWalker(HWND hwnd, LPARAM found) {
  wchar_t className[64] = {}, caption[64] = {};
  GetClassNameW(hwnd, className, 63);
  GetWindowTextW(hwnd, caption, 63);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (std::wstring_view(className) == win32::kFormClass &&
      std::wstring_view(caption) == L"frmWalker" && pid != GetCurrentProcessId() &&
      IsSanpoProcess(pid)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

void ShowOptionText(std::string_view text, bool refusal) {
  MessageBoxW(nullptr, win32::Widen(text).c_str(), L"sanpo",
              MB_OK | (refusal ? MB_ICONERROR : MB_ICONINFORMATION));
}

// A close request to each walker ends its program as the quit command does, status 0.
// Only this desktop's windows are listed: another user's sanpo is out of reach.
bool StopOwnSanpo() {
  std::vector<HWND> walkers;
  EnumWindows(NoteWalker, reinterpret_cast<LPARAM>(&walkers));
  std::vector<HANDLE> ending;
  bool asked = false;
  for (HWND walker : walkers) {
    DWORD pid = 0;
    GetWindowThreadProcessId(walker, &pid);
    if (PostMessageW(walker, WM_CLOSE, 0, 0) == 0) continue;
    asked = true;
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) ending.push_back(process);
  }
  // The figure should be off the screen when the command returns.
  const ULONGLONG giveUp = GetTickCount64() + 2000;
  for (HANDLE process : ending) {
    const ULONGLONG now = GetTickCount64();
    WaitForSingleObject(process, now < giveUp ? static_cast<DWORD>(giveUp - now) : 0);
    CloseHandle(process);
  }
  return asked;
}

}  // namespace tk
