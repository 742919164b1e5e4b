// sanpo.exe's resources, read back from the built file as Explorer reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "real_desktop.h"

namespace {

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
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 1u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 1u);

  struct Translation {
    WORD language, codePage;
  };
  Translation* t = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&t), &length));
  wchar_t key[64];
  swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", t->language, t->codePage);
  wchar_t* name = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&name), &length));
  EXPECT_STREQ(name, L"sanpo");
}

TEST(Win32ResourcesTest, TheFigureIconComesInItsTwoSizes) {
  const std::wstring exe = win32::Widen(SANPO_EXE);
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (int side : {32, 16}) {
    auto icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr) << side;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, side);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(module);
}

}  // namespace
