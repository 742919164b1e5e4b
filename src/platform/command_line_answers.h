// What the program's options do outside any window: on Linux they write to standard
// output or error and look through the process table; on Windows they show a message box
// and look through the desktop's windows.
#pragma once

#include <string_view>

namespace tk {

// Shows the answer to an option where this system's user reads it: `refusal` marks a
// command line that was refused (standard error rather than standard output, an error
// icon rather than an information one).
void ShowOptionText(std::string_view text, bool refusal);

// Ends every sanpo program of this user on this display, other than this one, and waits
// briefly for each to go; false when there was none.
bool StopOwnSanpo();

}  // namespace tk
