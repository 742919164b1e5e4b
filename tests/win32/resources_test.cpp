// sanpo.exe's resources, read back from the built file as Explorer reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "real_desktop.h"
#include "walker/frm_Version.h"

namespace {

// The version resource is copied whole into one buffer and then queried in three steps: the fixed
// numbers at the root path, the language and code page pair, and the strings under a path built
// from that pair. VerQueryValueW returns pointers into the buffer, so `info` must outlive them.
TEST(Win32ResourcesTest, TheVersionIsOnePointOnePointZeroOfTheProductSanpo) {
  const std::wstring exe = win32::Widen(SANPO_EXE);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "the file has a version resource";
  std::vector<std::uint8_t> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The high word is the major number and the low word the minor, so 1.1 is 0x00010001; the LS
  // half holds the last two numbers, both zero here.
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 1u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 1u);

  // Two WORDs in the order the resource stores them, language first; only the first pair is read.
  struct Translation {
    WORD language, codePage;
  };
  Translation* t = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&t), &length));
  EXPECT_EQ(t->language, 0x0411) << "the strings are in the Japanese block";
  EXPECT_EQ(t->codePage, 1200) << "in UTF-16";
  // The strings Explorer shows; the copyright as the version box shows it.
  const struct {
    const wchar_t* key;
    std::wstring value;
  } strings[] = {
      {L"FileDescription", L"さんぽさん"},  // the display name, as the Task Manager shows it
      {L"ProductName", L"sanpo"},
      {L"CompanyName", L"the sanpo developers"},
      {L"LegalCopyright", win32::Widen(Frm_Version::kCopyright)},
  };
  for (const auto& s : strings) {
    wchar_t key[96];
    // The block is named by both words as four hex digits each: 0x0411 and 1200 (0x04b0) give
    // \StringFileInfo\041104b0\ProductName. The longest path here has 40 characters, well within
    // the 96.
    swprintf(key, 96, L"\\StringFileInfo\\%04x%04x\\%ls", t->language, t->codePage, s.key);
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &length))
        << s.key;
    EXPECT_EQ(std::wstring(value), s.value) << s.key;
  }
}

// The manifest Windows reads at start: the user's own rights, and Windows 7 to 11 named as
// the systems it was written for.
TEST(Win32ResourcesTest, TheManifestRunsAsInvokerOnWindowsSevenToEleven) {
  const std::wstring exe = win32::Widen(SANPO_EXE);
  // Mapped as data only, so none of the program's code runs in the test.
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // Resource data has no terminating zero, so the length comes from SizeofResource. The copy must
  // be made before FreeLibrary unmaps the bytes.
  const std::string manifest(bytes, SizeofResource(module, found));
  FreeLibrary(module);
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
            std::string::npos);
  for (const char* id : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",     // 7
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",     // 8
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",     // 8.1
                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {  // 10 and 11
    // A match of exact text: other spacing or quotes in the manifest would fail here even if the
    // XML meant the same.
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos)
        << id;
  }
}

TEST(Win32ResourcesTest, TheFigureIconComesInItsFourSizes) {
  const std::wstring exe = win32::Widen(SANPO_EXE);
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (int side : {32, 16, 48, 256}) {
    // Loaded without LR_SHARED, so each icon belongs to the test and needs DestroyIcon.
    auto icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr) << side;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    // The width is compared, not the height, because a monochrome icon's mask is twice as tall.
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, side);
    // GetIconInfo creates both bitmaps for the caller to delete; a monochrome icon has no colour
    // one.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(module);
}

}  // namespace
