/*
 * Works out the monitors and the bottom edge of the room panels leave on the primary one, then
 * keeps both current from X events. A read sends its questions about the root's properties first,
 * lists the monitors meanwhile, then combines the answers and renews the watch on the panels it
 * found. Events are sorted into root, watched panel or neither, and a relevant one starts a new
 * read whose result is compared with the old. The event masks are selected before the first read,
 * so a change during it still arrives as an event.
 */
#include "platform/x11/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/x11/x11_struts.h"

namespace x11 {
namespace {

tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Rectangles apart in both directions intersect to a negative width and a negative height, whose
// product would be positive, so emptiness is tested first. The cast makes the multiplication
// 64-bit.
long long Area(const tk::PixelRect& r) {
  return r.Empty() ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// Right and bottom are exclusive: x 1920 with width 1280 gives left 1920 and right 3200.
tk::PixelRect RectOf(long x, long y, long w, long h) {
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
          static_cast<std::int32_t>(x + w), static_cast<std::int32_t>(y + h)};
}

std::string GtkWorkAreasName(std::size_t desktop) {
  return "_GTK_WORKAREAS_D" + std::to_string(desktop);
}

}  // namespace

RootQuery::RootQuery(const Connection& c) : c_(c), batch_(c) {
  current_ = batch_.Ask(c.root, c.atoms.netCurrentDesktop, XA_CARDINAL);
  gtk_ = batch_.Ask(c.root, c.atoms.gtkWorkAreasD0, XA_CARDINAL);
  // The larger limit keeps a long client list from being cut at the default 4096 values.
  clients_ = batch_.Ask(c.root, c.atoms.netClientList, XA_WINDOW, 65536);
  workarea_ = batch_.Ask(c.root, c.atoms.netWorkarea, XA_CARDINAL);
}

// To be called once for each query, since the batch hands out each answer at most once. A missing
// or negative current desktop counts as desktop 0.
RootQuery::Answers RootQuery::Take() {
  Answers a;
  const std::vector<long> desktop = batch_.Take(current_).value_or(std::vector<long>{});
  if (!desktop.empty() && desktop[0] >= 0) a.desktop = static_cast<std::size_t>(desktop[0]);
  a.gtkWorkAreas = batch_.Take(gtk_).value_or(std::vector<long>{});
  a.clients = batch_.Take(clients_).value_or(std::vector<long>{});
  a.netWorkarea = batch_.Take(workarea_).value_or(std::vector<long>{});
  a.gtkAtom = c_.atoms.gtkWorkAreasD0;
  if (a.desktop != 0) {  // another desktop than the one asked for beforehand
    // False creates the atom even when nobody has set the property yet, so its later appearance
    // can be recognised by AboutWorkArea.
    a.gtkAtom = XInternAtom(c_.display, GtkWorkAreasName(a.desktop).c_str(), False);
    a.gtkWorkAreas = Property32(c_, c_.root, a.gtkAtom, XA_CARDINAL);
  }
  return a;
}

namespace {

// The bottom of the window manager's own area for the monitor, from the one of its
// per-monitor areas that covers most of it.
std::optional<std::int32_t> FromGtkWorkAreas(const std::vector<long>& areas,
                                             const tk::PixelRect& monitor) {
  long long best = 0;
  std::optional<std::int32_t> bottom;
  // A trailing group of fewer than four values is ignored. Because best starts at 0 and the
  // comparison is strict, an area that misses the monitor is not chosen, and of equal overlaps the
  // first wins.
  for (std::size_t i = 0; i + 4 <= areas.size(); i += 4) {
    const tk::PixelRect r = RectOf(areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
    const long long overlap = Area(Intersect(r, monitor));
    if (overlap > best) best = overlap, bottom = std::min(r.bottom, monitor.bottom);
  }
  return bottom;
}

std::optional<std::int32_t> FromNetWorkArea(const std::vector<long>& areas,
                                            const tk::PixelRect& monitor, std::size_t desktop) {
  if (areas.size() < 4) return std::nullopt;
  // A list too short for this desktop falls back to its first area: with 4 values and desktop 2,
  // 12 > 4, so index 0 is used.
  if (desktop * 4 + 4 > areas.size()) desktop = 0;
  const std::size_t i = desktop * 4;
  // One work area may span several monitors: 0,0 3840x1040 cut to a monitor at 1920,0 of 1920x1080
  // ends at 1040.
  const tk::PixelRect inside =
      Intersect(RectOf(areas[i], areas[i + 1], areas[i + 2], areas[i + 3]), monitor);
  if (inside.Empty()) return std::nullopt;  // no usable area
  return inside.bottom;
}

}  // namespace

std::vector<tk::PixelRect> ReadMonitors(const Connection& c, MonitorSources& sources,
                                        std::int32_t rootWidth, std::int32_t rootHeight) {
  const tk::PixelRect root{0, 0, rootWidth, rootHeight};
  std::vector<tk::PixelRect> out;
  auto add = [&](const tk::PixelRect& r, bool primary) {
    const tk::PixelRect inside = Intersect(r, root);
    if (inside.Empty()) return;
    out.insert(primary ? out.begin() : out.end(), inside);
  };
  if (sources.randrMonitors) {
    int n = 0;
    XRRMonitorInfo* m = XRRGetMonitors(c.display, c.root, True, &n);
    bool primarySeen = false;
    for (int i = 0; i < n; ++i) {
      // Only the first monitor flagged primary goes to the front; a second one would be inserted
      // before it.
      const bool primary = m[i].primary != 0 && !primarySeen;
      primarySeen = primarySeen || primary;
      add(RectOf(m[i].x, m[i].y, m[i].width, m[i].height), primary);
    }
    if (m != nullptr) XRRFreeMonitors(m);
  }
  if (out.empty() && !sources.xineramaKnown) {  // asked only when RandR has no answer
    int eventBase = 0, errorBase = 0;
    sources.xinerama = XineramaQueryExtension(c.display, &eventBase, &errorBase);
    sources.xineramaKnown = true;
  }
  if (out.empty() && sources.xinerama && XineramaIsActive(c.display)) {
    int n = 0;
    XineramaScreenInfo* s = XineramaQueryScreens(c.display, &n);
    for (int i = 0; i < n; ++i) add(RectOf(s[i].x_org, s[i].y_org, s[i].width, s[i].height), false);
    if (s != nullptr) XFree(s);
  }
  // The result is never empty, which Desktop::Primary relies on when it takes the front element.
  if (out.empty()) out.push_back(root);
  return out;
}

std::int32_t ReadWorkAreaBottom(const Connection& c, const RootQuery::Answers& root,
                                const tk::PixelRect& monitor, std::int32_t rootHeight,
                                std::vector<::Window>* panels) {
  // Returning here leaves `panels` empty, so no panel is watched; changes then come through the
  // root's own property.
  if (auto b = FromGtkWorkAreas(root.gtkWorkAreas, monitor)) return *b;
  const std::vector<BottomStrut> struts = ReadStruts(c, root.clients);
  // Every strut owner is reported, even one that does not affect this monitor, because a later
  // change of its strut may.
  if (panels != nullptr) {
    for (const BottomStrut& s : struts) panels->push_back(s.owner);
  }
  if (auto b = BottomOfStruts(struts, monitor, rootHeight)) return *b;
  // A taskbar that its window manager draws itself, or that is no X window at all (a
  // Wayland desktop's, seen through Xwayland), is known by the work area alone.
  if (auto b = FromNetWorkArea(root.netWorkarea, monitor, root.desktop)) return *b;
  return monitor.bottom;
}

Desktop::Desktop(const Connection& c)
    : c_(c),
      clientList_(c.atoms.netClientList),
      strut_(c.atoms.netWmStrut),
      strutPartial_(c.atoms.netWmStrutPartial),
      rootWidth_(DisplayWidth(c.display, c.screen)),
      rootHeight_(DisplayHeight(c.display, c.screen)) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(c.display, &eventBase, &errorBase) &&
      XRRQueryVersion(c.display, &major, &minor)) {
    randrEventBase_ = eventBase;
    // XRRGetMonitors needs RandR 1.5: version 1.4 gives false, 1.5 and 2.0 give true.
    sources_.randrMonitors = major > 1 || (major == 1 && minor >= 5);
    XRRSelectInput(c.display, c.root, RRScreenChangeNotifyMask);
  }
  // The root's own size and, on a RandR server, a monitor set by a client come as its
  // configure events; the panels' areas as its properties. Nothing else of this program
  // selects the root's events, so the mask is ours alone.
  XSelectInput(c.display, c.root, StructureNotifyMask | PropertyChangeMask);
  Read();
}

