// The pop-up menu: an xdg_popup of the stage with a grab, so the compositor closes it when
// the user presses anywhere outside our windows; a press on one of our windows closes it
// here. Timers keep firing while it waits.
#include <linux/input-event-codes.h>

#include <algorithm>

#include "platform/wayland/wl_system.h"
#include "platform/x11/x11_menu.h"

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
  x11::MenuLayout layout;
  wl_surface* surface = nullptr;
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
  // The menu is laid out and drawn in surface pixels, and the compositor enlarges it.
  const auto x = static_cast<std::int32_t>(pointerX_ / scale_),
             y = static_cast<std::int32_t>(pointerY_ / scale_);
  const int entry = inside ? x11::EntryAt(m.layout, x, y) : -1;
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
    m.lit = x11::NextPickable(m.layout, m.lit, sym == XKB_KEY_Down ? 1 : -1);
    m.dirty = true;
  } else if ((sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter) && m.lit >= 0) {
    m.pick = m.lit;
    m.open = false;
  }
}

void WaylandSystem::FlushMenu() {
  Menu& m = *menu_;
  if (!m.configured || !m.dirty) return;
  Buffer* b = m.buffers->Acquire(m.layout.width, m.layout.height);
  if (b == nullptr) return;
  tk::Raster image;
  image.width = m.layout.width;
  image.height = m.layout.height;
  image.pixels.assign(
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0xFF000000u);
  painter_->Render(image, x11::MenuScene(m.layout, m.lit));
  std::copy(image.pixels.begin(), image.pixels.end(), b->pixels);
  wl_surface_attach(m.surface, b->buffer, 0, 0);
  wl_surface_damage_buffer(m.surface, 0, 0, image.width, image.height);
  m.buffers->Drawn(b, {{0, 0, image.width, image.height}});
  wl_surface_commit(m.surface);
  m.dirty = false;
}

int WaylandSystem::PopupMenu(tk::WindowId, const std::vector<tk::MenuEntry>& entries,
                             const MenuTurn& whileOpen) {
  const tk::FontSpec font = x11::MenuFont();
  std::vector<float> widths;
  for (const tk::MenuEntry& e : entries) widths.push_back(fonts_->Width(font, e.caption));
  Menu m;
  m.layout = x11::LayOutMenu(entries, widths, fonts_->Height(font));
  m.buffers = std::make_unique<BufferPool>(g_.shm);
  Flush();  // the stage as the toolkit left it, before the menu goes over it

  m.surface = wl_compositor_create_surface(g_.compositor);
  m.xdg = xdg_wm_base_get_xdg_surface(g_.wmBase, m.surface);
  xdg_surface_add_listener(m.xdg, &kMenuSurfaceListener, this);
  xdg_positioner* at = xdg_wm_base_create_positioner(g_.wmBase);
  xdg_positioner_set_size(at, m.layout.width, m.layout.height);
  // Its top-left at the pointer on the stage, flipped or slid where the output ends.
  const auto px = static_cast<std::int32_t>(pointerSurface_ == stage_ ? pointerX_ / scale_ : 0);
  const auto py = static_cast<std::int32_t>(pointerSurface_ == stage_ ? pointerY_ / scale_ : 0);
  xdg_positioner_set_anchor_rect(at, std::clamp(px, 0, std::max(0, stageWidth_ / scale_ - 1)),
                                 std::clamp(py, 0, std::max(0, stageHeight_ / scale_ - 1)), 1, 1);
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
  if (pointerSurface_ == m.surface) pointerSurface_ = nullptr;
  if (keyboardSurface_ == m.surface) keyboardSurface_ = nullptr;
  xdg_popup_destroy(m.popup);
  xdg_surface_destroy(m.xdg);
  m.buffers.reset();
  wl_surface_destroy(m.surface);
  Flush();
  wl_display_flush(g_.display);
  return m.pick;
}

}  // namespace wl
