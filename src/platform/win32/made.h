// Objects the window system asks Windows to make (bitmaps, DCs, fonts, icons, windows,
// menus) can fail to be made when the process or the system runs out of them. A failure
// is the toolkit's run-time error: its message box, then the end with status 1, never a
// drawing through a null handle. A window procedure cannot end the program itself (the
// system's frames lie between it and the toolkit), so a failure is noted where it happens
// and raised as soon as the window system's call returns to the toolkit.
#pragma once

namespace win32 {

// The toolkit's run-time errors for what could not be made.
inline constexpr int kOutOfMemory = 7;
inline constexpr int kNoPersistentImage = 480;  // the form's AutoRedraw image

// Notes a failure (the first one counts) and gives back `made`.
void NoteFailure(int number, const char* description);
template <class Handle>
Handle Made(Handle made, int number = kOutOfMemory, const char* description = "Out of memory") {
  if (made == nullptr) NoteFailure(number, description);
  return made;
}
// Raises the noted failure as the toolkit's run-time error; nothing when none was noted.
void RaiseNotedFailure();

}  // namespace win32