// The reference holds only until the next Read, which replaces the list. Where monitors overlap,
// the first in the list wins, and the primary one comes first.
const tk::PixelRect& Desktop::MonitorAt(std::int32_t x, std::int32_t y) const {
  for (const tk::PixelRect& m : monitors_) {
    if (m.Contains(x, y)) return m;
  }
  return Primary();
}

void Desktop::Read() {
  RootQuery query(c_);  // its answers come back while the monitors are read
  monitors_ = ReadMonitors(c_, sources_, rootWidth_, rootHeight_);
  const RootQuery::Answers root = query.Take();
  // Kept for AboutWorkArea, since the property's name changes with the current desktop.
  gtkWorkAreas_ = root.gtkAtom;
  std::vector<::Window> panels;
  workBottom_ = ReadWorkAreaBottom(c_, root, Primary(), rootHeight_, &panels);
  Watch(panels);
}

void Desktop::Watch(const std::vector<::Window>& panels) {
  if (panels == panels_) return;
  ErrorTrap gone(c_.display);  // a panel may have gone already
  // Windows that no longer declare struts are deselected, or their events would keep coming. The
  // trap above must outlive both loops, as either may name a destroyed window.
  for (const ::Window w : panels_) {
    if (std::find(panels.begin(), panels.end(), w) == panels.end()) {
      XSelectInput(c_.display, w, NoEventMask);
    }
  }
  for (const ::Window w : panels)
    XSelectInput(c_.display, w, PropertyChangeMask | StructureNotifyMask);
  panels_ = panels;
}

