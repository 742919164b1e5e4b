// The toolkit's strings are UTF-8; the wide Win32 calls take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// A broken UTF-8 sequence comes out as U+FFFD, as MultiByteToWideChar makes it.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace win32
