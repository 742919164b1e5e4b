/* The floor on Wayland: the least a program must do there to show a walking, shaped figure
 * that answers presses, done the cheapest way the protocol allows, for comparison with the
 * X11 floor (floor.c). A clear layer surface along the bottom of the output holds two
 * subsurfaces, each a round figure's picture cut to its outline (two alternating frames of
 * 30 rows) with that outline as its input region, drawn once. Every tick (20 ms unless
 * given) it moves the frame not shown far off and the other into place a pixel further
 * on, commits, sends, reads what came without blocking, then sleeps. Runs until it is
 * killed. Usage: floor_wayland [TICK_MS] */
#define _GNU_SOURCE /* memfd_create */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell.h"

enum { kRows = 30, kSize = 32, kDefaultTickMs = 20, kHeight = 64, kParked = -100000 };

static struct wl_compositor* compositor;
static struct wl_subcompositor* subcompositor;
static struct wl_shm* shm;
static struct zwlr_layer_shell_v1* layers;
static uint32_t configured, width;

static void Global(void* data, struct wl_registry* r, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
    compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_subcompositor_interface.name) == 0) {
    subcompositor = wl_registry_bind(r, name, &wl_subcompositor_interface, 1);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && version >= 3) {
    layers = wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 3);
  }
}
static void GlobalRemove(void* data, struct wl_registry* r, uint32_t name) {
  (void)data, (void)r, (void)name;
}
static const struct wl_registry_listener kRegistry = {Global, GlobalRemove};

static void Configure(void* data, struct zwlr_layer_surface_v1* l, uint32_t serial, uint32_t w,
                      uint32_t h) {
  (void)data, (void)h;
  zwlr_layer_surface_v1_ack_configure(l, serial);
  width = w;
  configured = 1;
}
static void Closed(void* data, struct zwlr_layer_surface_v1* l) {
  (void)data, (void)l;
  exit(0);
}
static const struct zwlr_layer_surface_v1_listener kLayer = {Configure, Closed};

/* A buffer of w x h pixels; `pixels` gets its memory. */
static struct wl_buffer* Buffer(int w, int h, uint32_t** pixels) {
  const size_t bytes = (size_t)w * (size_t)h * 4;
  const int fd = memfd_create("floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)bytes) != 0) exit(1);
  *pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (*pixels == MAP_FAILED) exit(1);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
  struct wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}

int main(int argc, char** argv) {
  const long tickMs = argc > 1 ? atol(argv[1]) : kDefaultTickMs;
  if (tickMs < 1 || tickMs > 999) return 2;
  struct wl_display* d = wl_display_connect(NULL);
  if (!d) return 1;
  wl_registry_add_listener(wl_display_get_registry(d), &kRegistry, NULL);
  wl_display_roundtrip(d);
  if (!compositor || !subcompositor || !shm || !layers) return 1;

  struct wl_surface* stage = wl_compositor_create_surface(compositor);
  struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      layers, stage, NULL, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "floor");
  zwlr_layer_surface_v1_add_listener(layer, &kLayer, NULL);
  zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
  zwlr_layer_surface_v1_set_size(layer, 0, kHeight);
  struct wl_region* none = wl_compositor_create_region(compositor);
  wl_surface_set_input_region(stage, none);
  wl_region_destroy(none);
  wl_surface_commit(stage);
  while (!configured) {
    if (wl_display_dispatch(d) < 0) return 1;
  }
  uint32_t* clear;
  wl_surface_attach(stage, Buffer((int)width, kHeight, &clear), 0, 0);

  /* A round figure a row at a time; the second frame shifts every other row by a pixel. */
  struct wl_subsurface* sprite[2];
  for (int f = 0; f < 2; ++f) {
    struct wl_surface* s = wl_compositor_create_surface(compositor);
    sprite[f] = wl_subcompositor_get_subsurface(subcompositor, s, stage);
    uint32_t* pixels;
    struct wl_buffer* b = Buffer(kSize, kSize, &pixels);
    struct wl_region* outline = wl_compositor_create_region(compositor);
    for (int i = 0; i < kRows; ++i) {
      const int y = i + 1;
      const int half = y < 16 ? y / 2 + 4 : (kRows - i) / 2 + 4;
      const int x = 16 - half + ((i + f) & 1);
      for (int c = x; c < x + 2 * half; ++c) pixels[y * kSize + c] = 0xFFC0A080u;
      wl_region_add(outline, x, y, 2 * half, 1);
    }
    wl_surface_set_input_region(s, outline);
    wl_region_destroy(outline);
    wl_surface_attach(s, b, 0, 0);
    wl_surface_commit(s);
    wl_subsurface_set_position(sprite[f], kParked, kParked);
  }
  wl_surface_commit(stage);

  for (long tick = 1;; ++tick) {
    wl_subsurface_set_position(sprite[(tick + 1) & 1], kParked, kParked);
    wl_subsurface_set_position(sprite[tick & 1], (int)(tick % (long)(width ? width : 1)),
                               kHeight - kSize);
    wl_surface_commit(stage);
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    wl_display_flush(d);
    if (wl_display_read_events(d) < 0) return 1; /* does not block: nothing there is EAGAIN */
    wl_display_dispatch_pending(d);
    struct timespec t = {0, tickMs * 1000 * 1000};
    nanosleep(&t, NULL);
  }
}
