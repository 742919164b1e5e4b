/*
 * Puts two flat-coloured layer surfaces on a compositor: a backdrop over the whole output and a
 * bar along its bottom edge that reserves its own height. The constructor connects, binds the
 * globals in one roundtrip, then opens both surfaces. Each is first committed without a buffer;
 * the compositor's configure event then brings the size, and its handler paints, commits and sets
 * the shown flag. Nothing runs in the background: events are handled only while a constructor or
 * SetHeight call is waiting.
 */
#include "panel.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sway.h"
#include "wlr-layer-shell.h"

namespace wltest {

// One layer surface in one colour, redrawn at each size the compositor gives it.
struct Layer {
  // The listener is handed only the Layer, so this is its way to the shared memory global.
  Panel::State* owner = nullptr;
  std::uint32_t colour = 0;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  std::uint32_t width = 0, height = 0;
  // Set once a configured size has been painted and committed; the waiting loops poll it.
  bool shown = false;
};

// Listeners keep raw pointers to this struct and to the layers inside it, so it must stay at one
// address while the connection lives.
struct Panel::State {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* shell = nullptr;
  Layer background, panel;
};

namespace {

// Attaches a new buffer of one colour but leaves the commit to the caller. At 640 x 32 the stride
// is 2560 bytes and the buffer 81920.
void Fill(Layer& l, std::uint32_t width, std::uint32_t height) {
  if (l.buffer != nullptr) wl_buffer_destroy(l.buffer);
  const std::size_t bytes = std::size_t{width} * height * 4;
  const int fd = memfd_create("panel", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) AbortRun("no shared memory");
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) AbortRun("no shared memory");
  auto* px = static_cast<std::uint32_t*>(map);
  for (std::size_t i = 0; i < bytes / 4; ++i) px[i] = l.colour;
  munmap(map, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(l.owner->shm, fd, static_cast<std::int32_t>(bytes));
  l.buffer = wl_shm_pool_create_buffer(
      pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
      static_cast<std::int32_t>(width * 4), WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and the request carried its own duplicate of the
  // descriptor, so both can go at once.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(l.surface, l.buffer, 0, 0);
  wl_surface_damage_buffer(l.surface, 0, 0, static_cast<std::int32_t>(width),
                           static_cast<std::int32_t>(height));
}

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t w,
                 std::uint32_t h) {
  auto* l = static_cast<Layer*>(data);
  // The acknowledgement takes effect with the next commit, so that commit is made even when the
  // size is unchanged and nothing is repainted.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  if (w == 0 || h == 0) return;
  if (w != l->width || h != l->height || l->buffer == nullptr) Fill(*l, w, h);
  l->width = w, l->height = h;
  wl_surface_commit(l->surface);
  l->shown = true;
}
void OnClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kLayer = {OnConfigure, OnClosed};

void OnGlobal(void* data, wl_registry* r, std::uint32_t name, const char* iface, std::uint32_t) {
  auto* s = static_cast<Panel::State*>(data);
  if (std::strcmp(iface, wl_compositor_interface.name) == 0) {
    // Version 4 is the first with wl_surface_damage_buffer, which Fill uses.
    s->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(iface, wl_shm_interface.name) == 0) {
    s->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
  } else if (std::strcmp(iface, zwlr_layer_shell_v1_interface.name) == 0) {
    // Version 3 brought the shell's destroy request, which the destructor sends.
    s->shell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 3));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void Open(Panel::State& s, Layer& l, std::uint32_t colour, std::uint32_t layer, const char* name) {
  l.owner = &s;
  l.colour = colour;
  l.surface = wl_compositor_create_surface(s.compositor);
  l.layer = zwlr_layer_shell_v1_get_layer_surface(s.shell, l.surface, nullptr, layer, name);
  zwlr_layer_surface_v1_add_listener(l.layer, &kLayer, &l);
  // No input: presses beside the walker go through to whatever the test has below.
  wl_region* none = wl_compositor_create_region(s.compositor);
  wl_surface_set_input_region(l.surface, none);
  wl_region_destroy(none);
}

// Does nothing for a layer that was never opened. The role object has to go before its wl_surface.
void Close(Layer& l) {
  if (l.layer == nullptr) return;
  zwlr_layer_surface_v1_destroy(l.layer);
  wl_surface_destroy(l.surface);
  if (l.buffer != nullptr) wl_buffer_destroy(l.buffer);
  l.layer = nullptr;
}

}  // namespace

Panel::Panel(const std::string& socket, int height) : s_(std::make_unique<State>()) {
  s_->display = wl_display_connect(socket.c_str());
  if (s_->display == nullptr) AbortRun("the panel cannot connect");
  s_->registry = wl_display_get_registry(s_->display);
  wl_registry_add_listener(s_->registry, &kRegistry, s_.get());
  wl_display_roundtrip(s_->display);
  if (s_->shell == nullptr || s_->compositor == nullptr || s_->shm == nullptr) {
    AbortRun("the compositor has no layer shell for the panel");
  }
  Layer& back = s_->background;
  Open(*s_, back, kBackground, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "test-background");
  zwlr_layer_surface_v1_set_anchor(
      back.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                      ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(back.layer, -1);  // under the panel too
  wl_surface_commit(back.surface);
  Open(*s_, s_->panel, kBar, ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "test-panel");
  zwlr_layer_surface_v1_set_anchor(s_->panel.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  SetHeight(height);
  for (int i = 0; i < 300 && !back.shown; ++i) Pump(10);
  if (!back.shown) AbortRun("the compositor did not show the test's background");
}

void Panel::SetHeight(int height) {
  Layer& p = s_->panel;
  // Width 0 leaves the width to the compositor, allowed because the bar is anchored left and
  // right. Height has no such pair of anchors and must not be 0: for height 0 the bar stays one
  // row high but reserves nothing.
  zwlr_layer_surface_v1_set_size(p.layer, 0, static_cast<std::uint32_t>(height > 0 ? height : 1));
  zwlr_layer_surface_v1_set_exclusive_zone(p.layer, height);
  // Still true from the previous size, it would end the wait below before the new configure came.
  p.shown = false;
  wl_surface_commit(p.surface);
  for (int i = 0; i < 300 && !p.shown; ++i) Pump(10);
  if (!p.shown) AbortRun("the compositor did not place the test's panel");
  // The handler's last commit may still sit in the client's buffer: this sends it and waits until
  // the compositor has processed it.
  wl_display_roundtrip(s_->display);
}

Panel::~Panel() {
  Close(s_->panel);
  Close(s_->background);
  if (s_->shell != nullptr) zwlr_layer_shell_v1_destroy(s_->shell);
  if (s_->shm != nullptr) wl_shm_destroy(s_->shm);
  if (s_->compositor != nullptr) wl_compositor_destroy(s_->compositor);
  wl_registry_destroy(s_->registry);
  wl_display_disconnect(s_->display);
}

// Waits at most about ms for input. The flush comes first, since the compositor cannot answer
// requests it has not received, and dispatch runs only after poll reports something, as it would
// otherwise block.
void Panel::Pump(int ms) {
  wl_display_flush(s_->display);
  pollfd p{wl_display_get_fd(s_->display), POLLIN, 0};
  if (poll(&p, 1, ms) > 0) wl_display_dispatch(s_->display);
  wl_display_dispatch_pending(s_->display);
}

}  // namespace wltest
