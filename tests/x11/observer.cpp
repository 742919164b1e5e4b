/*
 * Plays the user and looks at the screen over an X connection of its own, apart from the
 * program's. Windows are found among the root's children by a shared search, which the waiting
 * calls repeat until a deadline; their geometry, properties and pixels are then read from the
 * server. Pointer and key input goes through XTest and ends in a round trip, so the server has
 * handled it on return, though the program may not have read it yet. Most questions about a window
 * run under a guard that swaps Xlib's error handler, which the whole process shares.
 */
#include "observer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace x11test {
namespace {

// The program's windows come and go while the observer looks at them: a window that is
// gone between two questions is no error of anybody's, so while the observer asks, the
// errors of its own connection are let pass.
int LetPass(Display*, XErrorEvent*) { return 0; }

// Guards nest, as when AtomNames calls Cardinals: each puts back the handler it found, so they
// must end in the reverse order of their making. Scoped locals see to that.
class Quiet {
 public:
  explicit Quiet(Display* d) : d_(d), previous_(XSetErrorHandler(LetPass)) {}
  ~Quiet() {
    // Errors arrive later than the requests that caused them. Without this round trip, one could
    // reach the restored handler, and Xlib's default handler ends the process.
    XSync(d_, False);
    XSetErrorHandler(previous_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  Display* d_;
  XErrorHandler previous_;
};

// The first window `look` finds, asked every 10 ms until `timeoutMs` have passed; 0 when
// none came.
::Window FirstWithin(int timeoutMs, const std::function<std::vector<::Window>()>& look) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The look comes before the clock is read, so even a timeout of 0 asks once.
  do {
    const std::vector<::Window> found = look();
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

}  // namespace

Observer::Observer(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
  // A null display would crash the first Xlib call, so the run ends here with a message; the other
  // methods rely on d_ being open.
  if (d_ == nullptr) {
    std::fprintf(stderr, "x11 tests: cannot open %s\n", display.c_str());
    std::abort();
  }
}

Observer::~Observer() { XCloseDisplay(d_); }

::Window Observer::Root() const { return DefaultRootWindow(d_); }

void Observer::Sync() { XSync(d_, False); }

// Only direct children of the root are searched, so a window reparented into a frame would not be
// found. The list runs from the bottom of the stack to the top, and a waiting caller gets the
// lowest match. A window that vanishes midway fails IsShown and drops out.
std::vector<::Window> Observer::ShownWhere(const std::function<bool(::Window)>& wanted) {
  Quiet quiet(d_);
  std::vector<::Window> out;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d_, Root(), &root, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    if (wanted(children[i]) && IsShown(children[i])) out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

std::vector<::Window> Observer::Shown(const std::string& name) {
  return ShownWhere([&](::Window w) {
    // _NET_WM_NAME is UTF-8; WM_NAME of a Japanese caption is compound text.
    std::string got = Utf8(w, "_NET_WM_NAME");
    // Utf8 gives an empty string for a missing property as well as for an empty one; either way
    // WM_NAME decides.
    if (got.empty()) {
      char* latin = nullptr;
      if (XFetchName(d_, w, &latin) && latin != nullptr) {
        got = latin;
        XFree(latin);
      }
    }
    return got == name;
  });
}

::Window Observer::WaitShown(const std::string& name, int timeoutMs) {
  return FirstWithin(timeoutMs, [&] { return Shown(name); });
}

// The owner is what the window itself states in _NET_WM_PID; a window without that property
// matches no pid.
std::vector<::Window> Observer::ShownOf(long pid) {
  return ShownWhere([&](::Window w) {
    const std::vector<long> owner = Cardinals(w, "_NET_WM_PID");
    return !owner.empty() && owner[0] == pid;
  });
}

::Window Observer::WaitShownOf(long pid, int timeoutMs) {
  return FirstWithin(timeoutMs, [&] { return ShownOf(pid); });
}

// Keys go to the focus window, so a test waits here before typing at a window that has just come
// up. Only w itself counts, not a child of it, nor focus that follows the pointer.
bool Observer::WaitFocused(::Window w, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d_, &focus, &revert);
    if (focus == w) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool Observer::IsShown(::Window w) {
  Quiet quiet(d_);
  XWindowAttributes a{};
  // Viewable means that the window and all its ancestors are mapped. For a window that is gone the
  // call returns 0, hence false.
  return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
}

// The result is in root pixels, without the border, and right and bottom are exclusive. If w is 0
// or gone, both requests fail and the zeros set here remain, giving a rectangle of no size.
tk::PixelRect Observer::Rect(::Window w) {
  Quiet quiet(d_);
  XWindowAttributes a{};
  XGetWindowAttributes(d_, w, &a);
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(d_, w, Root(), 0, 0, &x, &y, &child);
  return {x, y, x + a.width, y + a.height};
}

// The rectangles count from the window's own origin, not the screen's. A window with no shape set
// still gives one rectangle, its default extent.
std::vector<tk::PixelRect> Observer::Outline(::Window w, int kind) {
  Quiet quiet(d_);
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(d_, w, kind, &count, &ordering);
  std::vector<tk::PixelRect> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(
        {rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  }
  if (rects != nullptr) XFree(rects);
  return Banded(out);
}

tk::Raster Observer::Capture(const tk::PixelRect& area) {
  tk::Raster r;
  r.width = area.right - area.left;
  r.height = area.bottom - area.top;
  // Reading from the root gives what is on screen, including anything that covers the window. The
  // area must lie wholly on the screen, or the server answers with an error.
  XImage* img = XGetImage(d_, Root(), area.left, area.top, static_cast<unsigned>(r.width),
                          static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  r.pixels.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  // The top byte of each pixel is set to FF, so a comparison with a plain 0xRRGGBB has to mask it
  // off first.
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      // The test server's visual is 24-bit TrueColor: 0xRRGGBB.
      r.pixels[static_cast<std::size_t>(y * r.width + x)] =
          0xFF000000u | static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(img);
  return r;
}

// Coordinates are root pixels. The last argument is a delay, and CurrentTime, being 0, asks for
// none.
void Observer::MoveTo(int x, int y) {
  XTestFakeMotionEvent(d_, DefaultScreen(d_), x, y, CurrentTime);
  XSync(d_, False);
}
// The button stays down on the server until Release, so the two must be paired or later input
// carries it as held.
void Observer::Press(unsigned button) {
  XTestFakeButtonEvent(d_, button, True, CurrentTime);
  XSync(d_, False);
}
void Observer::Release(unsigned button) {
  XTestFakeButtonEvent(d_, button, False, CurrentTime);
  XSync(d_, False);
}
void Observer::Click(int x, int y, unsigned button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

// Gives a root point inside the window's shape, for windows whose middle may be cut away. With the
// window at (100, 100) and pieces {0, 0, 10, 5} and {0, 5, 30, 15}, the second is wider and its
// centre gives (115, 110). Among equal widths the first wins.
std::pair<int, int> Observer::OnTheFigure(::Window w) {
  const tk::PixelRect r = Rect(w);
  tk::PixelRect widest{};
  for (const tk::PixelRect& b : Outline(w, ShapeBounding)) {
    // Pieces reaching below the window's height are passed over.
    if (b.bottom <= r.bottom - r.top && b.right - b.left > widest.right - widest.left) widest = b;
  }
  const int x = r.left + (widest.left + widest.right) / 2,
            y = r.top + (widest.top + widest.bottom) / 2;
  // {0, 0} means that no usable point was found: no piece qualified, or its centre is off the
  // screen or within two pixels of the sides of a 1024-pixel-wide screen.
  if (widest.Empty() || x < 2 || x > 1021) return {0, 0};
  return {x, y};
}

::Window Observer::UnderPointer() {
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  // The child is the root's direct child under the pointer, or 0 over the bare root.
  XQueryPointer(d_, Root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return child;
}

// A keysym only selects a physical key; the shift level comes from the modifier. XK_A alone would
// therefore type a small a, and needs XK_Shift_L as the second argument.
void Observer::Key(unsigned long keysym, unsigned long modifierKeysym) {
  const KeyCode mod = modifierKeysym != 0 ? XKeysymToKeycode(d_, modifierKeysym) : 0;
  const KeyCode key = XKeysymToKeycode(d_, keysym);
  if (mod != 0) XTestFakeKeyEvent(d_, mod, True, CurrentTime);
  XTestFakeKeyEvent(d_, key, True, CurrentTime);
  XTestFakeKeyEvent(d_, key, False, CurrentTime);
  if (mod != 0) XTestFakeKeyEvent(d_, mod, False, CurrentTime);
  XSync(d_, False);
}

void Observer::AskToClose(::Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
  // With an empty event mask, the server delivers the message to the client that created the
  // window, whatever events it selected.
  XSendEvent(d_, w, False, NoEventMask, &e);
  XSync(d_, False);
}

// Unlike the modifier of Key, this one stays down between calls and must be let go with a second
// call, or it colours the input that follows.
void Observer::Hold(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, keysym), down ? True : False, CurrentTime);
  XSync(d_, False);
}

std::map<std::string, long> Observer::ResourcesOf(::Window anyOfItsWindows) {
  std::map<std::string, long> out;
  // The server knows clients by their resource base: find the one the window belongs to.
  int clients = 0;
  XResClient* list = nullptr;
  if (!XResQueryClients(d_, &clients, &list)) return out;  // Xlib Status: 0 fails
  XID base = 0;
  for (int i = 0; i < clients; ++i) {
    // A client's ids share a base and differ only in the mask's bits. With base 0x400000 and mask
    // 0x1FFFFF, window 0x400007 cleared of the mask gives 0x400000, a match.
    if ((anyOfItsWindows & ~list[i].resource_mask) == list[i].resource_base) {
      base = list[i].resource_base;
    }
  }
  if (list != nullptr) XFree(list);
  if (base == 0) return out;
  int n = 0;
  XResType* types = nullptr;
  if (!XResQueryClientResources(d_, base, &n, &types)) return out;
  for (int i = 0; i < n; ++i) {
    char* name = XGetAtomName(d_, types[i].resource_type);
    out[name != nullptr ? name : "?"] = static_cast<long>(types[i].count);
    if (name != nullptr) XFree(name);
  }
  if (types != nullptr) XFree(types);
  return out;
}

long Observer::Total(const std::map<std::string, long>& byType) {
  long total = 0;
  for (const auto& [type, count] : byType) total += count;
  return total;
}

// Xlib takes format-32 data as an array of long even where long has 64 bits, so the vector's
// storage can be passed as it is. An empty vector leaves the property present with no values,
// unlike DeleteRootProperty.
void Observer::SetRootCardinals(const char* property, const std::vector<long>& values) {
  XChangeProperty(d_, Root(), XInternAtom(d_, property, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
  XSync(d_, False);
}

void Observer::DeleteRootProperty(const char* property) {
  XDeleteProperty(d_, Root(), XInternAtom(d_, property, False));
  XSync(d_, False);
}

// Xlib reads this property when a display is opened and keeps that string, so the text must be set
// before the program connects. It replaces the whole former text.
void Observer::SetRootResources(const std::string& text) {
  XChangeProperty(d_, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.c_str()),
                  static_cast<int>(text.size()));
  XSync(d_, False);
}

namespace {
// Owns what Xlib allocates for one property. If the property or window is missing, format stays 0
// and data null, which is what both callers test for; they also hold the Quiet that lets the error
// pass.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  Property(Display* d, ::Window w, const char* name) {
    unsigned long after = 0;
    // The length is in 32-bit units, so up to 4 MiB is read.
    XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
  }
  ~Property() {
    if (data != nullptr) XFree(data);
  }
};
}  // namespace

std::vector<long> Observer::Cardinals(::Window w, const char* property) {
  Quiet quiet(d_);
  Property p(d_, w, property);
  if (p.format != 32 || p.data == nullptr) return {};
  // Xlib hands format-32 data over as longs, sign-extended; the property holds 32 bits.
  const long* v = reinterpret_cast<const long*>(p.data);
  std::vector<long> out;
  for (unsigned long i = 0; i < p.count; ++i) {
    // On a 64-bit long, 0xFFFFFFFF arrives as -1; the cast through 32 bits turns it back into
    // 4294967295.
    out.push_back(static_cast<long>(static_cast<std::uint32_t>(v[i])));
  }
  return out;
}

std::vector<std::string> Observer::AtomNames(::Window w, const char* property) {
  Quiet quiet(d_);
  std::vector<std::string> out;
  for (long a : Cardinals(w, property)) {
    char* name = XGetAtomName(d_, static_cast<Atom>(a));
    // An atom without a name leaves an empty string, so the result keeps the property's order and
    // length.
    out.emplace_back(name != nullptr ? name : "");
    if (name != nullptr) XFree(name);
  }
  return out;
}

std::string Observer::Utf8(::Window w, const char* property) {
  Quiet quiet(d_);
  Property p(d_, w, property);
  // The format is checked but not the type, so an 8-bit property of another encoding comes back as
  // raw bytes.
  if (p.format != 8 || p.data == nullptr) return {};
  return {reinterpret_cast<const char*>(p.data), p.count};
}

}  // namespace x11test
