// Reading the X event queue: what is served here (repaints, focus, the keyboard map, the
// desktop), and what the toolkit hears of it.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/every_tick.h"
#include "platform/x11/x11_system.h"

namespace x11 {
namespace {

// Seldom enough that the look costs nothing next to the ticks, soon enough that a buried
// walker or a dock that came is seen before a user would wonder.
constexpr std::uint64_t kLookEveryMs = 1000;

// X numbers the buttons 1 left, 2 middle, 3 right (4 and up are the wheel); the
// toolkit 1 left, 2 right, 4 middle.
int ToolkitButton(unsigned xButton) {
  switch (xButton) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    case Button2:
      return 4;
    default:
      return 0;
  }
}

int ToolkitShift(unsigned state) {
  return ((state & ShiftMask) != 0 ? 1 : 0) | ((state & ControlMask) != 0 ? 2 : 0) |
         ((state & Mod1Mask) != 0 ? 4 : 0);
}

}  // namespace

bool X11System::Serve(XEvent& e, std::optional<tk::Event>& news) {
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return true;
  }
  if (e.type == PropertyNotify && e.xproperty.window == c_.root &&
      AboutStacking(c_, e.xproperty.atom)) {
    restackDue_ = true;  // and the desktop may want it too
  }
  bool changed = false;
  if (desktop_->Take(e, changed)) {
    if (changed) {
      DesktopChanged();
      news.emplace();
      news->type = tk::EventType::WorkAreaChanged;
    }
    return true;
  }
  if (e.type == PropertyNotify) {
    NativeWindow* w = FindX(e.xany.window);
    if (w != nullptr && FrameArrived(*w, e.xproperty)) {
      news.emplace();
      news->type = tk::EventType::FrameChanged;
      news->window = byXid_.at(w->xid);
    }
    return true;  // the window's other properties are its own
  }
  if (e.type != Expose && e.type != MapNotify) return false;
  const NativeWindow* w = FindX(e.xany.window);
  if (w == nullptr) return true;  // a window already destroyed, or not ours
  if (e.type == Expose && w->pixmap != 0) {
    // The image is the window's background, of the window's own depth.
    XClearArea(c_.display, w->xid, e.xexpose.x, e.xexpose.y, static_cast<unsigned>(e.xexpose.width),
               static_cast<unsigned>(e.xexpose.height), False);
  }
  if (e.type == MapNotify && w->spec.kind == tk::WindowKind::FixedDialog) {
    // A dialog takes the keyboard when it comes up, as its default button expects.
    ErrorTrap trap(c_.display);
    XSetInputFocus(c_.display, w->xid, RevertToParent, CurrentTime);
  }
  return true;
}

std::optional<tk::Event> X11System::Translate(XEvent& e) {
  const NativeWindow* w = FindX(e.xany.window);
  if (w == nullptr) return std::nullopt;  // a window already destroyed, or not ours
  tk::Event out;
  out.window = byXid_.at(w->xid);
  switch (e.type) {
    case ButtonPress: {
      out.button = ToolkitButton(e.xbutton.button);
      if (out.button == 0 || w->own) return std::nullopt;
      out.type = tk::EventType::MouseDown;
      out.shift = ToolkitShift(e.xbutton.state);
      out.x = e.xbutton.x;
      out.y = e.xbutton.y;
      if (w->scene) tk::PressOnSceneButton(out, *w->scene);
      return out;
    }
    case KeyPress: {
      if (w->own) return std::nullopt;
      const KeySym key = XLookupKeysym(&e.xkey, 0);
      if (key == XK_Return || key == XK_KP_Enter) {
        out.type = tk::EventType::KeyEnter;
      } else if (key == XK_Escape) {
        out.type = tk::EventType::KeyEscape;
      } else {
        return std::nullopt;
      }
      return out;
    }
    case ClientMessage:
      if (!w->own && e.xclient.message_type == c_.atoms.wmProtocols && e.xclient.format == 32 &&
          static_cast<Atom>(e.xclient.data.l[0]) == c_.atoms.wmDeleteWindow) {
        out.type = tk::EventType::CloseBox;
        return out;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<tk::Event> X11System::Take(XEvent& e) {
  std::optional<tk::Event> news;
  if (Serve(e, news)) return news;
  return Translate(e);
}

SANPO_EVERY_TICK void X11System::PollEvents(std::vector<tk::Event>& out) {
  while (!held_.empty()) {
    out.push_back(held_.front());
    held_.pop_front();
  }
  // What the pump's own painting asked for goes out now, as XPending would send it.
  SendRequests(c_.display);
  // Reading finds nothing when the socket has had nothing since it was last read empty:
  // then only what Xlib holds already is taken. Otherwise the reads do not block, and a
  // lost connection shows up here, within a tick.
  const bool read = !tick_.NothingArrived();
  while (XEventsQueued(c_.display, read ? QueuedAfterReading : QueuedAlready) > 0) {
    XEvent e;
    XNextEvent(c_.display, &e);
    if (auto event = Take(e)) out.push_back(*event);
  }
  if (read) tick_.Drained();
  LookAround(out);
}

SANPO_EVERY_TICK void X11System::LookAround(std::vector<tk::Event>& out) {
  const std::uint64_t now = Milliseconds();
  if (now >= nextLook_) {
    nextLook_ = now + kLookEveryMs;
    const RootWatch::News news =
        rootWatch_.Look([this](::Window w) { return byXid_.count(w) != 0; });
    if (news.cameOrWent && desktop_->Reread()) {
      DesktopChanged();
      tk::Event e;
      e.type = tk::EventType::WorkAreaChanged;
      out.push_back(e);
    }
    restackDue_ = restackDue_ || news.restacked;
  }
  if (restackDue_) {
    restackDue_ = false;
    KeepAboveFrames(c_, lifted_);
  }
}

}  // namespace x11
