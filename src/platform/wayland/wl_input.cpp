// The seat: the pointer's presses and the keyboard's Enter and Esc, as the toolkit hears
// them. The stage takes input only inside the outlines, so a press that reaches it is on
// one of our windows.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

WaylandSystem* Sys(void* data) { return static_cast<WaylandSystem*>(data); }

void OnCapabilities(void* data, wl_seat*, std::uint32_t caps) {
  Sys(data)->OnSeatCapabilities(caps);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

void OnEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
             wl_fixed_t y) {
  // Wayland sends positions in 256ths of a surface pixel: 384 becomes 1.5.
  Sys(data)->OnPointerEnter(surface, serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  Sys(data)->OnPointerLeave(surface);
}
void OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Sys(data)->OnPointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
              std::uint32_t state) {
  Sys(data)->OnPointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
// Events of no interest still need a function, because libwayland aborts when one arrives for an
// empty entry.
void OnAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = {OnEnter,        OnLeave, OnMotion,     OnButton,
                                              OnAxis,         OnFrame, OnAxisSource, OnAxisStop,
                                              OnAxisDiscrete, nullptr};  // bound at version 5

void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
  Sys(data)->OnKeymap(format, fd, size);
}
// The list of keys already held down is ignored, so a key pressed elsewhere does not count as a
// press here.
void OnKeyEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
  Sys(data)->OnKeyboardEnter(surface);
}
void OnKeyLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  Sys(data)->OnKeyboardLeave(surface);
}
void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
  Sys(data)->OnKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  Sys(data)->OnModifiers(depressed, latched, locked, group);
}
// Wayland leaves key repeat to the client. None is made here, so a key held down counts once.
void OnRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyEnter,  OnKeyLeave,
                                                OnKey,    OnModifiers, OnRepeat};

}  // namespace

// Creates no pointer or keyboard yet: they follow when the seat announces its capabilities.
void WaylandSystem::SetUpSeat() {
  g_.seat = static_cast<wl_seat*>(
      wl_registry_bind(g_.registry, g_.seatName, &wl_seat_interface, g_.seatVersion));
  wl_seat_add_listener(g_.seat, &kSeatListener, this);
}

// Each event carries the full set, not a change. Comparing it with what exists creates a device
// once, however often it is announced, and releases it when it is gone.
void WaylandSystem::OnSeatCapabilities(std::uint32_t caps) {
  const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(g_.seat);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer && pointer_ != nullptr) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    pointerSurface_ = nullptr;
  }
  if (keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(g_.seat);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_ != nullptr) {
    wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
    // A released keyboard sends no leave event, so the focus is forgotten here.
    keyboardSurface_ = nullptr;
  }
}

void WaylandSystem::PointerAt(wl_surface* surface, double x, double y) {
  // Surface pixels in, device pixels kept; on a window of the stage, the stage's.
  if (const Sprite* s = StageSpriteOf(surface)) {
    // Added before scaling, as the offset is in surface pixels too: 20.5 inside a window at 100 is
    // 120.5 on the stage, and 241 in device pixels at a scale of 2.
    x += s->x;
    y += s->y;
  }
  pointerX_ = scale_.ToDevice(x);
  pointerY_ = scale_.ToDevice(y);
}

void WaylandSystem::OnPointerEnter(wl_surface* surface, std::uint32_t serial, double x, double y) {
  // Both are needed: motion events name no surface, so PointerAt relies on the one really entered,
  // while presses are sorted by stage or dialog.
  pointerEntered_ = surface;
  pointerSurface_ = StageSpriteOf(surface) != nullptr ? stage_ : surface;
  enterSerial_ = serial;
  // Before the menu is told, since MenuPointer is passed no position of its own.
  PointerAt(surface, x, y);
  if (menu_ != nullptr) MenuPointer(false, 0, false);
}

void WaylandSystem::OnPointerLeave(wl_surface* surface) {
  // A leave for a surface that is no longer the current one changes nothing.
  if (pointerEntered_ == surface) pointerSurface_ = nullptr, pointerEntered_ = nullptr;
  if (menu_ != nullptr) MenuPointer(false, 0, false);
}

void WaylandSystem::OnPointerMotion(double x, double y) {
  PointerAt(pointerEntered_, x, y);
  if (menu_ != nullptr) MenuPointer(false, 0, false);
}

