// The pop-up menu: an xdg_popup of the stage with a grab, so the compositor closes it when
// the user presses anywhere outside our windows; a press on one of our windows closes it
// here. Timers keep firing while it waits.
#include <linux/input-event-codes.h>

#include <algorithm>

#include "platform/display_scale.h"
#include "platform/menu_look.h"
#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

WaylandSystem* Sys(void* data) { return static_cast<WaylandSystem*>(data); }

void OnMenuSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  Sys(data)->OnPopupConfigure(serial);
}
const xdg_surface_listener kMenuSurfaceListener = {OnMenuSurfaceConfigure};
void OnPopupPlaced(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void OnPopupDone(void* data, xdg_popup*) { Sys(data)->OnPopupDone(); }
void OnPopupRepositioned(void*, xdg_popup*, std::uint32_t) {}
const xdg_popup_listener kPopupListener = {OnPopupPlaced, OnPopupDone, OnPopupRepositioned};

}  // namespace

struct WaylandSystem::Menu {
  tk::MenuLayout layout;  // in logical pixels
  int k = 1;              // shown at this scale, kept while it is open
  std::int32_t surfaceWidth = 0, surfaceHeight = 0;
  wl_surface* surface = nullptr;
  wp_viewport* viewport = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_popup* popup = nullptr;
  std::unique_ptr<BufferPool> buffers;
  bool configured = false;
  bool dirty = true;
  bool open = true;
  bool heard = false;  // input came since the last turn
  int lit = -1;
  int pick = -1;
};

void WaylandSystem::OnPopupConfigure(std::uint32_t serial) {
  if (menu_ == nullptr) return;
  xdg_surface_ack_configure(menu_->xdg, serial);
  menu_->configured = true;
  menu_->dirty = true;
}

void WaylandSystem::OnPopupDone() {
  if (menu_ != nullptr) menu_->open = false;
}

void WaylandSystem::MenuPointer(bool isButton, std::uint32_t code, bool pressed) {
  Menu& m = *menu_;
  m.heard = true;
  const bool inside = pointerSurface_ == m.surface;
  // Device pixels in, the layout's logical pixels asked.
  const auto x = tk::ToLogical(static_cast<std::int32_t>(pointerX_), m.k),
             y = tk::ToLogical(static_cast<std::int32_t>(pointerY_), m.k);
  const int entry = inside ? tk::EntryAt(m.layout, x, y) : -1;
  if (entry != m.lit) m.lit = entry, m.dirty = true;
  if (!isButton) return;
  if (pressed && !inside) {
    m.open = false;  // a press on one of our own windows: the grab lets it through to us
  } else if (!pressed && code == BTN_LEFT && entry >= 0) {
    m.pick = entry;
    m.open = false;
  }
}

void WaylandSystem::MenuKey(xkb_keysym_t sym) {
  Menu& m = *menu_;
  m.heard = true;
  if (sym == XKB_KEY_Escape) {
    m.open = false;
  } else if (sym == XKB_KEY_Down || sym == XKB_KEY_Up) {
    m.lit = tk::NextPickable(m.layout, m.lit, sym == XKB_KEY_Down ? 1 : -1);
    m.dirty = true;
  } else if ((sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter) && m.lit >= 0) {
    m.pick = m.lit;
    m.open = false;
  }
}

void WaylandSystem::FlushMenu() {
  Menu& m = *menu_;
  if (!m.configured || !m.dirty) return;
  // The surface's device size; where it is a little larger than the menu at k (a
  // fractional scale), the extra column or row shows the menu's background.
  const std::int32_t width = scale_.ToDevice(m.surfaceWidth);
  const std::int32_t height = scale_.ToDevice(m.surfaceHeight);
  Buffer* b = m.buffers->Acquire(width, height);
  if (b == nullptr) return;
  tk::Raster image;
  image.width = width;
  image.height = height;
  image.pixels.assign(
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0xFF000000u);
  painter_->Render(image, tk::ToDevice(tk::MenuScene(m.layout, m.lit), m.k));
  std::copy(image.pixels.begin(), image.pixels.end(), b->pixels);
  SizeSurface(m.surface, m.viewport, m.surfaceWidth, m.surfaceHeight);
  wl_surface_attach(m.surface, b->buffer, 0, 0);
  wl_surface_damage_buffer(m.surface, 0, 0, image.width, image.height);
  m.buffers->Drawn(b, {{0, 0, image.width, image.height}});
  wl_surface_commit(m.surface);
  m.dirty = false;
}

