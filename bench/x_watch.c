/* Starts a program on the display and watches the root window's children: prints the
 * milliseconds from the program's start to its first mapped window, then, over the given
 * seconds, how many times its windows moved, resized or were reshaped (its animation
 * frames on screen). Usage: x_watch SECONDS PROGRAM [ARGS...] */
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: x_watch SECONDS PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_watch: no display\n");
    return 1;
  }
  int shapeEvent = 0, shapeError = 0;
  const int haveShape = XShapeQueryExtension(d, &shapeEvent, &shapeError);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double seconds = atof(argv[1]);
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double firstMap = -1;
  long configures = 0, reshapes = 0;
  while (Now() - start < seconds * 1000.0) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && firstMap < 0) {
        firstMap = Now() - start;
        if (haveShape) XShapeSelectInput(d, e.xmap.window, ShapeNotifyMask);
      } else if (e.type == MapNotify && haveShape) {
        XShapeSelectInput(d, e.xmap.window, ShapeNotifyMask);
      } else if (e.type == ConfigureNotify) {
        ++configures;
      } else if (haveShape && e.type == shapeEvent &&
                 ((XShapeEvent*)&e)->kind == ShapeBounding) {
        ++reshapes; /* the outline seen; a change of the input shape alone is no frame */
      }
    }
    usleep(1000);
  }
  /* A shaped program's frame is one reshape (it may also move, restack or resize on that
   * frame); a program that does not reshape shows a frame by moving its window. */
  const long frames = reshapes > 0 ? reshapes : configures;
  /* The client's CPU time and peak resident memory, read before it is stopped. */
  char path[64];
  unsigned long utime = 0, stime = 0;
  long hwm = -1;
  /* schedstat's first field is the time on a CPU in nanoseconds: finer than stat's ticks. */
  double cpuMs = -1;
  snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
  FILE* f = fopen(path, "r");
  if (f) {
    unsigned long long ns = 0;
    if (fscanf(f, "%llu", &ns) == 1) cpuMs = (double)ns / 1e6;
    fclose(f);
  }
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  f = fopen(path, "r");
  if (f) {
    if (fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
               &stime) != 2) {
      utime = stime = 0;
    }
    fclose(f);
  }
  if (cpuMs < 0) cpuMs = (double)(utime + stime) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  f = fopen(path, "r");
  if (f) {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      if (sscanf(line, "VmHWM: %ld", &hwm) == 1) break;
    }
    fclose(f);
  }
  printf("first_map_ms %.1f\nwindow_updates %ld\ncpu_ms %.1f\npeak_rss_kb %ld\n", firstMap,
         frames, cpuMs, hwm);
  fflush(stdout);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  XCloseDisplay(d);
  return 0;
}
