/*
 * Finds windows that reserve room along the screen's edges and works out how far that room cuts
 * into one monitor from below. ReadStruts gathers candidate windows, asks for their strut
 * properties and returns one record per declaring window; BottomOfStruts then reduces such records
 * to a single line without asking the server. The helpers send a whole batch of xcb requests
 * before reading the first reply, so the wait hardly grows with the number of windows. Windows may
 * vanish between steps, and a failed reply just drops that window.
 */
#include "platform/x11/x11_struts.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/x11_reply.h"

namespace x11 {
namespace {

// The children of each of `parents`, bottom to top, in one round trip. A window gone
// meanwhile has none.
std::vector<xcb_window_t> ChildrenOf(xcb_connection_t* x,
                                     const std::vector<xcb_window_t>& parents) {
  std::vector<xcb_query_tree_cookie_t> asked;
  asked.reserve(parents.size());
  for (const xcb_window_t p : parents) asked.push_back(xcb_query_tree(x, p));
  std::vector<xcb_window_t> out;
  for (const xcb_query_tree_cookie_t cookie : asked) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, cookie, nullptr));
    if (!tree) continue;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    // Copied out here because the children lie inside the reply, which is freed at the end of each
    // pass.
    out.insert(out.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
  }
  return out;
}

// Those of `windows` that are mapped and whose ancestors are, in one round trip.
std::vector<xcb_window_t> Viewable(xcb_connection_t* x, const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  asked.reserve(windows.size());
  for (const xcb_window_t w : windows) asked.push_back(xcb_get_window_attributes(x, w));
  std::vector<xcb_window_t> out;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(x, asked[i], nullptr));
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) out.push_back(windows[i]);
  }
  return out;
}

// The 32-bit cardinals of a property reply: nothing unless the type and format are right.
std::vector<long> CardinalsOf(xcb_connection_t* x, xcb_get_property_cookie_t cookie) {
  const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(x, cookie, nullptr));
  if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32) return {};
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  // The length comes in bytes, so 48 bytes make 12 values.
  const int n = xcb_get_property_value_length(r.get()) / 4;
  return std::vector<long>(v, v + std::max(0, n));
}

}  // namespace

std::vector<BottomStrut> ReadStruts(const Connection& c, const std::vector<long>& clients) {
  xcb_connection_t* x = XGetXCBConnection(c.display);
  std::vector<xcb_window_t> windows;
  for (const long w : clients) windows.push_back(static_cast<xcb_window_t>(w));
  const std::vector<xcb_window_t> top =
      Viewable(x, ChildrenOf(x, {static_cast<xcb_window_t>(c.root)}));
  const std::vector<xcb_window_t> inner = Viewable(x, ChildrenOf(x, top));
  windows.insert(windows.end(), top.begin(), top.end());
  windows.insert(windows.end(), inner.begin(), inner.end());
  // A client can also be a child of the root or sit in a frame, so it may have been collected
  // twice; unique drops only neighbours, hence the sort.
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());

  // Both properties of every window in one round trip; 12 values are all either has.
  std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
  asked.reserve(windows.size());
  for (const xcb_window_t w : windows) {
    asked.emplace_back(xcb_get_property(x, 0, w, static_cast<xcb_atom_t>(c.atoms.netWmStrutPartial),
                                        XCB_ATOM_CARDINAL, 0, 12),
                       xcb_get_property(x, 0, w, static_cast<xcb_atom_t>(c.atoms.netWmStrut),
                                        XCB_ATOM_CARDINAL, 0, 4));
  }
  std::vector<BottomStrut> out;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // left, right, top, bottom, then the start and end of each edge's span.
    const std::vector<long> partial = CardinalsOf(x, asked[i].first);
    // Read even when the partial strut will do, so that each cookie's reply is collected.
    const std::vector<long> plain = CardinalsOf(x, asked[i].second);
    BottomStrut s;
    s.owner = windows[i];
    if (partial.size() >= 12) {
      s.height = partial[3];
      s.spanned = true;
      s.from = partial[10];
      s.to = partial[11];
    } else if (plain.size() >= 4) {
      s.height = plain[3];
    } else {
      // Only a window with neither property is left out; one with a bottom height of 0 stays in
      // the list.
      continue;
    }
    out.push_back(s);
  }
  return out;
}

std::optional<std::int32_t> BottomOfStruts(const std::vector<BottomStrut>& struts,
                                           const tk::PixelRect& monitor, std::int32_t rootHeight) {
  std::optional<std::int32_t> bottom;
  for (const BottomStrut& s : struts) {
    if (s.height <= 0) continue;
    // The span's end is inclusive, the monitor's right edge exclusive: a strut over columns 0 to
    // 1919 misses a monitor that starts at 1920.
    if (s.spanned && (s.to < monitor.left || s.from >= monitor.right)) continue;
    // Heights count from the root's bottom, not the monitor's. With a root 1440 high and a monitor
    // ending at 1080, a strut of 40 gives 1400 and is ignored, while one of 400 gives 1040 and
    // counts.
    const long line = rootHeight - s.height;
    if (line > monitor.top && line < bottom.value_or(monitor.bottom))
      bottom = static_cast<std::int32_t>(line);
  }
  return bottom;
}

}  // namespace x11
