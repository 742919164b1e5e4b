/*
 * Sets window shapes and pictures on a headless desktop, then checks the rendered pixels and which
 * window answers at a point. Each test takes a fresh desktop before it touches a window. The first
 * two share one global form: they give it a region through the Win32 calls, show it, and query the
 * desktop. The last goes without the form, painting a scene into a bare window and reading back
 * its client area.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/png/png.h"
#include "support/harness.h"

using namespace winapi;  // the Win32 names, as the program speaks them

namespace {

class FrmSquare final : public tk::Form {
 public:
  FrmSquare() : tk::Form(Design()) {}
  static tk::FormDesign Design() {
    tk::FormDesign d;
    d.BorderStyle = 0;
    // With 15 units to a pixel, 150 becomes 10, so the form covers pixels 10 to 19 each way, the
    // square the tests look at.
    d.Left = 150;
    d.Top = 150;
    d.Width = 150;
    d.Height = 150;
    // The low byte is red here, while the raster holds 0xAARRGGBB, so the same colour reads back
    // as 0xFFFF0000.
    d.BackColor = 0x0000FF;  // red
    return d;
  }
};
tk::FormInstance<FrmSquare> frmSquare;

struct TwoBands {
  RGNDATAHEADER rdh;
  RECT Buffer[2];
};

TEST(HeadlessRenderTest, AShapedWindowShowsItsRegionAndNothingOutsideIt) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  // An L: the top row across, then the left column down.
  TwoBands data{{32, 1, 2, 32, {0, 0, 10, 10}}, {{0, 0, 10, 1}, {0, 1, 1, 10}}};
  const XFORM identity{1, 0, 0, 1, 0, 0};
  const HRGN region =
      ExtCreateRegion(&identity, sizeof data, reinterpret_cast<const RGNDATA*>(&data));
  ASSERT_NE(region, nullptr);
  // On success the window owns the region, so the test must not delete it.
  ASSERT_NE(SetWindowRgn(frmSquare->hWnd(), region, -1), 0);
  frmSquare->Show();
  const tk::Raster image = desktop.Render();
  const std::uint32_t red = 0xFFFF0000u;
  const std::uint32_t desktopColour = image.At(0, 0);
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 20; ++x) {
      const bool inside = y == 10 || x == 10;
      EXPECT_EQ(image.At(x, y), inside ? red : desktopColour) << x << "," << y;
    }
  }
  EXPECT_EQ(desktop.WindowAt(15, 15), 0u) << "a press outside the outline goes below";
  EXPECT_EQ(desktop.WindowAt(15, 10), frmSquare->Window());
  const std::string path = ::testing::TempDir() + "shaped.png";
  ASSERT_TRUE(png::WritePng(image, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
}

TEST(HeadlessRenderTest, AWindowRegionIsReplacedNotCombined) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  const XFORM identity{1, 0, 0, 1, 0, 0};
  // The count is 1 and the size passed is 48, the header's 32 plus one 16-byte RECT, so the empty
  // second rectangle stays out of the region.
  TwoBands first{{32, 1, 1, 16, {0, 0, 5, 5}}, {{0, 0, 5, 5}, {}}};
  TwoBands second{{32, 1, 1, 16, {5, 5, 10, 10}}, {{5, 5, 10, 10}, {}}};
  ASSERT_NE(
      SetWindowRgn(frmSquare->hWnd(),
                   ExtCreateRegion(&identity, 48, reinterpret_cast<const RGNDATA*>(&first)), -1),
      0);
  ASSERT_NE(
      SetWindowRgn(frmSquare->hWnd(),
                   ExtCreateRegion(&identity, 48, reinterpret_cast<const RGNDATA*>(&second)), -1),
      0);
  frmSquare->Show();
  EXPECT_EQ(desktop.WindowAt(12, 12), 0u);
  EXPECT_EQ(desktop.WindowAt(17, 17), frmSquare->Window());
  EXPECT_EQ(tk::testing::LiveRegions(), 1u) << "the replaced region was freed";
}

// An image shows its picture at its rectangle's top-left, clipped to the rectangle, as on
// every window system: a picture larger than its control is cut, not spilled.
TEST(HeadlessRenderTest, AnImageIsClippedToItsRectangle) {
  headless::HeadlessSystem& desktop = harness::FreshDesktop();
  const tk::WindowId id = desktop.CreateWindow({});
  desktop.SetWindowRect(id, {0, 0, 8, 8});
  auto picture = std::make_shared<tk::Raster>();
  picture->width = picture->height = 6;
  picture->pixels.assign(36, 0xFFFFFFFFu);
  tk::Scene scene;
  scene.back = 0x000000;
  // The rectangle runs from (2, 3) to (5, 5), exclusive: 3 by 2 pixels for a 6 by 6 picture, which
  // is therefore cut on the right and below.
  scene.images.push_back({{2, 3, 5, 5}, picture});
  desktop.Paint(id, scene);
  const tk::Raster client = desktop.RenderClient(id);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
      EXPECT_EQ(client.At(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  }
}

}  // namespace
