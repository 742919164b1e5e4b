// Outlines and pictures as the server holds them: a shaped window's outline is exactly
// the region handed over, and what a painted window shows is its scene.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>

namespace {

using tk::PixelRect;
using x11test::WindowTest;

struct OutlineCase {
  const char* what;
  std::vector<PixelRect> rects;
};

class OutlineTest : public WindowTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTest, TheOutlineIsTheRegion) {
  const tk::WindowId id = Shown({100, 100, 132, 132});
  tk::Region region;
  region.rects = GetParam().rects;
  ASSERT_TRUE(sys->SetWindowRegion(id, &region));
  Done();
  // Presses outside it reach the window below (the input test shows it): the server
  // takes input only inside the bounding outline.
  EXPECT_EQ(eye.Outline(X(id), ShapeBounding), x11test::Banded(region.rects));
}

INSTANTIATE_TEST_SUITE_P(
    Regions, OutlineTest,
    ::testing::Values(
        OutlineCase{"a banded figure",
                    {{15, 2, 17, 3}, {13, 3, 19, 4}, {12, 4, 20, 6}, {14, 9, 18, 32}}},
        OutlineCase{"overlapping and unsorted", {{20, 20, 30, 30}, {0, 0, 10, 10}, {5, 5, 25, 25}}},
        OutlineCase{"reaching past the window", {{25, 0, 40, 18}, {0, 18, 121, 270}}},
        OutlineCase{"a single pixel", {{31, 31, 32, 32}}}, OutlineCase{"nothing at all", {}}),
    [](const auto& info) { return x11test::NameOf(info.param.what); });

TEST_F(WindowTest, ANewOutlineReplacesTheOldOneAndNullGivesTheWholeWindowBack) {
  const tk::WindowId id = Shown({50, 50, 82, 82});
  tk::Region left, right;
  left.rects = {{0, 0, 10, 32}};
  right.rects = {{20, 0, 32, 32}};
  ASSERT_TRUE(sys->SetWindowRegion(id, &left));
  ASSERT_TRUE(sys->SetWindowRegion(id, &right));
  Done();
  EXPECT_EQ(eye.Outline(X(id), ShapeBounding), right.rects) << "replaced, not combined";
  ASSERT_TRUE(sys->SetWindowRegion(id, nullptr));
  Done();
  EXPECT_EQ(eye.Outline(X(id), ShapeBounding), (std::vector<PixelRect>{{0, 0, 32, 32}}));
}

TEST_F(WindowTest, AWindowThatIsGoneDoesNotTakeAnOutline) {
  const tk::WindowId id = Shown({10, 10, 20, 20});
  tk::Region r;
  r.rects = {{0, 0, 5, 5}};
  EXPECT_FALSE(sys->SetWindowRegion(id + 100, &r)) << "no such window";
  // Any client may destroy a window; the server then answers the shaping with an error,
  // which must come back as a refusal of the next shaping once it has arrived, not end the
  // program and not reach the handler of unexpected errors.
  XDestroyWindow(eye.display(), X(id));
  eye.Sync();
  sys->SetWindowRegion(id, &r);  // the refusal is not known yet
  Done();
  EXPECT_FALSE(sys->SetWindowRegion(id, &r));
  EXPECT_TRUE(sys->SetWindowRegion(Shown({30, 30, 40, 40}), &r)) << "and the next one works";
}

TEST_F(WindowTest, ShapingWaitsForNoAnswerFromTheServer) {
  const tk::WindowId id = Shown({10, 10, 42, 42});
  Display* d = sys->Link().display;
  XSync(d, False);
  const unsigned long known = LastKnownRequestProcessed(d);
  tk::Region r;
  for (int i = 0; i < 20; ++i) {
    r.rects = {{0, 0, 1 + i, 32}};
    ASSERT_TRUE(sys->SetWindowRegion(id, &r));
  }
  EXPECT_EQ(LastKnownRequestProcessed(d), known) << "a shaping made a round trip";
  Done();
  EXPECT_EQ(eye.Outline(X(id), ShapeBounding), r.rects) << "and the last outline is in place";
}

// Pixels as the screen shows them: 0xRRGGBB.
std::uint32_t At(const tk::Raster& shot, int x, int y) { return shot.At(x, y) & 0xFFFFFF; }
constexpr std::uint32_t kBackRgb = 0x2080C0;
constexpr tk::Color kBack = 0xC08020;  // the same, as the design writes colours

