// Pictures of the program for the docs, cropped and enlarged, on a private X server: the
// walker, a balloon on either side, the pop-up menu, the version box, and the walker with
// its balloon at 96 and 192 dots per inch side by side.
//   x11_snapshots <directory>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "balloon/mod_Talk.h"
#include "observer.h"
#include "platform/app.h"
#include "platform/native_system.h"
#include "platform/numbers.h"
#include "platform/png/png.h"
#include "platform/testing.h"
#include "platform/x11/x11_system.h"
#include "support/program_state.h"
#include "walker/frmWalker.h"
#include "walker/frm_Version.h"
#include "walker/mod_Sub.h"
#include "xvfb.h"

namespace {

using tk::PixelRect;

std::string g_dir;
int g_failures = 0;

x11::X11System& Sys() { return dynamic_cast<x11::X11System&>(tk::System()); }
::Window X(const tk::Form& f) { return Sys().XWindowOf(f.Window()); }
void Flush() { XSync(Sys().Link().display, False); }

void Save(x11test::Observer& eye, PixelRect area, int factor, const std::string& name,
          const PixelRect& screen = {0, 0, 1024, 768}) {
  area = {std::max(area.left, screen.left), std::max(area.top, screen.top),
          std::min(area.right, screen.right), std::min(area.bottom, screen.bottom)};
  if (area.Empty()) return;
  const std::string path = g_dir + "/" + name;
  if (!png::WritePng(png::ScaleUp(eye.Capture(area), factor), path)) {
    std::fprintf(stderr, "x11_snapshots: cannot write %s\n", path.c_str());
    ++g_failures;
    return;
  }
  std::printf("%s\n", path.c_str());
}

PixelRect Around(PixelRect r, int margin) {
  return {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}
PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// A desktop to stand on: a blue background and a grey panel along the bottom that
// publishes the room it leaves, as a real one does.
::Window Desktop(x11test::Observer& eye) {
  Display* d = eye.display();
  XSetWindowBackground(d, eye.Root(), 0x3A6EA5);
  XClearWindow(d, eye.Root());
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xC0C0C0;
  const ::Window panel =
      XCreateWindow(d, eye.Root(), 0, 728, 1024, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &a);
  XMapWindow(d, panel);
  eye.SetRootCardinals("_NET_WORKAREA", {0, 0, 1024, 728});
  return panel;
}

void StartWalker(bool walkingLeft, float start) {
  program_state::Fresh(tk::CreateNativeSystem());
  // Speed, direction, figure A, start, tick, and a warm light colour.
  tk::testing::ScriptRandom(
      {0.5f, walkingLeft ? 0.75f : 0.25f, 0.25f, start, 0.0f, 0.95f, 0.6f, 0.2f});
  program_state::StartLikeMain();
  for (int i = 0; i < 7; ++i) {
    tk::testing::ScriptRandom({0.0f});  // no talking yet
    tk::DoEvents();
    mod_Sub::WalkStep();
  }
  tk::DoEvents();
  Flush();
}

void Balloon(x11test::Observer& eye, const std::string& name) {
  FrmWalker& w = *frmWalker;
  const bool right = mod_Sub::Speed > 0;
  tk::testing::ScriptRandom({0.0f});  // the phrase picker's draw: the first phrase
  const std::string text = mod_Talk::PickPhrase();
  mod_RGN_pop::ShowBalloon(text, right ? w.Left() + w.Width() : w.Left(), w.Top() + 100,
                           right ? 0 : 1);
  Flush();
  const PixelRect all = Union(Union(eye.Rect(X(*frmL)), eye.Rect(X(*frmR))), eye.Rect(X(w)));
  Save(eye, {all.left - 6, all.top - 6, all.right + 6, all.bottom + 3}, 6, name);
  frmC->Timer1_Timer();
}

// The walker and its balloon as the screen shows them, one device pixel to a pixel, on a
// desktop of `dpi` dots per inch.
tk::Raster AtDpi(x11test::Observer& eye, int dpi) {
  eye.SetRootResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
  StartWalker(false, 0.05f);  // the window system reads the setting as it starts
  const int k = Sys().Screen().scale;
  tk::testing::ScriptRandom({0.0f});
  const std::string text = mod_Talk::PickPhrase();
  FrmWalker& w = *frmWalker;
  mod_RGN_pop::ShowBalloon(text, w.Left() + w.Width(), w.Top() + 100, 0);
  Flush();
  const PixelRect all = Union(Union(eye.Rect(X(*frmL)), eye.Rect(X(*frmR))), eye.Rect(X(w)));
  const tk::Raster shot =
      eye.Capture({all.left - 6 * k, all.top - 6 * k, all.right + 6 * k, all.bottom + 3 * k});
  frmC->Timer1_Timer();
  tk::testing::Reset(nullptr);
  eye.DeleteRootProperty("RESOURCE_MANAGER");
  return shot;
}

// The same scene at 96 and at 192 dots per inch, side by side, bottoms aligned, each
// device pixel shown as 2 x 2 so that the pixels can be seen.
void SideBySide(x11test::Observer& eye, const std::string& name) {
  const tk::Raster one = AtDpi(eye, 96), two = AtDpi(eye, 192);
  constexpr int kGap = 24;
  tk::Raster out;
  out.width = one.width + kGap + two.width;
  out.height = std::max(one.height, two.height);
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                    0xFFFFFFFFu);
  auto put = [&](const tk::Raster& r, int left) {
    const int top = out.height - r.height;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        out.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(out.width) +
                   static_cast<std::size_t>(left + x)] = r.At(x, y);
  };
  put(one, 0);
  put(two, one.width + kGap);
  const std::string path = g_dir + "/" + name;
  if (!png::WritePng(png::ScaleUp(out, 2), path)) {
    std::fprintf(stderr, "x11_snapshots: cannot write %s\n", path.c_str());
    ++g_failures;
    return;
  }
  std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_snapshots <directory>\n");
    return 2;
  }
  g_dir = argv[1];
  x11test::Xvfb server;
  setenv("DISPLAY", server.Name().c_str(), 1);
  x11test::Observer eye(server.Name());
  Desktop(eye);

  StartWalker(false, 0.05f);
  Save(eye, Around(eye.Rect(X(*frmWalker)), 8), 8, "x11-walker.png");
  Balloon(eye, "x11-balloon.png");

  StartWalker(true, 0.93f);
  Balloon(eye, "x11-balloon-left.png");

  // The menu at the walker, photographed from inside its own loop.
  const PixelRect walker = eye.Rect(X(*frmWalker));
  eye.MoveTo(walker.left + 16, walker.top + 20);
  int turns = 0;
  Sys().PopupMenu(frmWalker->Window(), {{"バージョン情報", false}, {"-", true}, {"終了", false}},
                  [&] {
                    if (++turns == 3) {
                      const ::Window menu = eye.WaitShown("sanpo menu", 2000);
                      const PixelRect m = eye.Rect(menu);
                      eye.MoveTo(m.left + 30, m.top + 10);
                    } else if (turns == 8) {
                      const PixelRect m = eye.Rect(eye.WaitShown("sanpo menu", 2000));
                      Save(eye, Union(Around(m, 6), Around(walker, 6)), 3, "x11-menu.png");
                      eye.Key(XK_Escape);
                    }
                    return Sys().Milliseconds() + 4;
                  });

  frmWalker->mver_Click();
  tk::DoEvents();
  Flush();
  Save(eye, Around(eye.Rect(X(*frm_Version)), 4), 2, "x11-version.png");

  tk::testing::Reset(nullptr);

  SideBySide(eye, "x11-96-and-192-dpi.png");
  return g_failures == 0 ? 0 : 1;
}
