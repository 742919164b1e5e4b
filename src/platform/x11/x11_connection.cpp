#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/every_tick.h"
#include "platform/x11/x11_silence.h"

namespace x11 {
namespace {

// Process-wide, as Xlib's handlers are.
std::string g_displayName;
ErrorTrap* g_trap = nullptr;
std::vector<LateErrors*> g_late;
int g_unexpected = 0;

// Marked requests the server may not have answered yet are kept by their serials; with
// this many of them one round trip settles them all, so that the list stays short even
// when the server sends nothing back for a long while.
constexpr std::size_t kMostUnanswered = 64;

int OnProtocolError(Display* display, XErrorEvent* e) {
  if (ErrorTrap::Catch(e->serial) || LateErrors::Catch(display, e->serial)) return 0;
  ++g_unexpected;
  // An unexpected error is reported and survived: a window of ours that went away under
  // us must not take the whole program with it.
  char text[128] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "sanpo: X error on display '%s': %s (request %d.%d)\n",
               g_displayName.c_str(), text, e->request_code, e->minor_code);
  return 0;
}

[[noreturn]] int OnConnectionLost(Display*) {
  std::fprintf(stderr, "sanpo: lost the connection to display '%s'\n", g_displayName.c_str());
  std::fflush(stderr);
  // No destructors: they would talk to the server that is gone.
  std::_Exit(1);
}

// Lowest set bit and width of a visual's colour mask.
int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
  return shift;
}
int MaskBits(unsigned long mask) {
  mask >>= MaskShift(mask);
  int bits = 0;
  while ((mask & 1) != 0) mask >>= 1, ++bits;
  return bits;
}
unsigned long Channel(unsigned value8, unsigned long mask) {
  const int bits = MaskBits(mask);
  const unsigned long scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (scaled << MaskShift(mask)) & mask;
}
unsigned Channel8(unsigned long pixel, unsigned long mask) {
  const int bits = MaskBits(mask);
  const unsigned long v = (pixel & mask) >> MaskShift(mask);
  if (bits == 0) return 0;
  return static_cast<unsigned>(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}

}  // namespace

Connection OpenConnectionOrExit() {
  std::optional<Connection> c =
      TryOpenConnection("sanpo: display '" + DisplayNameInUse() + "' does not answer\n");
  if (!c) {
    std::fprintf(stderr, "sanpo: cannot open display '%s' (is DISPLAY set?)\n",
                 DisplayNameInUse().c_str());
    std::exit(1);
  }
  return std::move(*c);
}

std::string DisplayNameInUse() {
  const char* name = XDisplayName(nullptr);
  return name != nullptr ? name : "";
}

std::optional<Connection> TryOpenConnection(const std::string& silentLine) {
  // The set-up and the atoms' round trip below.
  const SilenceDeadline deadline(silentLine);
  Connection c;
  c.name = DisplayNameInUse();
  // Before the set-up: a connection that breaks during it is reported by our line too.
  g_displayName = c.name;
  XSetIOErrorHandler(OnConnectionLost);
  c.display = XOpenDisplay(nullptr);
  if (c.display == nullptr) return std::nullopt;
  XSetErrorHandler(OnProtocolError);

  c.screen = DefaultScreen(c.display);
  c.root = RootWindow(c.display, c.screen);
  c.visual = DefaultVisual(c.display, c.screen);
  c.depth = DefaultDepth(c.display, c.screen);
  c.colormap = DefaultColormap(c.display, c.screen);

  Display* d = c.display;
  // All in one round trip, in the order of `Atoms`. The last is the first desktop's work
  // areas: the desktop nearly always shown.
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "_NET_WM_ICON",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_SKIP_TASKBAR",
                         "_NET_WM_STATE_MODAL",
                         "_NET_WM_STATE_ABOVE",
                         "_MOTIF_WM_HINTS",
                         "_NET_WORKAREA",
                         "_NET_CURRENT_DESKTOP",
                         "_NET_WM_PID",
                         "_NET_WM_WINDOW_TYPE_DESKTOP",
                         "_COMPTON_SHADOW",
                         "_NET_CLIENT_LIST",
                         "_NET_WM_STRUT",
                         "_NET_WM_STRUT_PARTIAL",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_GTK_WORKAREAS_D0"};
  Atom a[std::size(names)] = {};
  XInternAtoms(d, const_cast<char**>(names), static_cast<int>(std::size(names)), False, a);
  c.atoms = {a[0],  a[1],  a[2],  a[3],  a[4],  a[5],  a[6],  a[7],  a[8],  a[9],  a[10], a[11],
             a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23]};
  static_assert(sizeof(Atoms) == sizeof a, "one name for each of the atoms");

  int eventBase = 0, errorBase = 0;
  // XRender first, Xft after: a display runs its closing hooks newest first, so Xft then
  // frees its faces while XRender still knows the display. The other way round XRender
  // keeps a stale record of the closed display and hands it to the next connection that
  // comes up at the same address.
  XRenderQueryExtension(d, &eventBase, &errorBase);
  // A 32-bit TrueColor visual whose colours take 24 bits leaves 8 for alpha: the one the
  // Composite extension adds. Known from the connection's setup, without a round trip.
  XVisualInfo argb{};
  if (XMatchVisualInfo(d, c.screen, 32, TrueColor, &argb) &&
      __builtin_popcountl(argb.red_mask | argb.green_mask | argb.blue_mask) == 24) {
    c.argbVisual = argb.visual;
    c.argbColormap = XCreateColormap(d, c.root, argb.visual, AllocNone);
  }
  // Only bounding outlines are set, which every version of Shape has: no version asked.
  c.shape = XShapeQueryExtension(d, &eventBase, &errorBase);
  return c;
}