// Without asking the server for names: the root's properties change often (the active
// window, the time of the last user action).
bool Desktop::AboutWorkArea(Atom property) const {
  return property == clientList_ || property == c_.atoms.netWorkarea ||
         property == c_.atoms.netCurrentDesktop || property == gtkWorkAreas_;
}

bool Desktop::Take(XEvent& e, bool& changed) {
  const ::Window w = e.xany.window;
  bool reread = false;
  // Tested before the root branch: this event carries the root as its window too and would be
  // turned away there as unknown.
  if (randrEventBase_ >= 0 && e.type == randrEventBase_ + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&e);  // Xlib's own idea of the screen's size follows
    const auto& s = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(e);
    rootWidth_ = s.width, rootHeight_ = s.height;
    reread = true;
  } else if (w == c_.root) {
    if (e.type == ConfigureNotify) {
      XRRUpdateConfiguration(&e);
      // The new size must be stored before Reread, which clips the monitors to it.
      rootWidth_ = e.xconfigure.width, rootHeight_ = e.xconfigure.height;
      reread = true;
    } else if (e.type == PropertyNotify) {
      reread = AboutWorkArea(e.xproperty.atom);
    } else {
      return false;
    }
  } else if (std::find(panels_.begin(), panels_.end(), w) != panels_.end()) {
    if (e.type == PropertyNotify) {
      reread = e.xproperty.atom == strut_ || e.xproperty.atom == strutPartial_;
    } else {
      // Appearing, vanishing or moving can change the free area without any strut property
      // changing. After a DestroyNotify the new read also drops the window from the watched list.
      reread = e.type == MapNotify || e.type == UnmapNotify || e.type == DestroyNotify ||
               e.type == ConfigureNotify;
    }
  } else {
    return false;
  }
  // Reread stands first so that it runs even when `changed` is already true; the flag is never
  // cleared here.
  if (reread) changed = Reread() || changed;
  return true;
}

bool Desktop::Reread() {
  // A copy, because Read replaces the list that Primary refers into. Changes to other monitors are
  // stored but do not count as a change in the result.
  const tk::PixelRect primary = Primary();
  const std::int32_t bottom = workBottom_;
  Read();
  return !(Primary() == primary) || workBottom_ != bottom;
}

}  // namespace x11
