// What the program learns of the desktop it runs on: the screen's size, its monitors and
// the primary one, and where the panels leave room on it. Read at start and read again
// whenever the root window or a panel tells of a change. All in root-window pixels.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/region.h"
#include "platform/x11/x11_connection.h"

namespace x11 {

// The extensions that know of monitors.
struct MonitorSources {
  bool randrMonitors = false;  // RandR 1.5 or newer
  bool xineramaKnown = false;  // Xinerama is asked about only when RandR gives no monitor
  bool xinerama = false;
};

// The monitors, the primary one first: RandR's list (its primary, else its first),
// else Xinerama's screens, else the whole root window. Each is kept inside the root.
std::vector<tk::PixelRect> ReadMonitors(const Connection& c, MonitorSources& sources,
                                        std::int32_t rootWidth, std::int32_t rootHeight);

// The root's properties that tell where the panels leave room, asked for together when it
// is made and taken afterwards, so that other requests can wait for the same round trip:
// the current desktop, the first desktop's per-monitor work areas (asked before the current
// desktop is known: it nearly always is the first), the client list and the work areas.
class RootQuery {
 public:
  struct Answers {
    std::size_t desktop = 0;
    Atom gtkAtom = None;  // _GTK_WORKAREAS_D<desktop>
    std::vector<long> gtkWorkAreas;
    std::vector<long> clients;  // _NET_CLIENT_LIST
    std::vector<long> netWorkarea;
  };
  explicit RootQuery(const Connection& c);
  // The answers; the current desktop's own work areas are asked for here when it is not
  // the first.
  Answers Take();

 private:
  const Connection& c_;
  PropertyBatch batch_;
  std::size_t current_, gtk_, clients_, workarea_;
};

// The bottom edge of the area panels leave free on `monitor`: the window manager's own
// area for that monitor (_GTK_WORKAREAS_D<desktop>) where it publishes one; else the
// highest line that panels' struts reserve along the monitor's bottom, where one does
// (see ReadStruts: listed clients and mapped docks alike); else _NET_WORKAREA kept inside
// the monitor; else the monitor's bottom. The windows that declare struts go into
// `panels`, so that their changes can be watched.
std::int32_t ReadWorkAreaBottom(const Connection& c, const RootQuery::Answers& root,
                                const tk::PixelRect& monitor, std::int32_t rootHeight,
                                std::vector<::Window>* panels);

// The desktop as it is now, kept up to date from the events it is sent.
class Desktop {
 public:
  // Reads everything and asks the root window for the events that tell of changes.
  explicit Desktop(const Connection& c);

  const tk::PixelRect& Primary() const { return monitors_.front(); }
  // The monitor that holds the point, else the primary one.
  const tk::PixelRect& MonitorAt(std::int32_t x, std::int32_t y) const;
  // The bottom edge of the free area on the primary monitor.
  std::int32_t WorkAreaBottom() const { return workBottom_; }

  // Whether `e` tells of the desktop (then it is taken here); `changed` becomes true when
  // the primary monitor or its free area is no longer what it was.
  bool Take(XEvent& e, bool& changed);
  // Reads everything again, as when windows came or went that may be panels; whether the
  // primary monitor or its free area changed.
  bool Reread();

 private:
  void Read();
  void Watch(const std::vector<::Window>& panels);
  bool AboutWorkArea(Atom property) const;

  const Connection& c_;
  MonitorSources sources_;
  int randrEventBase_ = -1;
  Atom clientList_, strut_, strutPartial_;
  Atom gtkWorkAreas_ = None;  // _GTK_WORKAREAS_D<n> of the current desktop n
  std::int32_t rootWidth_, rootHeight_;
  std::vector<tk::PixelRect> monitors_;
  std::int32_t workBottom_ = 0;
  std::vector<::Window> panels_;  // watched for their struts, mapping and end
};

}  // namespace x11