// Returns 0 for other buttons, which OnPointerButton then drops.
int WaylandSystem::ToolkitButton(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return 1;
    case BTN_RIGHT:
      return 2;
    case BTN_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// Bits that add up: Shift with Alt gives 1 + 4 = 5. Without a keymap no modifier counts as held.
int WaylandSystem::ToolkitShift() const {
  if (keyState_ == nullptr) return 0;
  auto on = [&](const char* name) {
    // A name the keymap does not know gives -1, which must not pass for held, hence the comparison
    // with 0.
    return xkb_state_mod_name_is_active(keyState_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  return (on(XKB_MOD_NAME_SHIFT) ? 1 : 0) | (on(XKB_MOD_NAME_CTRL) ? 2 : 0) |
         (on(XKB_MOD_NAME_ALT) ? 4 : 0);
}

void WaylandSystem::OnPointerButton(std::uint32_t serial, std::uint32_t code, bool pressed) {
  // Recorded before any way out, so presses that go to the menu count too.
  if (pressed) pressSerial_ = serial;
  // An open menu takes each press and release, with the raw button code, and the windows below
  // hear nothing.
  if (menu_ != nullptr) {
    MenuPointer(true, code, pressed);
    return;
  }
  const int button = ToolkitButton(code);
  if (button == 0 || pointerSurface_ == nullptr) return;
  const auto x = static_cast<std::int32_t>(pointerX_);
  const auto y = static_cast<std::int32_t>(pointerY_);
  if (pointerSurface_ == stage_) {
    if (!pressed) return;
    const tk::WindowId id = StageWindowAt(x, y);
    const NativeWindow* w = Find(id);
    if (w == nullptr) return;
    tk::Event e;
    e.type = tk::EventType::MouseDown;
    e.window = id;
    e.button = button;
    e.shift = ToolkitShift();
    e.x = x - w->outer.left;
    // The window's rectangle counts from above the stage, so the stage's own top is added first.
    // With the stage at 30, a press at 70 on a window whose top is 90 is at 70 + 30 - 90 = 10.
    // Across, both count from the same edge.
    e.y = y + StageTop() - w->outer.top;
    Queue(e);
    return;
  }
  // A dialog is a surface of its own, so the position already counts from its corner.
  if (NativeWindow* w = DialogOf(pointerSurface_)) DialogPointer(*w, x, y, button, pressed, serial);
}

// The descriptor belongs to us and is closed on each way out.
void WaylandSystem::OnKeymap(std::uint32_t format, int fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || xkb_ == nullptr) {
    close(fd);
    return;
  }
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (map == MAP_FAILED) return;
  // The size may or may not count a closing NUL: the text is read up to either.
  const char* text = static_cast<const char*>(map);
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      xkb_, text, strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(map, size);
  // A keymap that does not compile leaves the earlier one in use.
  if (keymap == nullptr) return;
  if (keyState_ != nullptr) xkb_state_unref(keyState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  // The new state starts with no modifier held; the next modifiers event fills it in.
  keyState_ = xkb_state_new(keymap_);
}

void WaylandSystem::OnKeyboardEnter(wl_surface* surface) { keyboardSurface_ = surface; }

void WaylandSystem::OnKeyboardLeave(wl_surface* surface) {
  if (keyboardSurface_ == surface) keyboardSurface_ = nullptr;
}

void WaylandSystem::OnModifiers(std::uint32_t depressed, std::uint32_t latched,
                                std::uint32_t locked, std::uint32_t group) {
  // The compositor has already worked out the layout, so the group goes in as the locked one and
  // the other two stay 0. Before the first keymap there is nothing to update.
  if (keyState_ != nullptr)
    xkb_state_update_mask(keyState_, depressed, latched, locked, 0, 0, group);
}

// Presses go to the open menu first, otherwise to the dialog with the keyboard focus. Anything but
// Enter and Esc is dropped there, and releases are dropped in both cases.
void WaylandSystem::OnKey(std::uint32_t key, bool pressed) {
  if (!pressed || keyState_ == nullptr) return;
  // Linux key codes are the XKB key codes less 8.
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(keyState_, key + 8);
  if (menu_ != nullptr) {
    MenuKey(sym);
    return;
  }
  NativeWindow* w = DialogOf(keyboardSurface_);
  if (w == nullptr) return;
  tk::Event e;
  e.window = w->id;
  if (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter) {
    e.type = tk::EventType::KeyEnter;
  } else if (sym == XKB_KEY_Escape) {
    e.type = tk::EventType::KeyEscape;
  } else {
    return;
  }
  Queue(e);
}

}  // namespace wl
