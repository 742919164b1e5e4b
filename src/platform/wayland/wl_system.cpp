#include "platform/wayland/wl_system.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/display_scale.h"
#include "platform/posix_clock.h"
#include "platform/win_api.h"

namespace wl {
namespace {

// A dialog's frame of our own: a border all round and the caption bar.
constexpr tk::FrameInsets kDialogFrame = {3, 3 + tk::kCaptionHeight, 3, 3};
// How long the compositor may take to place our surfaces at start.
constexpr int kConfigureWaitMs = 5000;
// How long it may take to tell the preferred scale after that; without it, f stays the
// output's whole scale until it comes.
constexpr int kPreferredScaleWaitMs = 500;

void OnPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

}  // namespace

WaylandSystem::WaylandSystem(Globals globals)
    : g_(std::move(globals)),
      fonts_(std::make_unique<Fonts>(96.0)),
      painter_(std::make_unique<Painter>(*fonts_)) {
  scale_ = SurfaceScale::Whole(std::max(1, g_.outputScale));
  // The listeners set up while connecting pointed at the caller's copy.
  g_.system = this;
  if (g_.output != nullptr) wl_output_set_user_data(g_.output, &g_);
  wl_registry_set_user_data(g_.registry, &g_);
  xdg_wm_base_add_listener(g_.wmBase, &kWmBaseListener, this);
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (g_.seatName != 0) SetUpSeat();
  CreateStage();
  const std::uint64_t until = Milliseconds() + kConfigureWaitMs;
  while ((!stageConfigured_ || !measureConfigured_) && Milliseconds() < until) Pump(50);
  if (!stageConfigured_ || !measureConfigured_) {
    std::fprintf(stderr,
                 "sanpo: the compositor on WAYLAND_DISPLAY '%s' did not place our "
                 "surfaces\n",
                 g_.name.c_str());
    std::exit(1);
  }
  // The preferred scale comes once the compositor knows the stage's output, which may be
  // only when the stage shows its first (empty) frame. What it changes before the program
  // has windows needs no news.
  if (fractional_ != nullptr) {
    Roundtrip();
    const std::uint64_t heard = Milliseconds() + kPreferredScaleWaitMs;
    while (!preferredHeard_ && Milliseconds() < heard) Pump(10);
  }
  queue_.clear();
}

WaylandSystem::~WaylandSystem() { Disconnect(); }

void WaylandSystem::Disconnect() {
  if (g_.display == nullptr) return;
  for (auto& [id, w] : windows_) {
    HideDialog(w);
    if (w.onStage) DropStageSurface(w);
  }
  windows_.clear();
  stageBuffers_.reset();
  measureBuffers_.reset();
  if (stageLayer_ != nullptr) zwlr_layer_surface_v1_destroy(stageLayer_);
  if (stage_ != nullptr) wl_surface_destroy(stage_);
  if (measureLayer_ != nullptr) zwlr_layer_surface_v1_destroy(measureLayer_);
  if (measure_ != nullptr) wl_surface_destroy(measure_);
  if (fractional_ != nullptr) wp_fractional_scale_v1_destroy(fractional_);
  if (stageViewport_ != nullptr) wp_viewport_destroy(stageViewport_);
  if (pointer_ != nullptr) wl_pointer_release(pointer_);
  if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
  if (keyState_ != nullptr) xkb_state_unref(keyState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (xkb_ != nullptr) xkb_context_unref(xkb_);
  keyState_ = nullptr, keymap_ = nullptr, xkb_ = nullptr;
  wl::Disconnect(g_);
}

NativeWindow* WaylandSystem::Find(tk::WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

tk::ScreenMetrics WaylandSystem::Screen() {
  // The output's height where it told its mode; the usable area's, which starts at the
  // toolkit's top, where it did not. With fractional scales the mode's pixels are ours.
  const std::int32_t whole = std::max(1, g_.outputScale);
  std::int32_t height = usableHeight_;
  if (g_.outputHeight > 0) {
    height = fractional_ != nullptr ? g_.outputHeight : g_.outputHeight / whole * scale_.K();
  }
  return {stageWidth_, height, scale_.K()};
}

int WaylandSystem::SystemMetric(int index) {
  return tk::DeviceMetricFromWorkArea(index, usableHeight_, tk::kCaptionHeight * scale_.K());
}

tk::WindowId WaylandSystem::Create(const tk::WindowSpec& spec, bool own) {
  const tk::WindowId id = nextId_++;
  NativeWindow& w = windows_[id];
  w.id = id;
  w.spec = spec;
  w.own = own;
  return id;
}

tk::WindowId WaylandSystem::CreateWindow(const tk::WindowSpec& spec) { return Create(spec, false); }

void WaylandSystem::DestroyWindow(tk::WindowId id) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  if (w->visible) SetVisible(id, false);
  if (w->onStage) DropStageSurface(*w);
  windows_.erase(id);
}

void* WaylandSystem::NativeHandle(tk::WindowId id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

tk::FrameInsets WaylandSystem::Insets(tk::WindowKind kind) {
  const tk::FrameInsets in = InsetsOf(kind);
  const int k = scale_.K();
  return {in.left * k, in.top * k, in.right * k, in.bottom * k};
}

tk::FrameInsets WaylandSystem::InsetsOf(tk::WindowKind kind) {
  return kind == tk::WindowKind::FixedDialog ? kDialogFrame : tk::FrameInsets{};
}

void WaylandSystem::SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) {
  NativeWindow* w = Find(id);
  if (w == nullptr || w->outer == outer) return;
  const bool resized = outer.right - outer.left != w->outer.right - w->outer.left ||
                       outer.bottom - outer.top != w->outer.bottom - w->outer.top;
  // A move alone is the next frame's new position of the window's surface.
  w->outer = outer;
  if (resized) {
    w->imageStale = true;
    w->shownStale = true;
    w->maskStale = true;
    if (w->dialog) w->dialog->dirty = true;
  }
}

void WaylandSystem::SetVisible(tk::WindowId id, bool visible) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  // Shown windows come to the top; the next frame shows, hides and restacks their surfaces.
  if (visible) w->stacking = nextStacking_++;
  if (w->visible == visible && !visible) return;
  w->visible = visible;
  if (w->spec.kind == tk::WindowKind::FixedDialog) {
    if (visible) {
      ShowDialog(*w);
    } else {
      HideDialog(*w);
    }
  }
}

bool WaylandSystem::SetWindowRegion(tk::WindowId id, const tk::Region* region) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return false;
  if (region == nullptr) {
    w->region.reset();
  } else {
    w->region = *region;
  }
  w->maskStale = true;
  w->shownStale = true;
  return true;
}

