/*
 * Checks that UTF-8 and UTF-16 convert into each other without loss and that malformed UTF-8
 * leaves a visible mark.
 */
#include "platform/win32/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32Utf16Test, TextCrossesBetweenUtf8AndUtf16Unchanged) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  // The last pair states its length, 3, because a string built from the bare literal would stop at
  // the embedded null.
  const Case cases[] = {
      {"", L""},
      {"OK", L"OK"},
      {"バージョン情報", L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831"},
      {"いいねぇ～～～", L"\u3044\u3044\u306D\u3047\uFF5E\uFF5E\uFF5E"},  // full-width tilde
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // outside the BMP: a surrogate pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::Widen(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(win32::Narrow(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Win32Utf16Test, BrokenUtf8BecomesTheReplacementCharacter) {
  const std::wstring w = win32::Widen("a\xE3\x81");  // a cut-off three-byte sequence
  ASSERT_FALSE(w.empty());
  // How many U+FFFD the cut-off sequence gives is left open: one is enough, but the letter before
  // it must survive.
  EXPECT_EQ(w[0], L'a');
  EXPECT_NE(w.find(L'\uFFFD'), std::wstring::npos);
}

}  // namespace
