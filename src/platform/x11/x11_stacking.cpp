#include "platform/x11/x11_stacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/x11_reply.h"

namespace x11 {
namespace {

// The children of the root that hold the window manager's clients: their frames, or the
// clients themselves where unframed. Each level of the climb is one round trip.
std::vector<xcb_window_t> FramesOfClients(const Connection& c, xcb_connection_t* x) {
  std::vector<xcb_window_t> climbing, frames;
  for (const long w : Property32(c, c.root, c.atoms.netClientList, XA_WINDOW))
    climbing.push_back(static_cast<xcb_window_t>(w));
  const auto root = static_cast<xcb_window_t>(c.root);
  // Frames are seldom more than a few windows deep; a damaged list cannot make this loop.
  for (int depth = 0; depth < 8 && !climbing.empty(); ++depth) {
    std::vector<xcb_query_tree_cookie_t> asked;
    asked.reserve(climbing.size());
    for (const xcb_window_t w : climbing) asked.push_back(xcb_query_tree(x, w));
    std::vector<xcb_window_t> next;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(x, asked[i], nullptr));
      if (!t) continue;  // gone
      if (t->parent == root) {
        frames.push_back(climbing[i]);
      } else if (t->parent != XCB_NONE) {
        next.push_back(t->parent);
      }
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    climbing = std::move(next);
  }
  return frames;
}

}  // namespace

void KeepAboveFrames(const Connection& c, const std::vector<::Window>& ours) {
  if (ours.empty()) return;
  xcb_connection_t* x = XGetXCBConnection(c.display);
  const Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(x, xcb_query_tree(x, static_cast<xcb_window_t>(c.root)), nullptr));
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int n = xcb_query_tree_children_length(tree.get());
  // Where each of ours lies, bottom (0) to top.
  std::vector<int> at(ours.size(), -1);
  for (int i = 0; i < n; ++i) {
    const auto it = std::find(ours.begin(), ours.end(), children[i]);
    if (it != ours.end()) at[static_cast<std::size_t>(it - ours.begin())] = i;
  }
  if (std::find(at.begin(), at.end(), -1) != at.end()) return;  // one is not shown after all
  const int lowest = *std::min_element(at.begin(), at.end());

  // Only the windows above the lowest of ours matter; their kinds in one round trip.
  std::vector<int> above;
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  for (int i = lowest + 1; i < n; ++i) {
    if (std::find(ours.begin(), ours.end(), children[i]) != ours.end()) continue;
    above.push_back(i);
    asked.push_back(xcb_get_window_attributes(x, children[i]));
  }
  // Some window managers (IceWM) make their frames override-redirect: a frame is known
  // by the client it holds as well.
  const std::vector<xcb_window_t> holding = FramesOfClients(c, x);
  int frame = -1;  // the highest mapped window the window manager stacks
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(x, asked[k], nullptr));
    if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const xcb_window_t w = children[above[k]];
    if (!a->override_redirect || std::find(holding.begin(), holding.end(), w) != holding.end())
      frame = above[k];
  }
  bool inPlace = at.front() > frame;
  for (std::size_t j = 1; j < at.size(); ++j) inPlace = inPlace && at[j] > at[j - 1];
  if (inPlace) return;

  ErrorTrap gone(c.display);  // the frame may be gone by now
  for (std::size_t j = 0; j < ours.size(); ++j) {
    XWindowChanges change{};
    change.stack_mode = Above;
    if (j > 0) {
      change.sibling = ours[j - 1];
    } else if (frame >= 0) {
      change.sibling = children[frame];
    } else {
      continue;  // no frame above: the lowest stays where it is
    }
    XConfigureWindow(c.display, ours[j], CWSibling | CWStackMode, &change);
  }
}

bool AboutStacking(const Connection& c, Atom atom) {
  const Atoms& a = c.atoms;
  return atom == a.netClientListStacking || atom == a.netClientList || atom == a.netActiveWindow ||
         atom == a.netSupportingWmCheck;
}

RootWatch::~RootWatch() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

RootWatch::News RootWatch::Look(const std::function<bool(::Window)>& ours) {
  News news;
  if (display_ == nullptr) {
    if (failed_) return news;
    display_ = XOpenDisplay(name_.c_str());
    failed_ = display_ == nullptr;
    if (failed_) return news;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XFlush(display_);
    news.cameOrWent = news.restacked = true;
    return news;
  }
  while (XEventsQueued(display_, QueuedAfterReading) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    switch (e.type) {
      case CreateNotify:
        news.cameOrWent |= !ours(e.xcreatewindow.window);
        break;
      case DestroyNotify:
        news.cameOrWent |= !ours(e.xdestroywindow.window);
        break;
      case MapNotify:
        news.cameOrWent |= !ours(e.xmap.window);
        break;
      case UnmapNotify:
        news.cameOrWent |= !ours(e.xunmap.window);
        break;
      case ReparentNotify:
        news.cameOrWent |= !ours(e.xreparent.window);
        break;
      case ConfigureNotify:
        news.restacked |= !ours(e.xconfigure.window);
        break;
      case CirculateNotify:
        news.restacked |= !ours(e.xcirculate.window);
        break;
      default:
        break;
    }
  }
  news.restacked |= news.cameOrWent;
  return news;
}

}  // namespace x11
