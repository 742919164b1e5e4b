// The options' answers on Windows: a message box, since a program without a console
// has no standard output a user would see, and the windows of this desktop.
#include "platform/command_line_answers.h"

#include <set>

#include "platform/win32/utf16.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/windows_header.h"

namespace tk {
namespace {

BOOL CALLBACK NoteSanpoProcess(HWND hwnd, LPARAM found) {
  wchar_t className[64];
  if (GetClassNameW(hwnd, className, 64) > 0 && std::wstring_view(className) == win32::kFormClass) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != 0 && pid != GetCurrentProcessId())
      reinterpret_cast<std::set<DWORD>*>(found)->insert(pid);
  }
  return TRUE;
}

}  // namespace

void ShowOptionText(std::string_view text, bool refusal) {
  MessageBoxW(nullptr, win32::Widen(text).c_str(), L"sanpo",
              MB_OK | (refusal ? MB_ICONERROR : MB_ICONINFORMATION));
}

// Only this desktop's windows are listed, and only the user's own processes open for
// ending: another user's sanpo is out of reach.
bool StopOwnSanpo() {
  std::set<DWORD> pids;
  EnumWindows(NoteSanpoProcess, reinterpret_cast<LPARAM>(&pids));
  bool stopped = false;
  for (DWORD pid : pids) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) continue;
    if (TerminateProcess(process, 0)) {
      stopped = true;
      WaitForSingleObject(process, 2000);
    }
    CloseHandle(process);
  }
  return stopped;
}

}  // namespace tk