tk::Picture Corner() {
  auto p = std::make_shared<tk::Raster>();
  p->width = 3;
  p->height = 2;
  p->pixels = {0xFFFF0000, 0x00000000, 0x80FFFFFF,  // opaque red, transparent, half white
               0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  return p;
}

TEST_F(WindowTest, APaintedWindowShowsItsScene) {
  const tk::WindowId id = Shown({200, 200, 260, 240});
  tk::Scene s;
  s.back = kBack;
  s.picture = Corner();
  s.texts.push_back({10, 8, "Ag", {}, 0x000000});
  s.lines.push_back({0, 30, 59, 30});  // the default: one black pixel wide
  s.lines.push_back({0, 34, 59, 34, 0x0000FF, 2});
  sys->Paint(id, s);
  XSync(sys->Link().display, False);
  const tk::Raster shot = eye.Capture({200, 200, 260, 240});

  EXPECT_EQ(At(shot, 50, 5), kBackRgb);
  EXPECT_EQ(At(shot, 0, 0), 0xFF0000u) << "the picture, unscaled at the top-left";
  EXPECT_EQ(At(shot, 1, 0), kBackRgb) << "a transparent pixel shows what is below";
  const std::uint32_t half = At(shot, 2, 0);
  EXPECT_NEAR(static_cast<int>(half >> 16), (0xFF + 0x20) / 2, 2);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), (0xFF + 0xC0) / 2, 2);
  EXPECT_EQ(At(shot, 0, 1), 0x00FF00u);
  for (int x : {0, 30, 59}) {
    EXPECT_EQ(At(shot, x, 30), 0x000000u) << "x " << x << ": both ends drawn";
    EXPECT_EQ(At(shot, x, 34), 0xFF0000u) << "x " << x;
    EXPECT_EQ(At(shot, x, 35), 0xFF0000u) << "a 2-pixel line is two rows";
    EXPECT_EQ(At(shot, x, 36), kBackRgb);
    EXPECT_EQ(At(shot, x, 31), kBackRgb);
  }
  int ink = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 10; x < 30; ++x) ink += At(shot, x, y) != kBackRgb;
  EXPECT_GT(ink, 15) << "the text was drawn";
}

TEST_F(WindowTest, EachNewConnectionDrawsTextAsWellAsTheFirst) {
  // Text set up on one connection must leave nothing stale behind for the next one, which
  // the library may well put at the same address.
  for (int round = 0; round < 3; ++round) {
    sys.reset();  // gone before the next one comes, as when a program starts again
    sys = std::make_unique<x11::X11System>(x11::OpenConnectionOrExit());
    const tk::WindowId id = Shown({600, 600, 660, 630});
    tk::Scene s;
    s.back = kBack;
    s.texts.push_back({2, 2, "さんぽ Ag", {}, 0x000000});
    sys->Paint(id, s);
    XSync(sys->Link().display, False);
    const tk::Raster shot = eye.Capture({600, 600, 660, 630});
    int ink = 0;
    for (std::uint32_t p : shot.pixels) ink += (p & 0xFFFFFF) != kBackRgb;
    EXPECT_GT(ink, 20) << "round " << round;
    EXPECT_EQ(x11::UnexpectedErrors(), errorsBefore) << "round " << round;
  }
}

TEST_F(WindowTest, DefaultButtonHasTheThickerBorder) {
  const tk::WindowId id = Shown({300, 300, 400, 340});
  tk::Scene s;
  s.back = kBack;
  tk::SceneButton plain, main;
  plain.rect = {5, 5, 45, 35};
  plain.caption = "No";
  main = plain;
  main.rect = {55, 5, 95, 35};
  main.caption = "OK";
  main.isDefault = true;
  s.buttons = {plain, main};
  sys->Paint(id, s);
  XSync(sys->Link().display, False);
  const tk::Raster shot = eye.Capture({300, 300, 400, 340});
  const std::uint32_t face = tk::ResolveColor(tk::kButtonFace) & 0xFFFFFF;  // grey: same both ways
  EXPECT_EQ(At(shot, 5, 20), 0u);
  EXPECT_EQ(At(shot, 6, 20), face);
  EXPECT_EQ(At(shot, 55, 20), 0u);
  EXPECT_EQ(At(shot, 56, 20), 0u) << "the default button's second border line";
  EXPECT_EQ(At(shot, 57, 20), face);
  EXPECT_EQ(At(shot, 2, 20), kBackRgb);
}

TEST_F(WindowTest, CoveredContentComesBack) {
  const tk::WindowId id = Shown({400, 100, 440, 140});
  tk::Scene s;
  s.back = kBack;
  sys->Paint(id, s);
  // Another client's window lies over ours for a moment.
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(eye.display(), 0);
  const ::Window cover =
      XCreateWindow(eye.display(), eye.Root(), 390, 90, 60, 60, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(eye.display(), cover);
  eye.Sync();
  EXPECT_EQ(At(eye.Capture({400, 100, 440, 140}), 20, 20), 0xFFFFFFu);
  XDestroyWindow(eye.display(), cover);
  eye.Sync();
  std::vector<tk::Event> events;
  sys->PollEvents(events);
  XSync(sys->Link().display, False);
  EXPECT_EQ(At(eye.Capture({400, 100, 440, 140}), 20, 20), kBackRgb);
  EXPECT_TRUE(events.empty()) << "repainting is the window system's own business";
}

TEST_F(WindowTest, AResizedWindowIsDrawnAfreshAtItsNewSize) {
  const tk::WindowId id = Shown({500, 300, 520, 320});
  tk::Scene s;
  s.back = kBack;
  s.picture = Corner();
  sys->Paint(id, s);
  sys->SetWindowRect(id, {500, 300, 540, 330});
  XSync(sys->Link().display, False);
  const tk::Raster shot = eye.Capture({500, 300, 540, 330});
  EXPECT_EQ(At(shot, 0, 0), 0xFF0000u);
  EXPECT_EQ(At(shot, 20, 20), kBackRgb) << "not the old image repeated";
  EXPECT_EQ(At(shot, 39, 29), kBackRgb);
}

}  // namespace
