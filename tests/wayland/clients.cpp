/*
 * Two small Wayland clients with which a test works a compositor from outside the program under
 * test: one sends pointer motion and button events, the other puts up a plain tiled window that
 * counts the presses reaching it. Each opens its own connection, binds the globals it needs from
 * the registry and aborts the run if it cannot connect. The pointer waits for a round trip after
 * each action, so the compositor has handled it when the call returns. The window's listeners
 * share one state object, and they run only while its connection is being dispatched, so presses
 * are counted when the test pumps it.
 */
#include "clients.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guarded.h"
#include "wlr-virtual-pointer.h"
#include "xdg-shell.h"

namespace wltest {
namespace {

struct PointerGlobals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

// Takes the first seat announced, and leaves a field null where its interface is not offered.
void OnPointerGlobal(void* data, wl_registry* r, std::uint32_t name, const char* iface,
                     std::uint32_t) {
  auto* g = static_cast<PointerGlobals*>(data);
  if (std::strcmp(iface, wl_seat_interface.name) == 0 && g->seat == nullptr) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
  } else if (std::strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
// Does nothing but has to be there: libwayland aborts on an event whose listener entry is null.
// Both registries use it.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kPointerRegistry = {OnPointerGlobal, OnGlobalRemove};

}  // namespace

// One round trip is enough to learn the globals, since the registry announces those that exist
// before the sync is answered. A missing seat is let through, as the protocol lets the seat be
// null; a missing manager is not.
VirtualPointer::VirtualPointer(const std::string& socket, int outputWidth, int outputHeight)
    : width_(outputWidth), height_(outputHeight) {
  display_ = wl_display_connect(socket.c_str());
  if (display_ == nullptr) AbortRun("the virtual pointer cannot connect");
  PointerGlobals g;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kPointerRegistry, &g);
  wl_display_roundtrip(display_);
  if (g.manager == nullptr) AbortRun("the compositor has no virtual pointers");
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
  seat_ = g.seat;
  manager_ = g.manager;
  Sync();
}

VirtualPointer::~VirtualPointer() {
  if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_ != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) {
    // Sends the destroy requests still queued and waits until the compositor has handled them,
    // before the connection goes.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

void VirtualPointer::Sync() { wl_display_roundtrip(display_); }

// Position and extent are both doubled to express half pixels in integers: x = 10 on an output
// 1280 wide is sent as 21 of 2560, which is 10.5 pixels. The time stamp is a counter, one more for
// each event, and not a clock.
void VirtualPointer::MoveTo(int x, int y) {
  // The centre of the pixel, so that rounding in the compositor cannot move it to the next.
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, static_cast<std::uint32_t>(x * 2 + 1),
                                          static_cast<std::uint32_t>(y * 2 + 1),
                                          static_cast<std::uint32_t>(width_ * 2),
                                          static_cast<std::uint32_t>(height_ * 2));
  zwlr_virtual_pointer_v1_frame(pointer_);
  Sync();
}

// The button stays down until Release is called with the same code.
void VirtualPointer::Press(std::uint32_t button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  Sync();
}

void VirtualPointer::Release(std::uint32_t button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  Sync();
}

// Each step makes its own round trip, so the pointer is in place before the button goes down.
void VirtualPointer::Click(int x, int y, std::uint32_t button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

struct Catcher::State {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wm = nullptr;
  wl_pointer* pointer = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_buffer* buffer = nullptr;
  // The last size the compositor asked for; 0 until it names one.
  int width = 0, height = 0;
  // The size of the buffer now attached, by which a configure that changes nothing is recognised.
  int bufferWidth = 0, bufferHeight = 0;
  bool shown = false;
  int presses = 0;
};

namespace {

Catcher::State* S(void* data) { return static_cast<Catcher::State*>(data); }

void OnPing(void*, xdg_wm_base* wm, std::uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWm = {OnPing};

void PEnter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void PMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
// Counts presses of whichever button; releases are left out.
void PButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
             std::uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) ++S(data)->presses;
}
void PAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
// The null entries are events newer than version 1, the version the seat is bound at and the
// pointer inherits. Binding a higher version means filling them in first.
const wl_pointer_listener kPointer = {PEnter,  PLeave,  PMotion, PButton, PAxis,
                                      nullptr, nullptr, nullptr, nullptr, nullptr};

// Capabilities can be announced again as devices come and go; the null check keeps it to one
// pointer, so a press is not counted twice.
void SeatCaps(void* data, wl_seat* seat, std::uint32_t caps) {
  if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && S(data)->pointer == nullptr) {
    S(data)->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(S(data)->pointer, &kPointer, data);
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {SeatCaps, SeatName};

// Only notes the size, which the xdg_surface configure that follows acts on. Zero means the client
// may choose, and leaves the earlier value.
void TopConfigure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*) {
  if (w > 0) S(data)->width = w;
  if (h > 0) S(data)->height = h;
}
void TopClose(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kTop = {TopConfigure, TopClose, nullptr, nullptr};

// Draws the window at the size just noted. With 0 x 0 it attaches a 100 x 100 buffer and shown
// stays false; a following 640 x 480 replaces the buffer and sets shown.
void XdgConfigure(void* data, xdg_surface* xdg, std::uint32_t serial) {
  Catcher::State* s = S(data);
  xdg_surface_ack_configure(xdg, serial);
  // The first configure leaves the size to us; the next one brings the tile's.
  const int w = s->width > 0 ? s->width : 100, h = s->height > 0 ? s->height : 100;
  if (s->buffer != nullptr && w == s->bufferWidth && h == s->bufferHeight) return;
  if (s->buffer != nullptr) wl_buffer_destroy(s->buffer);
  s->bufferWidth = w, s->bufferHeight = h;
  s->shown = s->width > 0;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  const int fd = memfd_create("catcher", MFD_CLOEXEC);
  // A new memfd is empty, so it needs its length before the mapping is written to.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) AbortRun("no shared memory");
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  auto* px = static_cast<std::uint32_t*>(map);
  for (std::size_t i = 0; i < bytes / 4; ++i) px[i] = 0xFF808000;
  munmap(map, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(s->shm, fd, static_cast<std::int32_t>(bytes));
  s->buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor for
  // sending, so both can go here.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(s->surface, s->buffer, 0, 0);
  wl_surface_damage_buffer(s->surface, 0, 0, w, h);
  // Attach and damage take effect only with this commit.
  wl_surface_commit(s->surface);
}
const xdg_surface_listener kXdg = {XdgConfigure};

void OnCatcherGlobal(void* data, wl_registry* r, std::uint32_t name, const char* iface,
                     std::uint32_t) {
  Catcher::State* s = S(data);
  if (std::strcmp(iface, wl_compositor_interface.name) == 0) {
    // Version 4 is the first with wl_surface's damage_buffer, which the drawing uses.
    s->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(iface, wl_shm_interface.name) == 0) {
    s->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
  } else if (std::strcmp(iface, wl_seat_interface.name) == 0 && s->seat == nullptr) {
    // Version 1: a pointer without the later events, which this client leaves unheard.
    s->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    // Added right at the bind, before the seat's first capabilities event can be dispatched.
    wl_seat_add_listener(s->seat, &kSeat, s);
  } else if (std::strcmp(iface, xdg_wm_base_interface.name) == 0) {
    s->wm = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(s->wm, &kWm, s);
  }
}
const wl_registry_listener kCatcherRegistry = {OnCatcherGlobal, OnGlobalRemove};

}  // namespace

Catcher::Catcher(const std::string& socket) : s_(std::make_unique<State>()) {
  s_->display = wl_display_connect(socket.c_str());
  if (s_->display == nullptr) AbortRun("the catcher cannot connect");
  s_->registry = wl_display_get_registry(s_->display);
  wl_registry_add_listener(s_->registry, &kCatcherRegistry, s_.get());
  wl_display_roundtrip(s_->display);
  s_->surface = wl_compositor_create_surface(s_->compositor);
  s_->xdg = xdg_wm_base_get_xdg_surface(s_->wm, s_->surface);
  xdg_surface_add_listener(s_->xdg, &kXdg, s_.get());
  s_->toplevel = xdg_surface_get_toplevel(s_->xdg);
  xdg_toplevel_add_listener(s_->toplevel, &kTop, s_.get());
  xdg_toplevel_set_app_id(s_->toplevel, "catcher");
  // A commit with no buffer asks for the first configure; xdg-shell forbids attaching one earlier.
  wl_surface_commit(s_->surface);
  // Waits through at most 200 turns of up to 10 ms, about two seconds, then goes on; Shown() tells
  // whether the window came up.
  for (int i = 0; i < 200 && !s_->shown; ++i) Pump(10);
  wl_display_roundtrip(s_->display);
}

// xdg-shell requires this order: the toplevel before its xdg_surface, that before the wl_surface,
// and the wm_base after its surfaces.
Catcher::~Catcher() {
  if (s_->buffer != nullptr) wl_buffer_destroy(s_->buffer);
  xdg_toplevel_destroy(s_->toplevel);
  xdg_surface_destroy(s_->xdg);
  wl_surface_destroy(s_->surface);
  if (s_->pointer != nullptr) wl_pointer_destroy(s_->pointer);
  wl_seat_destroy(s_->seat);
  xdg_wm_base_destroy(s_->wm);
  wl_shm_destroy(s_->shm);
  wl_compositor_destroy(s_->compositor);
  wl_registry_destroy(s_->registry);
  wl_display_disconnect(s_->display);
}

// Flushes first, since an unsent request would get no answer to wait for. Dispatching only after
// poll reports something keeps a quiet connection from blocking beyond `ms`.
void Catcher::Pump(int ms) {
  wl_display_flush(s_->display);
  pollfd p{wl_display_get_fd(s_->display), POLLIN, 0};
  if (poll(&p, 1, ms) > 0) wl_display_dispatch(s_->display);
  wl_display_dispatch_pending(s_->display);
}

bool Catcher::Shown() const { return s_->shown; }
// The count as of the last dispatch; call Pump first to take in newer presses.
int Catcher::Presses() const { return s_->presses; }

}  // namespace wltest
