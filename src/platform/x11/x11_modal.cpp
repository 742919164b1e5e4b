// The two loops that run inside the toolkit's calls: the pop-up menu and the message box.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/display_scale.h"
#include "platform/menu_look.h"
#include "platform/message_box_look.h"
#include "platform/x11/x11_system.h"

namespace x11 {
namespace {

constexpr long kGrabRetryNs = 4'000'000;

void Nap(long ns) {
  timespec t{0, ns};
  nanosleep(&t, nullptr);
}

bool IsEnter(KeySym k) { return k == XK_Return || k == XK_KP_Enter; }

// Takes the pointer and the keyboard for `w`; another client may hold them for a moment.
// False when the pointer stayed another client's: no click elsewhere would reach the menu.
// Without the keyboard the menu still works by mouse.
bool Grab(Display* d, ::Window w) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int pointer = XGrabPointer(
        d, w, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask,
        GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) {
      XGrabKeyboard(d, w, False, GrabModeAsync, GrabModeAsync, CurrentTime);
      return true;
    }
    Nap(kGrabRetryNs);
  }
  return false;
}

}  // namespace

void X11System::RunModal(::Window xid, const std::function<bool(const XEvent&)>& own,
                         const std::function<bool(const tk::Event&)>& keep,
                         const std::function<std::uint64_t(bool heard)>& nextDeadline) {
  for (;;) {
    bool heard = false;
    while (XPending(c_.display) > 0) {
      heard = true;
      XEvent e;
      XNextEvent(c_.display, &e);
      // A key typed in any of our windows is the modal window's: the keyboard is taken
      // only once the window shows, and a key pressed in between, or typed ahead, went to
      // the window under the pointer.
      const bool itsKey = e.type == KeyPress && FindX(e.xany.window) != nullptr;
      if (e.xany.window != xid && !itsKey) {
        if (auto event = Take(e); event && keep(*event)) held_.push_back(*event);
        continue;
      }
      std::optional<tk::Event> news;
      if (Serve(e, news)) continue;  // the window's own exposes and focus
      if (!own(e)) return;
    }
    Block(nextDeadline(heard));
  }
}

