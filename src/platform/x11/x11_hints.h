// What a window tells the window manager about itself.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/region.h"
#include "platform/window_system.h"
#include "platform/x11/x11_connection.h"

namespace x11 {

// WM_NAME and _NET_WM_NAME (UTF-8), WM_CLASS and _NET_WM_PID: on every window, so that
// tools and tests can tell ours apart.
void SetNames(const Connection& c, ::Window w, const std::string& caption);
// A fixed dialog: a close box and a move, a border, a title and its menu; the dialog
// type; no taskbar entry unless asked; the close box as WM_DELETE_WINDOW; its icon.
void SetDialogHints(const Connection& c, ::Window w, const tk::WindowSpec& spec, bool modal);
// Fixed size (the minimum and the maximum are the size) at the position the form chose.
void SetFixedGeometry(const Connection& c, ::Window w, const tk::PixelRect& rect);
// A shaped window of the program's asks compositors to draw no shadow behind it: the
// shadow would be the whole window's square, not the figure's outline. Right after the
// window is made, before any round trip: xcompmgr reads the type once, when it hears of
// the new window.
void SetNoShadow(const Connection& c, ::Window w);
// What the window manager's frame adds around the client `w` (not mapped yet), as the
// window manager answers _NET_REQUEST_FRAME_EXTENTS; nothing without a window manager,
// without the request among those it supports, or without an answer in good time.
// The window must select PropertyChangeMask.
tk::FrameInsets RequestFrameExtents(const Connection& c, ::Window w);
// The window's _NET_FRAME_EXTENTS as the window manager set them; none while unset or
// not four cardinals.
std::optional<tk::FrameInsets> FrameExtents(const Connection& c, ::Window w);
// The running window manager's _NET_WM_NAME; empty without one.
std::string WindowManagerName(const Connection& c);

}  // namespace x11