// Errors are told apart by request serial, so a trap costs no round trip of its own:
// errors of earlier requests that arrive while it lives still go to the handler.
ErrorTrap::ErrorTrap(Display* display)
    : display_(display), firstSerial_(NextRequest(display)), outer_(g_trap) {
  g_trap = this;
}

ErrorTrap::~ErrorTrap() {
  // Every request made under the trap must have been answered before it goes.
  if (LastKnownRequestProcessed(display_) + 1 != NextRequest(display_)) XSync(display_, False);
  g_trap = outer_;
}

bool ErrorTrap::Catch(unsigned long serial) {
  for (ErrorTrap* t = g_trap; t != nullptr; t = t->outer_) {
    if (serial >= t->firstSerial_) {
      ++t->errors_;
      return true;
    }
  }
  return false;
}

LateErrors::LateErrors(Display* display) : display_(display) { g_late.push_back(this); }

LateErrors::~LateErrors() { g_late.erase(std::find(g_late.begin(), g_late.end(), this)); }

SANPO_EVERY_TICK void LateErrors::Open() { opened_ = NextRequest(display_); }

SANPO_EVERY_TICK void LateErrors::Close() {
  const unsigned long next = NextRequest(display_);
  if (next == opened_) return;  // nothing was sent
  unanswered_.push_back({opened_, next - 1});
  // Xlib reads the server's answers in order: once a later request is known to be
  // processed, an error for these would have been seen already.
  const unsigned long known = LastKnownRequestProcessed(display_);
  while (!unanswered_.empty() && unanswered_.front().last <= known) unanswered_.pop_front();
  if (unanswered_.size() > kMostUnanswered) {
    XSync(display_, False);
    unanswered_.clear();
  }
}

SANPO_EVERY_TICK bool LateErrors::TakeFailure() {
  const bool failed = failures_ != 0;
  failures_ = 0;
  return failed;
}

bool LateErrors::Catch(Display* display, unsigned long serial) {
  for (LateErrors* l : g_late) {
    if (l->display_ != display) continue;
    for (const Span& s : l->unanswered_) {
      if (serial >= s.first && serial <= s.last) {
        ++l->failures_;
        return true;
      }
    }
  }
  return false;
}

int UnexpectedErrors() { return g_unexpected; }

double DesktopDpi(Display* display) {
  double dpi = 96;
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return dpi;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  if (db != nullptr && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) &&
      value.addr != nullptr) {
    const double parsed = std::strtod(value.addr, nullptr);
    if (parsed >= 24 && parsed <= 960) dpi = parsed;  // anything else is a broken setting
  }
  if (db != nullptr) XrmDestroyDatabase(db);
  return dpi;
}

std::vector<long> Property32(const Connection& c, ::Window w, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(c.display, w, property, 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      actual == type && format == 32 && data != nullptr) {
    const long* values = reinterpret_cast<const long*>(data);
    out.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

PropertyBatch::PropertyBatch(const Connection& c) : display_(c.display) {}

PropertyBatch::~PropertyBatch() {
  for (std::size_t i = 0; i < asked_.size(); ++i) {
    if (!asked_[i].taken) Take(i);
  }
}

std::size_t PropertyBatch::Ask(::Window w, Atom property, Atom type, long most) {
  xcb_connection_t* xcb = XGetXCBConnection(display_);
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(xcb, 0, static_cast<xcb_window_t>(w), static_cast<xcb_atom_t>(property),
                       static_cast<xcb_atom_t>(type), 0, static_cast<std::uint32_t>(most));
  asked_.push_back({cookie.sequence, type, false});
  return asked_.size() - 1;
}

std::optional<std::vector<long>> PropertyBatch::Take(std::size_t i) {
  if (i >= asked_.size() || asked_[i].taken) return std::nullopt;
  asked_[i].taken = true;
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      XGetXCBConnection(display_), xcb_get_property_cookie_t{asked_[i].sequence}, &error);
  std::free(error);  // a window that went away: no values
  if (reply == nullptr) return std::nullopt;
  std::optional<std::vector<long>> out;
  if (reply->type == asked_[i].type && reply->format == 32) {
    out.emplace();
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    out->reserve(static_cast<std::size_t>(std::max(count, 0)));
    // As Xlib hands format-32 values over: each one a signed 32-bit number in a long.
    for (int k = 0; k < count; ++k) out->push_back(static_cast<std::int32_t>(values[k]));
  }
  std::free(reply);
  return out;
}

unsigned long PixelOf(const Connection& c, tk::Color color, const Visual* visual) {
  const tk::Color rgb = tk::ResolveColor(color);
  const Visual* v = visual != nullptr ? visual : c.visual;
  if (v->red_mask != 0 && v->green_mask != 0 && v->blue_mask != 0) {
    return Channel(tk::RedOf(rgb), v->red_mask) | Channel(tk::GreenOf(rgb), v->green_mask) |
           Channel(tk::BlueOf(rgb), v->blue_mask);
  }
  // A colour-mapped screen: the server's nearest shared cell.
  XColor x{};
  x.red = static_cast<unsigned short>(tk::RedOf(rgb) * 257);
  x.green = static_cast<unsigned short>(tk::GreenOf(rgb) * 257);
  x.blue = static_cast<unsigned short>(tk::BlueOf(rgb) * 257);
  x.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(c.display, c.colormap, &x) ? x.pixel : BlackPixel(c.display, c.screen);
}

std::uint32_t RgbOfPixel(const Visual* v, unsigned long pixel) {
  return Channel8(pixel, v->red_mask) << 16 | Channel8(pixel, v->green_mask) << 8 |
         Channel8(pixel, v->blue_mask);
}

}  // namespace x11
