// Connecting: the registry's globals, and whether they are enough for this backend.
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_clock.h"
#include "platform/wayland/wl_entry.h"
#include "platform/wayland/wl_requirements.h"
#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

// A compositor that is stopped or hung still accepts the connection; past this, the set-up
// takes it as absent, and X11 may be tried instead.
constexpr std::uint64_t kSetUpDeadlineMs = 2000;

// Unused, but libwayland aborts when an event arrives for an empty listener entry.
void OnOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {}
void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                  std::int32_t height, std::int32_t) {
  // An output may list several modes; only the one in use gives its size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  static_cast<Globals*>(data)->outputWidth = width;
  static_cast<Globals*>(data)->outputHeight = height;
}
void OnOutputDone(void* data, wl_output*) {
  // While no system is set, as during set-up, the values are just stored in Globals.
  if (WaylandSystem* system = static_cast<Globals*>(data)->system) system->OnOutputDone();
}
void OnOutputScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Globals*>(data)->outputScale = factor;
}
// Bound at version 2: the later events (name, description) never come.
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    nullptr,      nullptr};

// Called once for each global the compositor announces. An object is bound at the lower of the
// offered version and the one wanted here, since asking for more than is offered is a protocol
// error: an offer of 6 with 4 wanted binds 4, an offer of 1 with 2 wanted binds 1. Unknown
// interfaces are passed over.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  auto bind = [&](const wl_interface& i, std::uint32_t want) {
    return wl_registry_bind(registry, name, &i, std::min(version, want));
  };
  if (is(wl_compositor_interface) && version >= 4) {
    // A compositor older than version 4 stays unbound, so the pointer remains null and the check
    // in TryCreateSystem counts it as absent.
    g->compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
  } else if (is(wl_subcompositor_interface)) {
    g->subcompositor = static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1));
  } else if (is(wl_shm_interface)) {
    g->shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (is(wl_seat_interface) && g->seatName == 0) {
    // Bound by the window system itself, which must hear the seat's first capabilities.
    g->seatName = name;
    g->seatVersion = std::min(version, 5u);
  } else if (is(wl_output_interface) && g->output == nullptr && version >= 2) {
    // Only the first suitable output is taken. The done and scale events exist from version 2 on.
    g->output = static_cast<wl_output*>(bind(wl_output_interface, 2));
    wl_output_add_listener(g->output, &kOutputListener, g);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    // Noted even when too old to bind, so that Lacking is given the version that was offered.
    g->layerShellOffered = version;
    if (version >= kLayerShellMin) {
      g->layerShell = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 4));
      g->layerShellVersion = std::min(version, 4u);
    }
  } else if (is(xdg_wm_base_interface)) {
    g->wmBase = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 2));
  } else if (is(wp_viewporter_interface)) {
    // This one, the fractional scale and the decorations are optional: they are not part of the
    // Offer, and a null pointer does not stop the set-up.
    g->viewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
  } else if (is(wp_fractional_scale_manager_v1_interface)) {
    g->fractionalScale = static_cast<wp_fractional_scale_manager_v1*>(
        bind(wp_fractional_scale_manager_v1_interface, 1));
  } else if (is(zxdg_decoration_manager_v1_interface)) {
    g->decorations =
        static_cast<zxdg_decoration_manager_v1*>(bind(zxdg_decoration_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// kAnswered: the sync came back; kBroken: the connection failed; kSilent: the deadline passed
// first. RoundtripBefore also uses kAnswered as its "no failure yet" while it waits.
enum class Answer { kAnswered, kBroken, kSilent };

// A round trip that gives up at `deadline` (milliseconds of the monotonic clock), where
// wl_display_roundtrip would wait for ever.
Answer RoundtripBefore(wl_display* display, std::uint64_t deadline) {
  bool done = false;
  static const wl_callback_listener kDone = {
      [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback* sync = wl_display_sync(display);
  if (sync == nullptr) return Answer::kBroken;
  wl_callback_add_listener(sync, &kDone, &done);
  Answer answer = Answer::kAnswered;
  while (!done && answer == Answer::kAnswered) {
    // Non-zero means events are already queued; they must be dispatched before the socket may be
    // read. The sync's answer may be among them, so the loop tests `done` again before it waits.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) answer = Answer::kBroken;
      continue;
    }
    // A peer that reads nothing fills the socket: then room to write is what is awaited.
    const bool unsent = wl_display_flush(display) < 0;
    if (unsent && errno != EAGAIN) {
      // Every successful prepare_read must be followed by a read or a cancel, or a later reader
      // would block.
      wl_display_cancel_read(display);
      answer = Answer::kBroken;
      break;
    }
    const std::uint64_t now = tk::MonotonicMilliseconds();
    pollfd p{wl_display_get_fd(display), static_cast<short>(unsent ? POLLOUT : POLLIN), 0};
    // The wait is what is left of the deadline: at 4400 with the deadline at 5000 it is 600 ms.
    // Once the deadline has passed, the unsigned difference would wrap, so poll is skipped and 0
    // stands for a timeout.
    const int ready = now >= deadline ? 0 : poll(&p, 1, static_cast<int>(deadline - now));
    // Nothing to read yet. Room to write or an interrupting signal simply goes round again, which
    // retries the flush; a timeout or an error ends the loop.
    if (ready <= 0 || (p.revents & POLLIN) == 0) {
      wl_display_cancel_read(display);
      if (ready == 0) answer = Answer::kSilent;
      if (ready < 0 && errno != EINTR) answer = Answer::kBroken;
      // Reached only without POLLIN: when a peer hangs up with data still waiting, that data is
      // read first.
      if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        answer = Answer::kBroken;
      }
      continue;
    }
    // Reading completes the prepared read, so no cancel is due here, even on failure. The dispatch
    // then runs the listeners, OnGlobal and the sync's callback among them.
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      answer = Answer::kBroken;
    }
  }
  // The callback points at the local `done`, so it must be gone before this function returns.
  wl_callback_destroy(sync);
  return answer;
}

}  // namespace

void Disconnect(Globals& g) {
  if (g.display == nullptr) return;
  // The connection frees none of the objects made on it.
  if (g.decorations != nullptr) zxdg_decoration_manager_v1_destroy(g.decorations);
  if (g.fractionalScale != nullptr) wp_fractional_scale_manager_v1_destroy(g.fractionalScale);
  if (g.viewporter != nullptr) wp_viewporter_destroy(g.viewporter);
  if (g.wmBase != nullptr) xdg_wm_base_destroy(g.wmBase);
  if (g.layerShell != nullptr) zwlr_layer_shell_v1_destroy(g.layerShell);
  if (g.output != nullptr) wl_output_destroy(g.output);
  if (g.seat != nullptr) wl_seat_destroy(g.seat);
  if (g.shm != nullptr) wl_shm_destroy(g.shm);
  if (g.subcompositor != nullptr) wl_subcompositor_destroy(g.subcompositor);
  if (g.compositor != nullptr) wl_compositor_destroy(g.compositor);
  if (g.registry != nullptr) wl_registry_destroy(g.registry);
  // Disconnecting does not send what is queued, so the destroy requests above are flushed first.
  wl_display_flush(g.display);
  wl_display_disconnect(g.display);
  // Clears the pointers, so that a second call returns at once.
  g = Globals{};
}

// On failure `why` holds the reason and null is returned, which lets CreateNativeSystem try X11.
// Each failure after connecting goes through Disconnect first.
std::unique_ptr<tk::WindowSystem> TryCreateSystem(std::string& why) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "WAYLAND_DISPLAY is not set";
    return nullptr;
  }
  Globals g;
  g.name = name;
  // With null, libwayland finds the display from the environment itself; `name` is kept for the
  // messages.
  g.display = wl_display_connect(nullptr);
  if (g.display == nullptr) {
    why = "WAYLAND_DISPLAY '" + g.name + "' cannot be reached";
    return nullptr;
  }
  g.registry = wl_display_get_registry(g.display);
  // Must be in place before the first dispatch, or the announced globals would be lost.
  wl_registry_add_listener(g.registry, &kRegistryListener, &g);
  // Twice: the first answer brings the globals, the second what they tell when bound.
  const std::uint64_t deadline = tk::MonotonicMilliseconds() + kSetUpDeadlineMs;
  Answer answer = RoundtripBefore(g.display, deadline);
  // Both trips share one deadline: if the first takes 1500 ms, the second has 500 left.
  if (answer == Answer::kAnswered) answer = RoundtripBefore(g.display, deadline);
  if (answer == Answer::kSilent) {
    why = "the compositor on WAYLAND_DISPLAY '" + g.name + "' does not answer";
    Disconnect(g);
    return nullptr;
  }
  Offer offer;
  // A broken connection gets no message of its own here, unlike a silent one; it reaches Lacking
  // as `answered` false.
  offer.answered = answer == Answer::kAnswered;
  offer.layerShell = g.layerShellOffered;
  offer.compositor = g.compositor != nullptr;
  offer.subcompositor = g.subcompositor != nullptr;
  offer.sharedMemory = g.shm != nullptr;
  offer.xdgShell = g.wmBase != nullptr;
  const std::string missing = Lacking(offer);
  if (!missing.empty()) {
    why = "the compositor on WAYLAND_DISPLAY '" + g.name + "' " + missing;
    Disconnect(g);
    return nullptr;
  }
  return std::make_unique<WaylandSystem>(std::move(g));
}

}  // namespace wl