int WaylandSystem::PopupMenu(tk::WindowId, const std::vector<tk::MenuEntry>& entries,
                             const MenuTurn& whileOpen) {
  // Laid out in logical pixels like a form, and drawn at the display scale: its text with
  // real glyphs at k times the size.
  Menu m;
  m.k = scale_.K();
  const tk::FontSpec font = tk::ToDevice(tk::MenuFont(), m.k);
  std::vector<float> widths;
  for (const tk::MenuEntry& e : entries) {
    widths.push_back(tk::ToLogical(fonts_->Width(font, e.caption), m.k));
  }
  m.layout = tk::LayOutMenu(entries, widths, tk::ToLogical(fonts_->Height(font), m.k));
  m.surfaceWidth = scale_.SurfaceFor(m.layout.width * m.k);
  m.surfaceHeight = scale_.SurfaceFor(m.layout.height * m.k);
  m.buffers = std::make_unique<BufferPool>(g_.shm);
  Flush();  // the stage as the toolkit left it, before the menu goes over it

  m.surface = wl_compositor_create_surface(g_.compositor);
  m.viewport = ViewportFor(m.surface);
  m.xdg = xdg_wm_base_get_xdg_surface(g_.wmBase, m.surface);
  xdg_surface_add_listener(m.xdg, &kMenuSurfaceListener, this);
  xdg_positioner* at = xdg_wm_base_create_positioner(g_.wmBase);
  xdg_positioner_set_size(at, m.surfaceWidth, m.surfaceHeight);
  // Its top-left at the pointer on the stage, flipped or slid where the output ends.
  const bool onStage = pointerSurface_ == stage_;
  const std::int32_t px = onStage ? scale_.FloorToSurface(static_cast<std::int32_t>(pointerX_)) : 0;
  const std::int32_t py = onStage ? scale_.FloorToSurface(static_cast<std::int32_t>(pointerY_)) : 0;
  xdg_positioner_set_anchor_rect(at, std::clamp(px, 0, std::max(0, stageSurfaceWidth_ - 1)),
                                 std::clamp(py, 0, std::max(0, stageSurfaceHeight_ - 1)), 1, 1);
  xdg_positioner_set_anchor(at, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(at, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(at, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
                                                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  m.popup = xdg_surface_get_popup(m.xdg, nullptr, at);
  xdg_positioner_destroy(at);
  xdg_popup_add_listener(m.popup, &kPopupListener, this);
  zwlr_layer_surface_v1_get_popup(stageLayer_, m.popup);
  // The grab needs the press that opened the menu; without a seat the menu cannot be used.
  if (g_.seat != nullptr) xdg_popup_grab(m.popup, g_.seat, pressSerial_);
  wl_surface_commit(m.surface);
  menu_ = &m;

  // Timers keep firing while the menu waits: it wakes for the next one or for input.
  std::uint64_t due = whileOpen();
  while (m.open) {
    FlushMenu();
    Flush();
    m.heard = false;
    // A configure wakes it too: the menu is drawn only once the compositor has placed it.
    PumpUntil(due, [&m] { return m.heard || !m.open || (m.configured && m.dirty); });
    if (!m.open) break;
    if (m.heard || Milliseconds() >= due) due = whileOpen();
  }
  menu_ = nullptr;
  if (pointerSurface_ == m.surface) pointerSurface_ = nullptr, pointerEntered_ = nullptr;
  if (keyboardSurface_ == m.surface) keyboardSurface_ = nullptr;
  xdg_popup_destroy(m.popup);
  xdg_surface_destroy(m.xdg);
  if (m.viewport != nullptr) wp_viewport_destroy(m.viewport);
  m.buffers.reset();
  wl_surface_destroy(m.surface);
  Flush();
  wl_display_flush(g_.display);
  return m.pick;
}

}  // namespace wl
