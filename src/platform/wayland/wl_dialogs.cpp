// Dialogs: fixed-size xdg_toplevels (their minimum size is their maximum, so tiling
// compositors float them) in a frame of our own with a caption and a close box, since
// not every compositor's own title bar has one. The message box's loop is here too.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display_scale.h"
#include "platform/message_box_look.h"
#include "platform/wayland/wl_system.h"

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
// The compositor's suggested size is ignored: the size comes from the window's outer rectangle, in
// ShowDialog and FlushDialog.
void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void OnToplevelClose(void* data, xdg_toplevel* toplevel) { Sys(data)->OnDialogClose(toplevel); }
// Bound at version 2: the later events never come.
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr,
                                                 nullptr};

tk::FontSpec CaptionFont() { return {"MS UI Gothic", 9.0f, 700, 128}; }

}  // namespace

// In logical pixels from the window's outer corner. DrawDialogFrame paints this rectangle and
// DialogPointer tests presses against it, so what is seen and what is hit stay the same. With
// insets of 3 at the sides and 22 on top, the box is 22 - 3 - 4 = 15 pixels square; in a window
// 200 wide it spans 180 to 195 across and 5 to 20 down.
tk::PixelRect WaylandSystem::CloseBoxOf(const NativeWindow& w) const {
  const std::int32_t width = tk::ToLogical(w.outer.right - w.outer.left, scale_.K());
  const tk::FrameInsets in = InsetsOf(tk::WindowKind::FixedDialog);
  const std::int32_t size = in.top - in.left - 4;
  return {width - in.right - 2 - size, in.left + 2, width - in.right - 2, in.left + 2 + size};
}

// Null gives null, so the input code can pass its current surface without a check. A surface that
// belongs to no dialog, such as the stage, gives null too.
NativeWindow* WaylandSystem::DialogOf(wl_surface* surface) {
  if (surface == nullptr) return nullptr;
  for (auto& [id, w] : windows_) {
    if (w.dialog && w.dialog->surface == surface) return &w;
  }
  return nullptr;
}

