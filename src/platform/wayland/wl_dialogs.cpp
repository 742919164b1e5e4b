// Dialogs: fixed-size xdg_toplevels (their minimum size is their maximum, so tiling
// compositors float them) in a frame of our own with a caption and a close box, since
// not every compositor's own title bar has one. The message box's loop is here too.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display_scale.h"
#include "platform/message_box_look.h"
#include "platform/wayland/wl_system.h"
#include "platform/x11/x11_menu.h"

namespace wl {
namespace {

constexpr std::uint32_t kFrameFace = 0xFFD4D0C8;
constexpr std::uint32_t kFrameDark = 0xFF808080;
constexpr std::uint32_t kCaptionBar = 0xFF0A246A;
constexpr std::uint32_t kCaptionText = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

WaylandSystem* Sys(void* data) { return static_cast<WaylandSystem*>(data); }

void OnXdgConfigure(void* data, xdg_surface* xdg, std::uint32_t serial) {
  Sys(data)->OnDialogConfigure(xdg, serial);
}
const xdg_surface_listener kXdgListener = {OnXdgConfigure};
void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void OnToplevelClose(void* data, xdg_toplevel* toplevel) { Sys(data)->OnDialogClose(toplevel); }
// Bound at version 2: the later events never come.
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr,
                                                 nullptr};

tk::FontSpec CaptionFont() { return {"MS UI Gothic", 9.0f, 700, 128}; }

}  // namespace

tk::PixelRect WaylandSystem::CloseBoxOf(const NativeWindow& w) const {
  const std::int32_t width = (w.outer.right - w.outer.left) / scale_;
  const tk::FrameInsets in = InsetsOf(tk::WindowKind::FixedDialog);
  const std::int32_t size = in.top - in.left - 4;
  return {width - in.right - 2 - size, in.left + 2, width - in.right - 2, in.left + 2 + size};
}

NativeWindow* WaylandSystem::DialogOf(wl_surface* surface) {
  if (surface == nullptr) return nullptr;
  for (auto& [id, w] : windows_) {
    if (w.dialog && w.dialog->surface == surface) return &w;
  }
  return nullptr;
}

