#include "platform/x11/x11_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace x11 {
namespace {

// The Motif hints most window managers still read to choose a frame's buttons.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16;

void SetAtoms(const Connection& c, ::Window w, Atom property, const std::vector<Atom>& atoms) {
  XChangeProperty(c.display, w, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

}  // namespace

void SetNames(const Connection& c, ::Window w, const std::string& caption) {
  const auto* text = reinterpret_cast<const unsigned char*>(caption.c_str());
  const int length = static_cast<int>(caption.size());
  XChangeProperty(c.display, w, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace, text,
                  length);
  // The older names, as plain properties: Xlib's text conversions would load its locale
  // database for them at start. ASCII is a STRING as it stands; other text stays UTF-8,
  // which window managers read there too.
  const bool ascii = std::all_of(caption.begin(), caption.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  const Atom type = ascii ? XA_STRING : c.atoms.utf8String;
  for (Atom property : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    XChangeProperty(c.display, w, property, type, 8, PropModeReplace, text, length);
  }
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
    XChangeProperty(c.display, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host),
                    static_cast<int>(std::strlen(host)));
  }
  XClassHint cls;
  char name[] = "sanpo", klass[] = "Sanpo";
  cls.res_name = name;
  cls.res_class = klass;
  XSetClassHint(c.display, w, &cls);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(c.display, w, c.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void SetDialogHints(const Connection& c, ::Window w, const tk::WindowSpec& spec, bool modal) {
  const long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncClose,
                         kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  XChangeProperty(c.display, w, c.atoms.motifWmHints, c.atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  // Two window managers give a dialog a minimize button whatever its Motif hints ask, and
  // go by the window type alone. Openbox gives one to every dialog, normal and utility
  // window (it reads the decorations only as all or none); only its toolbar and menu
  // types go without, so under openbox the box is a toolbar. KWin ignores the Motif
  // minimize function and lets every normal and dialog window minimize, transient or not
  // (a transient whose owner is not shown most of all); its utility windows alone keep
  // a close box without one, where its toolbars lose the close box too. The other window
  // managers go by the hints.
  std::vector<Atom> type{c.atoms.netWmWindowTypeDialog};
  const std::string manager = WindowManagerName(c);
  const char* closeOnly = manager == "Openbox" ? "_NET_WM_WINDOW_TYPE_TOOLBAR"
                          : manager == "KWin"  ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                               : nullptr;
  if (closeOnly != nullptr) type.insert(type.begin(), XInternAtom(c.display, closeOnly, False));
  SetAtoms(c, w, c.atoms.netWmWindowType, type);
  std::vector<Atom> state;
  if (!spec.showInTaskbar) state.push_back(c.atoms.netWmStateSkipTaskbar);
  if (modal) state.push_back(c.atoms.netWmStateModal), state.push_back(c.atoms.netWmStateAbove);
  SetAtoms(c, w, c.atoms.netWmState, state);
  Atom protocols[1] = {c.atoms.wmDeleteWindow};
  XSetWMProtocols(c.display, w, protocols, 1);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(c.display, w, &hints);

  if (spec.icon && spec.icon->width > 0 && spec.icon->height > 0) {
    // _NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, one per CARDINAL.
    std::vector<long> data;
    data.reserve(spec.icon->pixels.size() + 2);
    data.push_back(spec.icon->width);
    data.push_back(spec.icon->height);
    for (std::uint32_t p : spec.icon->pixels) data.push_back(static_cast<long>(p));
    XChangeProperty(c.display, w, c.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  }
}

void SetFixedGeometry(const Connection& c, ::Window w, const tk::PixelRect& r) {
  XSizeHints* size = XAllocSizeHints();
  if (size == nullptr) return;
  size->flags = USPosition | USSize | PMinSize | PMaxSize;
  size->x = r.left;
  size->y = r.top;
  size->width = size->min_width = size->max_width = std::max(1, r.right - r.left);
  size->height = size->min_height = size->max_height = std::max(1, r.bottom - r.top);
  XSetWMNormalHints(c.display, w, size);
  XFree(size);
}

void SetNoShadow(const Connection& c, ::Window w) {
  // picom (and compton before it) reads _COMPTON_SHADOW; xcompmgr does not, and of the
  // window types it leaves only the desktop's without a shadow, as picom does too.
  const long none = 0;
  XChangeProperty(c.display, w, c.atoms.comptonShadow, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&none), 1);
  SetAtoms(c, w, c.atoms.netWmWindowType, {c.atoms.netWmWindowTypeDesktop});
}

namespace {

// The window manager's check window, or 0 without a window manager.
::Window WindowManagerCheck(const Connection& c) {
  const Atom check = XInternAtom(c.display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::vector<long> w = Property32(c, c.root, check, XA_WINDOW);
  if (w.empty() || w[0] == 0) return 0;
  // The window must name itself too, or it is a stale leftover of a window manager gone.
  ErrorTrap gone(c.display);
  const std::vector<long> self = Property32(c, static_cast<::Window>(w[0]), check, XA_WINDOW);
  return !self.empty() && self[0] == w[0] ? static_cast<::Window>(w[0]) : 0;
}

}  // namespace

std::string WindowManagerName(const Connection& c) {
  const ::Window wm = WindowManagerCheck(c);
  if (wm == 0) return {};
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  ErrorTrap gone(c.display);
  if (XGetWindowProperty(c.display, wm, c.atoms.netWmName, 0, 256, False, c.atoms.utf8String,
                         &actual, &format, &count, &after, &data) == Success &&
      format == 8 && data != nullptr) {
    name.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return name;
}

std::optional<tk::FrameInsets> FrameExtents(const Connection& c, ::Window w) {
  const Atom extents = XInternAtom(c.display, "_NET_FRAME_EXTENTS", False);
  const std::vector<long> v = Property32(c, w, extents, XA_CARDINAL);
  if (v.size() != 4) return std::nullopt;
  // No frame is a thousand pixels wide: a larger value is damage, not a frame.
  auto px = [](long x) { return static_cast<std::int32_t>(std::clamp(x, 0L, 1000L)); };
  return tk::FrameInsets{px(v[0]), px(v[2]), px(v[1]), px(v[3])};  // left, right, top, bottom
}

namespace {

bool Supports(const Connection& c, const char* name) {
  const Atom supported = XInternAtom(c.display, "_NET_SUPPORTED", False);
  const Atom wanted = XInternAtom(c.display, name, False);
  const std::vector<long> atoms = Property32(c, c.root, supported, XA_ATOM);
  return std::find(atoms.begin(), atoms.end(), static_cast<long>(wanted)) != atoms.end();
}

}  // namespace

tk::FrameInsets RequestFrameExtents(const Connection& c, ::Window w) {
  // A window manager that does not say it answers the request (KWin) is not asked: the
  // frame is heard of when it sets the window's extents as it maps it.
  if (WindowManagerCheck(c) == 0 || !Supports(c, "_NET_REQUEST_FRAME_EXTENTS")) return {};
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = w;
  request.xclient.message_type = XInternAtom(c.display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(c.display, c.root, False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
  XFlush(c.display);
  // The answer is a property on the window, which hears of its changes; one that says it
  // answers and never does costs this wait once, and its frame comes with the map.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    if (const auto frame = FrameExtents(c, w)) return *frame;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    XEvent e;
    if (XCheckTypedWindowEvent(c.display, w, PropertyNotify, &e)) continue;
    pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
  }
}

}  // namespace x11