// Builds the surface and its roles but draws nothing yet. A second call for a window already shown
// does nothing.
void WaylandSystem::ShowDialog(NativeWindow& w) {
  if (w.dialog) return;
  auto d = std::make_unique<Toplevel>();
  d->buffers = std::make_unique<BufferPool>(g_.shm);
  d->surface = wl_compositor_create_surface(g_.compositor);
  d->viewport = ViewportFor(d->surface);
  d->xdg = xdg_wm_base_get_xdg_surface(g_.wmBase, d->surface);
  xdg_surface_add_listener(d->xdg, &kXdgListener, this);
  d->toplevel = xdg_surface_get_toplevel(d->xdg);
  xdg_toplevel_add_listener(d->toplevel, &kToplevelListener, this);
  xdg_toplevel_set_title(d->toplevel, w.spec.caption.c_str());
  xdg_toplevel_set_app_id(d->toplevel, "sanpo");
  // At least 1, because xdg-shell reads a size limit of 0 as no limit, and the dialog would no
  // longer be fixed in size.
  const std::int32_t width = std::max(1, scale_.SurfaceFor(w.outer.right - w.outer.left));
  const std::int32_t height = std::max(1, scale_.SurfaceFor(w.outer.bottom - w.outer.top));
  xdg_toplevel_set_min_size(d->toplevel, width, height);
  xdg_toplevel_set_max_size(d->toplevel, width, height);
  if (g_.decorations != nullptr) {
    // Our frame has the close box; the compositor's would be a second frame.
    d->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(g_.decorations, d->toplevel);
    zxdg_toplevel_decoration_v1_set_mode(d->decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  // This commit must carry no buffer: xdg-shell answers it with the first configure, and only
  // after that may a buffer be attached. FlushDialog holds back until then.
  wl_surface_commit(d->surface);
  w.dialog = std::move(d);
}

// Undoes ShowDialog from the outermost object inwards: the protocols want the decoration gone
// before its toplevel, the toplevel before its xdg_surface, and that before the wl_surface.
void WaylandSystem::HideDialog(NativeWindow& w) {
  if (!w.dialog) return;
  Toplevel& d = *w.dialog;
  // The input code compares and looks up these pointers later, so they must not outlive the
  // surface.
  if (keyboardSurface_ == d.surface) keyboardSurface_ = nullptr;
  if (pointerSurface_ == d.surface) pointerSurface_ = nullptr, pointerEntered_ = nullptr;
  if (d.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(d.decoration);
  xdg_toplevel_destroy(d.toplevel);
  xdg_surface_destroy(d.xdg);
  if (d.viewport != nullptr) wp_viewport_destroy(d.viewport);
  d.buffers.reset();
  wl_surface_destroy(d.surface);
  // Last, since `d` refers to the object freed here.
  w.dialog.reset();
}

void WaylandSystem::OnDialogConfigure(xdg_surface* xdg, std::uint32_t serial) {
  // The acknowledgement has to come before the commit that answers it, which FlushDialog makes
  // below.
  xdg_surface_ack_configure(xdg, serial);
  for (auto& [id, w] : windows_) {
    if (w.dialog && w.dialog->xdg == xdg) {
      w.dialog->configured = true;
      w.dialog->dirty = true;
      FlushDialog(w);  // the first configure wants a buffer before anything else
    }
  }
}

// Only reports the wish to close. The dialog stays up until whoever takes the event from the queue
// hides or destroys it.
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

void WaylandSystem::DrawDialogFrame(tk::Raster& frame, const NativeWindow& w, int k) {
  // Laid out in logical pixels and drawn at k: lines k device pixels wide, the caption
  // with real glyphs at k times its size.
  auto fill = [&](const tk::PixelRect& logical, std::uint32_t argb) {
    painter_->Fill(frame, tk::ToDevice(logical, k), argb);
  };
  auto outline = [&](const tk::PixelRect& logical, std::uint32_t argb) {
    const tk::PixelRect d = tk::ToDevice(logical, k);
    // Each ring lies one device pixel inside the one before, so the line thickens inwards and
    // never leaves the rectangle. At k = 2 the rings are inset by 0 and 1.
    for (int i = 0; i < k; ++i) {
      painter_->Frame(frame, {d.left + i, d.top + i, d.right - i, d.bottom - i}, argb);
    }
  };
  const std::int32_t width = tk::ToLogical(w.outer.right - w.outer.left, k);
  const std::int32_t height = tk::ToLogical(w.outer.bottom - w.outer.top, k);
  const tk::FrameInsets in = InsetsOf(tk::WindowKind::FixedDialog);
  outline({0, 0, width, height}, kFrameDark);
  const tk::PixelRect bar{in.left, in.left, width - in.right, in.top - 1};
  fill(bar, kCaptionBar);
  const tk::PixelRect box = CloseBoxOf(w);
  const tk::FontSpec font = tk::ToDevice(CaptionFont(), k);
  const tk::PixelRect shownBar = tk::ToDevice(bar, k);
  // Centres the text's height in the bar: text 24 device pixels high in a bar of 36 starts 6 below
  // the bar's top.
  const auto textTop =
      shownBar.top +
      (shownBar.bottom - shownBar.top - static_cast<std::int32_t>(fonts_->Height(font))) / 2;
  // The clip ends two logical pixels short of the close box, so a long caption is cut there rather
  // than running under it.
  painter_->Text(frame, font, kCaptionText, shownBar.left + 3 * k, textTop, w.spec.caption,
                 {shownBar.left, shownBar.top, (box.left - 2) * k, shownBar.bottom});
  // The close box: a raised button with a cross.
  fill(box, kFrameFace);
  outline(box, kBlack);
  // Two strokes, each two logical pixels thick, kept three columns away from the box's sides. In a
  // box 15 wide, i runs from 3 to 11; at i = 3 the falling stroke fills rows 3 and 4 and the
  // rising one rows 10 and 11.
  for (std::int32_t i = 3; i < box.right - box.left - 3; ++i) {
    for (std::int32_t t = 0; t < 2; ++t) {
      const std::int32_t x = box.left + i, y1 = box.top + i + t - 1 + 1,
                         y2 = box.bottom - 1 - i + t - 1;
      fill({x, y1, x + 1, y1 + 1}, kBlack);
      fill({x, y2, x + 1, y2 + 1}, kBlack);
    }
  }
}

// Draws the whole dialog into one buffer and commits it. The window must have a dialog; without a
// first configure or a change to show, nothing happens.
void WaylandSystem::FlushDialog(NativeWindow& w) {
  Toplevel& d = *w.dialog;
  if (!d.configured || !d.dirty) return;
  const int k = scale_.K();
  // The window at k in device pixels, on the fewest surface pixels that hold it; at a
  // fractional scale the device column or row left over shows the frame's face.
  const std::int32_t surfaceWidth = std::max(1, scale_.SurfaceFor(w.outer.right - w.outer.left));
  const std::int32_t surfaceHeight = std::max(1, scale_.SurfaceFor(w.outer.bottom - w.outer.top));
  const std::int32_t bufferWidth = scale_.ToDevice(surfaceWidth);
  const std::int32_t bufferHeight = scale_.ToDevice(surfaceHeight);
  Buffer* b = d.buffers->Acquire(bufferWidth, bufferHeight);
  // `dirty` stays set on this way out, so a later flush tries again.
  if (b == nullptr) return;  // drawn when the compositor gives a buffer back
  if (w.imageStale) RedrawImage(w);
  // Set again on each draw, as the window's size or the scale may have changed since ShowDialog.
  // The limits take effect with the commit below, together with the new buffer.
  xdg_toplevel_set_min_size(d.toplevel, surfaceWidth, surfaceHeight);
  xdg_toplevel_set_max_size(d.toplevel, surfaceWidth, surfaceHeight);

  tk::Raster frame;
  frame.width = bufferWidth;
  frame.height = bufferHeight;
  frame.pixels.assign(
      static_cast<std::size_t>(bufferWidth) * static_cast<std::size_t>(bufferHeight), kFrameFace);
  DrawDialogFrame(frame, w, k);
  const tk::FrameInsets in = Insets(tk::WindowKind::FixedDialog);
  for (std::int32_t y = 0; y < w.image.height; ++y) {
    for (std::int32_t x = 0; x < w.image.width; ++x) {
      const std::int32_t fx = x + in.left, fy = y + in.top;
      // Pixels are addressed by one flat index, so a column past the right edge would land at the
      // start of the next row.
      if (fx < bufferWidth && fy < bufferHeight) {
        frame.pixels[static_cast<std::size_t>(fy * bufferWidth + fx)] = w.image.At(x, y);
      }
    }
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), b->pixels);
  SizeSurface(d.surface, d.viewport, surfaceWidth, surfaceHeight);
  wl_surface_attach(d.surface, b->buffer, 0, 0);
  wl_surface_damage_buffer(d.surface, 0, 0, bufferWidth, bufferHeight);
  d.buffers->Drawn(b, {{0, 0, bufferWidth, bufferHeight}});
  wl_surface_commit(d.surface);
  d.dirty = false;
}

// x and y are device pixels from the window's outer corner. The close box is tested before the
// caption because it lies inside it. Releases are ignored.
void WaylandSystem::DialogPointer(NativeWindow& w, std::int32_t x, std::int32_t y, int button,
                                  bool pressed, std::uint32_t serial) {
  if (!pressed) return;
  const tk::FrameInsets in = Insets(tk::WindowKind::FixedDialog);
  tk::Event e;
  e.window = w.id;
  if (button == 1 &&
      CloseBoxOf(w).Contains(tk::ToLogical(x, scale_.K()), tk::ToLogical(y, scale_.K()))) {
    e.type = tk::EventType::CloseBox;
    Queue(e);
    return;
  }
  // The whole strip above the content swallows presses. With the left button the compositor takes
  // over the move, and it needs the serial of this very press to allow it.
  if (y < in.top) {
    if (button == 1 && g_.seat != nullptr) xdg_toplevel_move(w.dialog->toplevel, g_.seat, serial);
    return;
  }
  e.type = tk::EventType::MouseDown;
  e.button = button;
  e.shift = ToolkitShift();
  // From here on the position counts from the content's corner, as the scene does.
  e.x = x - in.left;
  e.y = y - in.top;
  if (w.scene) tk::PressOnSceneButton(e, *w.scene);
  Queue(e);
}

// Runs an event loop of its own and returns only when the box has been answered, by a button,
// Enter, Esc or the close box.
void WaylandSystem::MessageBox(std::string_view text) {
  const int k = scale_.K();
  const tk::MessageBoxLook look = tk::LayOutMessageBoxAtScale(text, k, *fonts_);
  const std::int32_t width = look.width * k, height = look.height * k;
  const tk::Scene scene = tk::ToDevice(look.scene, k);

  tk::WindowSpec spec;
  spec.kind = tk::WindowKind::FixedDialog;  // the title stays empty: the box has none
  const tk::WindowId id = Create(spec, true);
  const tk::FrameInsets in = Insets(spec.kind);
  // The layout covers the content alone, so the frame's insets are added around it, all in device
  // pixels.
  SetWindowRect(id, {0, 0, width + in.left + in.right, height + in.top + in.bottom});
  Paint(id, scene);
  SetVisible(id, true);

  std::deque<tk::Event> held;
  bool open = true;
  while (open) {
    // Draws what is pending before the wait, which has no deadline and ends only when an event is
    // queued.
    Flush();
    PumpUntil(tk::kNoDeadline, [this] { return !queue_.empty(); });
    // Empties the queue even after the answer has come, so nothing meant for the box is left
    // behind for the caller's loop.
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
  // Put back only now: inside the loop they would be taken out again at once and the wait would
  // never sleep.
  queue_.insert(queue_.end(), held.begin(), held.end());
  Flush();
  // Sends the requests out now, since the caller may not return to its event loop soon and the box
  // would stay on screen.
  wl_display_flush(g_.display);
}

}  // namespace wl