void WaylandSystem::ShowDialog(NativeWindow& w) {
  if (w.dialog) return;
  auto d = std::make_unique<Toplevel>();
  d->buffers = std::make_unique<BufferPool>(g_.shm);
  d->surface = wl_compositor_create_surface(g_.compositor);
  wl_surface_set_buffer_scale(d->surface, scale_);
  d->xdg = xdg_wm_base_get_xdg_surface(g_.wmBase, d->surface);
  xdg_surface_add_listener(d->xdg, &kXdgListener, this);
  d->toplevel = xdg_surface_get_toplevel(d->xdg);
  xdg_toplevel_add_listener(d->toplevel, &kToplevelListener, this);
  xdg_toplevel_set_title(d->toplevel, w.spec.caption.c_str());
  xdg_toplevel_set_app_id(d->toplevel, "sanpo");
  const std::int32_t width = std::max(1, (w.outer.right - w.outer.left) / scale_);
  const std::int32_t height = std::max(1, (w.outer.bottom - w.outer.top) / scale_);
  xdg_toplevel_set_min_size(d->toplevel, width, height);
  xdg_toplevel_set_max_size(d->toplevel, width, height);
  if (g_.decorations != nullptr) {
    // Our frame has the close box; the compositor's would be a second frame.
    d->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(g_.decorations, d->toplevel);
    zxdg_toplevel_decoration_v1_set_mode(d->decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  wl_surface_commit(d->surface);
  w.dialog = std::move(d);
}

void WaylandSystem::HideDialog(NativeWindow& w) {
  if (!w.dialog) return;
  Toplevel& d = *w.dialog;
  if (keyboardSurface_ == d.surface) keyboardSurface_ = nullptr;
  if (pointerSurface_ == d.surface) pointerSurface_ = nullptr;
  if (d.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(d.decoration);
  xdg_toplevel_destroy(d.toplevel);
  xdg_surface_destroy(d.xdg);
  d.buffers.reset();
  wl_surface_destroy(d.surface);
  w.dialog.reset();
}

void WaylandSystem::OnDialogConfigure(xdg_surface* xdg, std::uint32_t serial) {
  xdg_surface_ack_configure(xdg, serial);
  for (auto& [id, w] : windows_) {
    if (w.dialog && w.dialog->xdg == xdg) {
      w.dialog->configured = true;
      w.dialog->dirty = true;
      FlushDialog(w);  // the first configure wants a buffer before anything else
    }
  }
}

void WaylandSystem::OnDialogClose(xdg_toplevel* toplevel) {
  for (auto& [id, w] : windows_) {
    if (w.dialog && w.dialog->toplevel == toplevel) {
      tk::Event e;
      e.type = tk::EventType::CloseBox;
      e.window = id;
      Queue(e);
    }
  }
}

void WaylandSystem::FlushDialog(NativeWindow& w) {
  Toplevel& d = *w.dialog;
  if (!d.configured || !d.dirty) return;
  const std::int32_t k = scale_;
  // The frame in surface pixels, the client area in device pixels: whole blocks of k.
  const std::int32_t width = std::max(1, (w.outer.right - w.outer.left) / k);
  const std::int32_t height = std::max(1, (w.outer.bottom - w.outer.top) / k);
  Buffer* b = d.buffers->Acquire(width * k, height * k);
  if (b == nullptr) return;  // drawn when the compositor gives a buffer back
  if (w.imageStale) RedrawImage(w);
  xdg_toplevel_set_min_size(d.toplevel, width, height);
  xdg_toplevel_set_max_size(d.toplevel, width, height);

  tk::Raster frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      kFrameFace);
  const tk::FrameInsets in = InsetsOf(tk::WindowKind::FixedDialog);
  painter_->Frame(frame, {0, 0, width, height}, kFrameDark);
  const tk::PixelRect bar{in.left, in.left, width - in.right, in.top - 1};
  painter_->Fill(frame, bar, kCaptionBar);
  const tk::FontSpec font = CaptionFont();
  const auto textTop =
      bar.top + (bar.bottom - bar.top - static_cast<std::int32_t>(fonts_->Height(font))) / 2;
  painter_->Text(frame, font, kCaptionText, bar.left + 3, textTop, w.spec.caption,
                 {bar.left, bar.top, CloseBoxOf(w).left - 2, bar.bottom});
  // The close box: a raised button with a cross.
  const tk::PixelRect box = CloseBoxOf(w);
  painter_->Fill(frame, box, kFrameFace);
  painter_->Frame(frame, box, kBlack);
  for (std::int32_t i = 3; i < box.right - box.left - 3; ++i) {
    for (std::int32_t t = 0; t < 2; ++t) {
      const std::int32_t x = box.left + i, y1 = box.top + i + t - 1 + 1,
                         y2 = box.bottom - 1 - i + t - 1;
      painter_->Fill(frame, {x, y1, x + 1, y1 + 1}, kBlack);
      painter_->Fill(frame, {x, y2, x + 1, y2 + 1}, kBlack);
    }
  }
  if (k > 1) frame = tk::Enlarge(frame, k);
  const std::int32_t bufferWidth = width * k, bufferHeight = height * k;
  for (std::int32_t y = 0; y < w.image.height; ++y) {
    for (std::int32_t x = 0; x < w.image.width; ++x) {
      const std::int32_t fx = x + in.left * k, fy = y + in.top * k;
      if (fx < bufferWidth && fy < bufferHeight) {
        frame.pixels[static_cast<std::size_t>(fy * bufferWidth + fx)] = w.image.At(x, y);
      }
    }
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), b->pixels);
  wl_surface_attach(d.surface, b->buffer, 0, 0);
  wl_surface_damage_buffer(d.surface, 0, 0, bufferWidth, bufferHeight);
  d.buffers->Drawn(b, {{0, 0, bufferWidth, bufferHeight}});
  wl_surface_commit(d.surface);
  d.dirty = false;
}

void WaylandSystem::DialogPointer(NativeWindow& w, std::int32_t x, std::int32_t y, int button,
                                  bool pressed, std::uint32_t serial) {
  if (!pressed) return;
  const tk::FrameInsets in = Insets(tk::WindowKind::FixedDialog);
  tk::Event e;
  e.window = w.id;
  if (button == 1 && CloseBoxOf(w).Contains(x / scale_, y / scale_)) {
    e.type = tk::EventType::CloseBox;
    Queue(e);
    return;
  }
  if (y < in.top) {
    if (button == 1 && g_.seat != nullptr) xdg_toplevel_move(w.dialog->toplevel, g_.seat, serial);
    return;
  }
  e.type = tk::EventType::MouseDown;
  e.button = button;
  e.shift = ToolkitShift();
  e.x = x - in.left;
  e.y = y - in.top;
  if (w.scene) tk::PressOnSceneButton(e, *w.scene);
  Queue(e);
}

void WaylandSystem::MessageBox(std::string_view text) {
  // Laid out in logical pixels like a form, and shown at the display scale.
  const int k = scale_;
  const tk::FontSpec font = x11::MenuFont();
  const tk::FontSpec shownFont = tk::ToDevice(font, k);
  const tk::MessageBoxLook look = tk::LayOutMessageBox(
      text, font,
      [&](std::string_view line) { return tk::ToLogical(fonts_->Width(shownFont, line), k); },
      tk::ToLogical(fonts_->Height(shownFont), k));
  const std::int32_t width = look.width * k, height = look.height * k;
  const tk::Scene scene = tk::ToDevice(look.scene, k);

  tk::WindowSpec spec;
  spec.kind = tk::WindowKind::FixedDialog;  // the title stays empty: the box has none
  const tk::WindowId id = Create(spec, true);
  const tk::FrameInsets in = Insets(spec.kind);
  SetWindowRect(id, {0, 0, width + in.left + in.right, height + in.top + in.bottom});
  Paint(id, scene);
  SetVisible(id, true);

  std::deque<tk::Event> held;
  bool open = true;
  while (open) {
    Flush();
    PumpUntil(tk::kNoDeadline, [this] { return !queue_.empty(); });
    while (!queue_.empty()) {
      const tk::Event e = queue_.front();
      queue_.pop_front();
      if (e.window != id) {
        // Modal: the mouse and the keys reach only the box; other windows' closing and
        // the desktop's news are kept for later.
        if (e.type == tk::EventType::CloseBox || e.type == tk::EventType::WorkAreaChanged) {
          held.push_back(e);
        }
        continue;
      }
      if (e.type == tk::EventType::ButtonClick || e.type == tk::EventType::KeyEnter ||
          e.type == tk::EventType::KeyEscape || e.type == tk::EventType::CloseBox) {
        open = false;
      }
    }
  }
  DestroyWindow(id);
  queue_.insert(queue_.end(), held.begin(), held.end());
  Flush();
  wl_display_flush(g_.display);
}

}  // namespace wl
