/* The floor for the benchmarks: the least a program must do to show a walking, shaped
 * figure that answers presses. Every tick (20 ms unless given) it sends one outline of 30
 * rectangles (two alternating frames), moves its window by a pixel, sends both and looks
 * for input without blocking, then sleeps. Runs until it is killed. Usage: floor [TICK_MS] */
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <stdlib.h>
#include <time.h>

enum { kRects = 30, kSize = 32, kDefaultTickMs = 20 };

/* A round figure a band of rows at a time; `frame` shifts every other band by a pixel. */
static void Figure(XRectangle* r, int frame) {
  for (int i = 0; i < kRects; ++i) {
    const int y = i + 1;
    const int half = y < 16 ? y / 2 + 4 : (kRects - i) / 2 + 4;
    r[i].x = (short)(16 - half + ((i + frame) & 1));
    r[i].y = (short)y;
    r[i].width = (unsigned short)(2 * half);
    r[i].height = 1;
  }
}

int main(int argc, char** argv) {
  const long tickMs = argc > 1 ? atol(argv[1]) : kDefaultTickMs;
  if (tickMs < 1 || tickMs > 999) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetWindowAttributes a;
  a.override_redirect = True;
  a.background_pixel = 0xC0A080;
  a.event_mask = ButtonPressMask;
  const int y = DisplayHeight(d, DefaultScreen(d)) - 80;
  Window w = XCreateWindow(d, DefaultRootWindow(d), 0, y, kSize, kSize, 0, CopyFromParent,
                           InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  XRectangle frames[2][kRects];
  Figure(frames[0], 0);
  Figure(frames[1], 1);
  XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, frames[0], kRects, ShapeSet, YXBanded);
  XMapRaised(d, w);
  const int width = DisplayWidth(d, DefaultScreen(d));
  for (long tick = 1;; ++tick) {
    XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, frames[tick & 1], kRects, ShapeSet,
                            Unsorted);
    XMoveWindow(d, w, (int)(tick % width), y);
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
    }
    struct timespec t = {0, tickMs * 1000 * 1000};
    nanosleep(&t, NULL);
  }
}