void WaylandSystem::Paint(tk::WindowId id, const tk::Scene& scene) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  w->scene = scene;
  w->imageStale = true;
  w->shownStale = true;
  if (w->dialog) w->dialog->dirty = true;
}

void WaylandSystem::RedrawImage(NativeWindow& w) {
  const tk::FrameInsets in = Insets(w.spec.kind);
  w.image.width = std::max(0, w.outer.right - w.outer.left - in.left - in.right);
  w.image.height = std::max(0, w.outer.bottom - w.outer.top - in.top - in.bottom);
  w.image.pixels.assign(
      static_cast<std::size_t>(w.image.width) * static_cast<std::size_t>(w.image.height),
      Opaque(tk::kButtonFace));
  if (w.scene) painter_->Render(w.image, *w.scene);
  w.imageStale = false;
}

float WaylandSystem::TextWidthPx(const tk::FontSpec& font, std::string_view utf8) {
  return fonts_->Width(font, utf8);
}

float WaylandSystem::TextHeightPx(const tk::FontSpec& font) { return fonts_->Height(font); }

void WaylandSystem::Flush() {
  FlushStage();
  for (auto& [id, w] : windows_) {
    if (w.dialog) FlushDialog(w);
  }
}

void WaylandSystem::Sleep(std::uint32_t ms) {
  Flush();            // what the tick changed goes out before the wait
  fonts_->Release();  // text is drawn for a moment now and then, not on every tick
  Send();
  // A plain sleep: whatever the compositor says meanwhile (input, a ping, the plain
  // sprite's buffers back) would otherwise wake it once more, and pointer motion many
  // times. What arrives meanwhile is read right after, well within the compositor's
  // patience for pings, and the event pump that follows a sleep takes that reading
  // instead of a second one: a tick makes three system calls (the send, the sleep, a
  // read that finds nothing where the tick moved kept sprites alone).
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  Pump(0);
  justRead_ = true;
}

