/* Starts a program on the display and watches it: the milliseconds from its start to its
 * first mapped window, then, over a window of time that begins after a warm-up (so that
 * start-up is left out), its frames on screen (outline changes of its windows, or moves
 * where it never reshapes), its CPU time and the X server's, and at the end its memory.
 * With X_WATCH_TICK_FILE set, it writes there, once the warm-up has seen 50 reshapes (or
 * as it ends), the program's tick in whole milliseconds: the median time between its
 * reshapes less the work on top of its sleep (under a millisecond), so that a floor can
 * run at the same tick; -1 for a program that does not reshape.
 * Usage: x_watch WARMUP_S MEASURE_S XSERVER_PID PROGRAM [ARGS...] */
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* CPU time of every thread of a process, in milliseconds (schedstat: nanoseconds). */
static double CpuMs(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* dir = opendir(path);
  if (!dir) return -1;
  double ms = 0;
  struct dirent* e;
  while ((e = readdir(dir)) != NULL) {
    if (e->d_name[0] == '.') continue;
    char file[300];
    snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
    FILE* f = fopen(file, "r");
    unsigned long long ns = 0;
    if (f && fscanf(f, "%llu", &ns) == 1) ms += (double)ns / 1e6;
    if (f) fclose(f);
  }
  closedir(dir);
  return ms;
}

/* A "Key: value kB" line of a /proc file; -1 when missing. */
static long Field(pid_t pid, const char* file, const char* key) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long value = -1;
  const size_t n = strlen(key);
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, key, n) == 0 && line[n] == ':') {
      value = atol(line + n + 1);
      break;
    }
  }
  fclose(f);
  return value;
}

static long maps = 0; /* windows mapped over the whole run, the first one included */
static double firstMapEpoch = -1; /* the wall clock's seconds when the first map was seen */

/* The times of the reshapes seen in the warm-up, for the program's tick. */
enum { kMostReshapes = 8192 };
static double reshapeTimes[kMostReshapes];
static int reshapeCount = 0;

static int Ascending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The median gap between reshapes, rounded down to whole milliseconds; -1 with too few. */
static long TickMs(void);
static const char* tickFile = NULL; /* still to be written when not NULL */

static void WriteTick(void) {
  if (tickFile == NULL) return;
  FILE* f = fopen(tickFile, "w");
  if (f) {
    fprintf(f, "%ld\n", TickMs());
    fclose(f);
  }
  tickFile = NULL;
}

static long TickMs(void) {
  if (reshapeCount < 5) return -1;
  double gaps[kMostReshapes];
  for (int i = 1; i < reshapeCount; ++i) gaps[i - 1] = reshapeTimes[i] - reshapeTimes[i - 1];
  qsort(gaps, (size_t)(reshapeCount - 1), sizeof gaps[0], Ascending);
  return (long)gaps[(reshapeCount - 1) / 2];
}

static void Watch(Display* d, int shapeEvent, double until, double countFrom, double* firstMap,
                  double start, long* configures, long* reshapes) {
  const int haveShape = shapeEvent != 0;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      const int counting = Now() >= countFrom;
      if (e.type == MapNotify) {
        ++maps;
        if (*firstMap < 0) {
          *firstMap = Now() - start;
          struct timespec t;
          clock_gettime(CLOCK_REALTIME, &t);
          firstMapEpoch = (double)t.tv_sec + (double)t.tv_nsec / 1e9;
        }
        if (haveShape) XShapeSelectInput(d, e.xmap.window, ShapeNotifyMask);
      } else if (e.type == ConfigureNotify) {
        *configures += counting;
      } else if (haveShape && e.type == shapeEvent &&
                 ((XShapeEvent*)&e)->kind == ShapeBounding) {
        *reshapes += counting; /* a change of the input shape alone is no frame */
        if (!counting && reshapeCount < kMostReshapes) reshapeTimes[reshapeCount++] = Now();
        if (reshapeCount == 50) WriteTick();
      }
    }
    const double left = until - Now();
    if (left <= 0) return;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, (int)left + 1);
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: x_watch WARMUP_S MEASURE_S XSERVER_PID PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_watch: no display\n");
    return 1;
  }
  int shapeEvent = 0, shapeError = 0;
  if (!XShapeQueryExtension(d, &shapeEvent, &shapeError)) shapeEvent = 0;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double warmup = atof(argv[1]) * 1000.0, measure = atof(argv[2]) * 1000.0;
  const pid_t server = (pid_t)atol(argv[3]);
  tickFile = getenv("X_WATCH_TICK_FILE");
  if (tickFile != NULL && *tickFile == '\0') tickFile = NULL;
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126); /* this program's output is the report */
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  double firstMap = -1;
  long configures = 0, reshapes = 0;
  Watch(d, shapeEvent, start + warmup, start + warmup, &firstMap, start, &configures, &reshapes);
  WriteTick();
  const double cpu0 = CpuMs(pid), server0 = CpuMs(server), t0 = Now();
  Watch(d, shapeEvent, t0 + measure, t0, &firstMap, start, &configures, &reshapes);
  const double cpu1 = CpuMs(pid), server1 = CpuMs(server), t1 = Now();
  /* A shaped program's frame is one reshape (it may also move or restack on it); a
   * program that never reshapes shows a frame by moving its window. */
  const long frames = reshapes > 0 ? reshapes : configures;
  const long uss = Field(pid, "smaps_rollup", "Private_Clean") +
                   Field(pid, "smaps_rollup", "Private_Dirty");
  printf("first_map_ms %.1f\nseconds %.3f\nframes %ld\ncpu_ms %.3f\nserver_ms %.3f\n", firstMap,
         (t1 - t0) / 1000.0, frames, cpu1 - cpu0, server1 - server0);
  printf("first_map_epoch %.6f\n", firstMapEpoch);
  printf("peak_rss_kb %ld\nrss_kb %ld\npss_kb %ld\nuss_kb %ld\nmaps %ld\n",
         Field(pid, "status", "VmHWM"), Field(pid, "status", "VmRSS"),
         Field(pid, "smaps_rollup", "Pss"), uss, maps);
  fflush(stdout);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  XCloseDisplay(d);
  return 0;
}
