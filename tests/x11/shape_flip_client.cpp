// A plain X client, no part of sanpo: an override-redirect window in one flat colour at
// (100, 100), 40 x 40, whose bounding outline flips between its left and its right half
// every 30 ms, as the walker's outline changes on every tick. Shown right, only one half
// is ever on the screen. It runs until it is ended.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fputs("shape flip client: no display\n", stderr);
    return 1;
  }
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xFF8080;
  const Window w = XCreateWindow(d, DefaultRootWindow(d), 100, 100, 40, 40, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XRectangle halves[2] = {{0, 0, 20, 40}, {20, 0, 20, 40}};
  XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, &halves[0], 1, ShapeSet, Unsorted);
  XMapWindow(d, w);
  XFlush(d);
  for (unsigned turn = 1;; ++turn) {
    usleep(30000);
    XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, &halves[turn % 2], 1, ShapeSet, Unsorted);
    XFlush(d);
  }
}