int X11System::PopupMenu(tk::WindowId, const std::vector<tk::MenuEntry>& entries,
                         const MenuTurn& whileOpen) {
  // Laid out in logical pixels like a form, and shown at the display scale.
  const int k = scale_;
  const tk::FontSpec font = tk::ToDevice(tk::MenuFont(), k);
  std::vector<float> widths;
  for (const tk::MenuEntry& e : entries) {
    widths.push_back(tk::ToLogical(fonts_->Width(font, e.caption), k));
  }
  const tk::MenuLayout layout =
      tk::LayOutMenu(entries, widths, tk::ToLogical(fonts_->Height(font), k));
  tk::MenuLayout shown = layout;
  shown.width *= k;
  shown.height *= k;
  auto entryAt = [&](int x, int y) {
    return tk::EntryAt(layout, tk::ToLogical(x, k), tk::ToLogical(y, k));
  };

  ::Window child = 0, rootReturn = 0;
  int px = 0, py = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c_.display, c_.root, &rootReturn, &child, &px, &py, &wx, &wy, &mask);
  // Inside the monitor under the pointer; the toolkit's positions start at the primary's corner.
  const tk::PixelRect& area = desktop_->MonitorAt(px, py);
  const tk::PixelRect& primary = desktop_->Primary();
  const tk::PixelRect at = tk::PlaceMenu(shown, px, py, area);

  tk::WindowSpec spec;
  spec.caption = "sanpo menu";
  const tk::WindowId id = Create(spec, true);
  const ::Window xid = XWindowOf(id);
  XSelectInput(c_.display, xid,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   LeaveWindowMask | KeyPressMask);
  SetWindowRect(id, {at.left - primary.left, at.top - primary.top, at.right - primary.left,
                     at.bottom - primary.top});
  int lit = -1;
  Paint(id, tk::ToDevice(tk::MenuScene(layout, lit), k));
  SetVisible(id, true);
  XSync(c_.display, False);  // viewable before the grab
  if (!Grab(c_.display, xid)) {
    // Another client keeps the pointer: a click beside the menu would never close it, so
    // it closes at once, as if dismissed.
    DestroyWindow(id);
    XFlush(c_.display);
    return -1;
  }

  int pick = -1;
  std::uint64_t due = whileOpen();
  auto highlight = [&](int entry) {
    if (entry == lit) return;
    lit = entry;
    Paint(id, tk::ToDevice(tk::MenuScene(layout, lit), k));
  };
  // Under the grab every pointer event comes to the menu, relative to its window.
  auto own = [&](const XEvent& e) {
    switch (e.type) {
      case MotionNotify:
        highlight(entryAt(e.xmotion.x, e.xmotion.y));
        return true;
      case LeaveNotify:
        highlight(-1);
        return true;
      case ButtonPress:
        // A click elsewhere dismisses.
        return tk::PixelRect{0, 0, shown.width, shown.height}.Contains(e.xbutton.x, e.xbutton.y);
      case ButtonRelease:
        if (e.xbutton.button == Button1) pick = entryAt(e.xbutton.x, e.xbutton.y);
        return pick < 0;
      case KeyPress: {
        XKeyEvent key = e.xkey;
        const KeySym sym = XLookupKeysym(&key, 0);
        if (sym == XK_Escape) return false;
        if (sym == XK_Down || sym == XK_Up)
          highlight(tk::NextPickable(layout, lit, sym == XK_Down ? 1 : -1));
        if (IsEnter(sym) && lit >= 0) pick = lit;
        return pick < 0;
      }
      default:
        return true;
    }
  };
  // Timers keep firing while the menu waits: it wakes for the next one or for input.
  auto nextDeadline = [&](bool heard) {
    if (heard || Milliseconds() >= due) due = whileOpen();
    return due;
  };
  RunModal(
      xid, own, [](const tk::Event&) { return true; }, nextDeadline);
  XUngrabKeyboard(c_.display, CurrentTime);
  XUngrabPointer(c_.display, CurrentTime);
  DestroyWindow(id);
  XFlush(c_.display);
  return pick;
}

void X11System::MessageBox(std::string_view text) {
  const int k = scale_;
  const tk::MessageBoxLook look = tk::LayOutMessageBoxAtScale(text, k, *fonts_);
  const std::int32_t width = look.width, height = look.height;
  const tk::Scene& scene = look.scene;

  tk::WindowSpec spec;
  spec.kind = tk::WindowKind::FixedDialog;  // the title stays empty: the box has none
  const tk::WindowId id = Create(spec, true);
  const ::Window xid = XWindowOf(id);
  // Centred as a whole, frame included; again when the frame comes with the map.
  NativeWindow& box = *Find(id);
  FrameOf(box);
  Centre(box, width * k, height * k);
  Paint(id, tk::ToDevice(scene, k));
  SetVisible(id, true);

  auto own = [&](const XEvent& e) {
    switch (e.type) {
      case ButtonPress:
        return !(e.xbutton.button == Button1 &&
                 look.ok.Contains(tk::ToLogical(e.xbutton.x, k), tk::ToLogical(e.xbutton.y, k)));
      case KeyPress: {
        XKeyEvent key = e.xkey;
        const KeySym sym = XLookupKeysym(&key, 0);
        return !(IsEnter(sym) || sym == XK_Escape || sym == XK_space);
      }
      case ClientMessage:
        return !(e.xclient.message_type == c_.atoms.wmProtocols &&
                 static_cast<Atom>(e.xclient.data.l[0]) == c_.atoms.wmDeleteWindow);
      default:
        return true;
    }
  };
  // Modal: other windows are repainted, and their closing and the desktop's news are kept
  // for later, but the mouse and the keys reach only the box.
  auto keep = [](const tk::Event& event) {
    return event.type == tk::EventType::CloseBox || event.type == tk::EventType::WorkAreaChanged ||
           event.type == tk::EventType::FrameChanged;
  };
  RunModal(xid, own, keep, [](bool) { return tk::kNoDeadline; });
  DestroyWindow(id);
  XFlush(c_.display);
}

}  // namespace x11