void WaylandSystem::WaitForInput(std::uint64_t deadline) {
  Flush();
  fonts_->Release();
  Pump(0);  // sent even when the deadline has passed: the caller counts on it
  PumpUntil(deadline, [this] { return !queue_.empty(); });
}

void WaylandSystem::Roundtrip() {
  Flush();
  if (wl_display_roundtrip(g_.display) < 0) Lost();
}

void WaylandSystem::PumpUntil(std::uint64_t deadline, const std::function<bool()>& heard) {
  while (!heard()) {
    int timeoutMs = -1;
    if (deadline != tk::kNoDeadline) {
      const std::uint64_t now = Milliseconds();
      if (now >= deadline) return;
      timeoutMs = static_cast<int>(std::min<std::uint64_t>(deadline - now, 1u << 30));
    }
    Pump(timeoutMs);
  }
}

std::uint64_t WaylandSystem::Milliseconds() { return tk::MonotonicMilliseconds(); }

std::int32_t WaylandSystem::SecondsOfDay() { return tk::LocalSecondsOfDay(); }

void WaylandSystem::Send() {
  // A full socket is waited on, not spun on.
  while (wl_display_flush(g_.display) < 0) {
    if (errno != EAGAIN) Lost();
    pollfd out{wl_display_get_fd(g_.display), POLLOUT, 0};
    poll(&out, 1, 100);
  }
}

void WaylandSystem::Pump(int timeoutMs) {
  justRead_ = false;
  wl_display* d = g_.display;
  while (wl_display_prepare_read(d) != 0) {
    if (wl_display_dispatch_pending(d) < 0) Lost();
  }
  // Everything asked so far goes out first.
  while (wl_display_flush(d) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(d);
      Lost();
    }
    pollfd out{wl_display_get_fd(d), POLLOUT, 0};
    poll(&out, 1, 100);
  }
  if (timeoutMs == 0) {
    // Only what is there: the read itself does not block, and finds nothing without a
    // poll before it (one system call a pump instead of two).
    if (wl_display_read_events(d) < 0) Lost();
  } else {
    pollfd in{wl_display_get_fd(d), POLLIN, 0};
    const int ready = poll(&in, 1, timeoutMs);
    if (ready > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      if (wl_display_read_events(d) < 0) Lost();
    } else {
      wl_display_cancel_read(d);
    }
  }
  if (wl_display_dispatch_pending(d) < 0) Lost();
}

void WaylandSystem::Lost() {
  const int error = wl_display_get_error(g_.display);
  if (error == EPROTO) {
    const wl_interface* where = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(g_.display, &where, &id);
    std::fprintf(stderr,
                 "sanpo: the compositor on WAYLAND_DISPLAY '%s' refused a request (%s %u)\n",
                 g_.name.c_str(), where != nullptr ? where->name : "?", code);
  } else {
    std::fprintf(stderr, "sanpo: lost the connection to WAYLAND_DISPLAY '%s'\n", g_.name.c_str());
  }
  std::fflush(stderr);
  std::_Exit(1);  // no destructors: they would talk to a connection that is gone
}

void WaylandSystem::Queue(const tk::Event& e) { queue_.push_back(e); }

void WaylandSystem::PollEvents(std::vector<tk::Event>& out) {
  if (!justRead_) Pump(0);
  justRead_ = false;
  while (!queue_.empty()) {
    out.push_back(queue_.front());
    queue_.pop_front();
  }
}

void WaylandSystem::Exit(int status) {
  Disconnect();
  std::exit(status);
}

}  // namespace wl
