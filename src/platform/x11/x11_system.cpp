#include "platform/x11/x11_system.h"

#include <X11/extensions/shape.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/display_scale.h"
#include "platform/every_tick.h"
#include "platform/posix_clock.h"
#include "platform/win_api.h"
#include "platform/x11/x11_hints.h"

namespace x11 {
namespace {

// Fonts are opened at their points at 96 dots per inch: the toolkit has already
// multiplied the points by the display scale.
constexpr double kPointsDpi = 96;

short Coord(std::int32_t v) { return static_cast<short>(std::clamp(v, -32768, 32767)); }
unsigned Extent(std::int32_t v) { return static_cast<unsigned>(std::clamp(v, 1, 32767)); }

}  // namespace

X11System::X11System(Connection connection)
    : c_(std::move(connection)),
      dpi_(DesktopDpi(c_.display)),
      desktop_(std::make_unique<Desktop>(c_)),
      placedOn_(desktop_->Primary()),
      scale_(tk::ScaleForDpi(dpi_)),
      fonts_(std::make_unique<Fonts>(c_.display, c_.screen, kPointsDpi)),
      painter_(std::make_unique<Painter>(c_, *fonts_)),
      shapeErrors_(c_.display),
      tick_(c_.display),
      rootWatch_(c_.name) {}

X11System::~X11System() { CloseConnection(); }

void X11System::CloseConnection() {
  if (c_.display == nullptr) return;
  {
    ErrorTrap quiet(c_.display);  // a window someone else destroyed is no news at the end
    for (auto& [id, w] : windows_) Release(w);
  }
  windows_.clear();
  byXid_.clear();
  painter_.reset();
  fonts_.reset();
  desktop_.reset();
  XCloseDisplay(c_.display);
  c_.display = nullptr;
}

NativeWindow* X11System::Find(tk::WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

NativeWindow* X11System::FindX(::Window xid) {
  auto it = byXid_.find(xid);
  return it == byXid_.end() ? nullptr : Find(it->second);
}

::Window X11System::XWindowOf(tk::WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? 0 : it->second.xid;
}

// The screen the toolkit sees is the primary monitor, as on Windows: positions are
// relative to its top-left corner, and the walk wraps round at its edges.
SANPO_EVERY_TICK tk::ScreenMetrics X11System::Screen() {
  const tk::PixelRect& m = desktop_->Primary();
  return {m.right - m.left, m.bottom - m.top, scale_};
}

int X11System::SystemMetric(int index) {
  return tk::DeviceMetricFromWorkArea(index, desktop_->WorkAreaBottom() - desktop_->Primary().top,
                                      tk::kCaptionHeight * scale_);
}

tk::WindowId X11System::Create(const tk::WindowSpec& spec, bool own) {
  const bool borderless = spec.kind == tk::WindowKind::Borderless;
  XSetWindowAttributes a{};
  a.override_redirect = borderless ? True : False;
  a.background_pixel = PixelOf(c_, tk::kButtonFace);
  a.border_pixel = 0;
  // No exposures asked for: a window's image is its background, which the server paints
  // into whatever comes into view itself. Every reshape of the walker would otherwise send
  // an Expose back, and its copy a NoExpose, on every tick.
  a.event_mask = ButtonPressMask | KeyPressMask;
  // A dialog hears that it is mapped, to take the keys, and of its frame's extents.
  if (!borderless) a.event_mask |= StructureNotifyMask | PropertyChangeMask;
  // The walker and the balloon, not the menu, go without a shadow. xcompmgr reads a
  // window's type once, when it learns of the window, so the type must be there before any
  // other client hears of it: the server, held from the creation to the properties, serves
  // no one in between.
  const bool shadowless = borderless && !own;
  // Of the visual with alpha where there is one: GNOME's window manager gives every opaque
  // override-redirect window a shadow, whatever its properties say, and none to a window
  // with alpha. xcompmgr gives such windows none either; picom and KWin go by the
  // properties. Every pixel drawn is opaque (see Painter), so the window looks the same.
  const bool argb = shadowless && c_.argbVisual != nullptr;
  unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask;
  if (argb) {
    const Visual* v = c_.argbVisual;
    a.background_pixel = PixelOf(c_, tk::kButtonFace, v) |
                         (0xFFFFFFFFul & ~(v->red_mask | v->green_mask | v->blue_mask));
    a.colormap = c_.argbColormap;
    mask |= CWColormap;
  }
  if (shadowless) XGrabServer(c_.display);
  const ::Window xid = XCreateWindow(c_.display, c_.root, 0, 0, 1, 1, 0, argb ? 32 : CopyFromParent,
                                     InputOutput, argb ? c_.argbVisual : CopyFromParent, mask, &a);
  if (shadowless) {
    SetNoShadow(c_, xid);
    XUngrabServer(c_.display);
  }
  SetNames(c_, xid, spec.caption);
  if (!borderless) SetDialogHints(c_, xid, spec, own);

  NativeWindow w;
  w.xid = xid;
  w.argb = argb;
  w.spec = spec;
  w.own = own;
  const tk::WindowId id = nextId_++;
  windows_[id] = std::move(w);
  byXid_[xid] = id;
  if (!borderless && !own) newestDialog_ = id;
  return id;
}

tk::WindowId X11System::CreateWindow(const tk::WindowSpec& spec) { return Create(spec, false); }

void X11System::Release(NativeWindow& w) {
  lifted_.erase(std::remove(lifted_.begin(), lifted_.end(), w.xid), lifted_.end());
  if (w.draw != nullptr) XftDrawDestroy(w.draw);
  if (w.pixmap != 0) XFreePixmap(c_.display, w.pixmap);
  XDestroyWindow(c_.display, w.xid);
  w.draw = nullptr;
  w.pixmap = 0;
}

void X11System::DestroyWindow(tk::WindowId id) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  Release(*w);
  byXid_.erase(w->xid);
  windows_.erase(id);
}

SANPO_EVERY_TICK void* X11System::NativeHandle(tk::WindowId id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// A dialog's rectangle is the whole window, frame included, as on Windows: it is centred
// as a whole, and the window manager puts the frame's corner where the rectangle's is.
tk::FrameInsets X11System::Insets(tk::WindowKind kind) {
  if (kind == tk::WindowKind::Borderless) return {};
  NativeWindow* w = Find(newestDialog_);
  return w == nullptr ? tk::FrameInsets{} : FrameOf(*w);
}

bool X11System::FrameArrived(NativeWindow& w, const XPropertyEvent& e) {
  if (w.spec.kind != tk::WindowKind::FixedDialog || w.frameHeard) return false;
  if (frameExtents_ == None) frameExtents_ = XInternAtom(c_.display, "_NET_FRAME_EXTENTS", False);
  if (e.atom != frameExtents_ || e.state != PropertyNewValue) return false;
  const std::optional<tk::FrameInsets> frame = FrameExtents(c_, w.xid);
  if (!frame) return false;
  // Once: the frame the window manager put on at the map. A later change (a new theme)
  // would move a box the user may have dragged since.
  w.frameHeard = true;
  w.frameAsked = true;
  const tk::FrameInsets& was = w.frame;
  if (frame->left == was.left && frame->top == was.top && frame->right == was.right &&
      frame->bottom == was.bottom) {
    return false;
  }
  const std::int32_t clientWidth = w.outer.right - w.outer.left - was.left - was.right;
  const std::int32_t clientHeight = w.outer.bottom - w.outer.top - was.top - was.bottom;
  w.frame = *frame;
  if (w.own) {
    Centre(w, clientWidth, clientHeight);  // the backend's own box: centred here
    return false;
  }
  return true;  // a form's: the toolkit places it again around the same client area
}

void X11System::Centre(NativeWindow& w, std::int32_t clientWidth, std::int32_t clientHeight) {
  const tk::ScreenMetrics screen = Screen();
  const std::int32_t outerWidth = clientWidth + w.frame.left + w.frame.right;
  const std::int32_t outerHeight = clientHeight + w.frame.top + w.frame.bottom;
  const std::int32_t left = (screen.widthPx - outerWidth) / 2;
  const std::int32_t top = (screen.heightPx - outerHeight) / 2;
  w.outer = {left, top, left + outerWidth, top + outerHeight};
  Place(w);
}

const tk::FrameInsets& X11System::FrameOf(NativeWindow& w) {
  if (!w.frameAsked) {
    w.frame = RequestFrameExtents(c_, w.xid);
    w.frameAsked = true;
  }
  return w.frame;
}

SANPO_EVERY_TICK void X11System::SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  const bool resized = outer.right - outer.left != w->outer.right - w->outer.left ||
                       outer.bottom - outer.top != w->outer.bottom - w->outer.top;
  w->outer = outer;
  Place(*w);
  if (resized && w->scene) Redraw(*w);
}

SANPO_EVERY_TICK void X11System::Place(NativeWindow& w) {
  const tk::PixelRect& m = desktop_->Primary();
  tk::PixelRect r{w.outer.left + m.left, w.outer.top + m.top, w.outer.right + m.left,
                  w.outer.bottom + m.top};
  if (w.spec.kind == tk::WindowKind::FixedDialog) {
    // The X window is the client area; with the default gravity the window manager puts
    // the frame's top-left corner at the position asked for.
    r.right -= w.frame.left + w.frame.right;
    r.bottom -= w.frame.top + w.frame.bottom;
    SetFixedGeometry(c_, w.xid, r);
  }
  XMoveResizeWindow(c_.display, w.xid, Coord(r.left), Coord(r.top), Extent(r.right - r.left),
                    Extent(r.bottom - r.top));
}

void X11System::DesktopChanged() {
  const tk::PixelRect& m = desktop_->Primary();
  if (m.left != placedOn_.left || m.top != placedOn_.top) {
    for (auto& [id, w] : windows_) {
      if (!w.own) Place(w);
    }
  }
  placedOn_ = m;
}

void X11System::SetVisible(tk::WindowId id, bool visible) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  const bool lifted = w->spec.kind == tk::WindowKind::Borderless && !w->own;
  lifted_.erase(std::remove(lifted_.begin(), lifted_.end(), w->xid), lifted_.end());
  if (visible && lifted) {
    // Above the frames and our own other windows, and no higher: a raise would put the
    // balloon over a screen locker.
    XMapWindow(c_.display, w->xid);
    lifted_.push_back(w->xid);
    restackDue_ = true;  // by the next pump: the map goes out without waiting for an answer
  } else if (visible) {
    XMapRaised(c_.display, w->xid);  // a menu or a dialog comes to the top
  } else if (w->spec.kind == tk::WindowKind::FixedDialog) {
    XWithdrawWindow(c_.display, w->xid, c_.screen);  // tells the window manager too
  } else {
    XUnmapWindow(c_.display, w->xid);
  }
}

SANPO_EVERY_TICK bool X11System::SetWindowRegion(tk::WindowId id, const tk::Region* region) {
  NativeWindow* w = Find(id);
  if (w == nullptr || !c_.shape) return false;
  // No waiting for the server here, which would cost every tick a round trip: a refusal
  // comes back as an error some time later and fails the next shaping instead.
  if (shapeErrors_.TakeFailure()) return false;
  shapeErrors_.Open();
  if (region == nullptr) {
    XShapeCombineMask(c_.display, w->xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle>& rects = rects_;
    rects.clear();
    for (const tk::PixelRect& r : region->rects) {
      if (r.Empty()) continue;
      XRectangle x;
      x.x = Coord(r.left);
      x.y = Coord(r.top);
      x.width = static_cast<unsigned short>(std::clamp(r.right - r.left, 1, 65535));
      x.height = static_cast<unsigned short>(std::clamp(r.bottom - r.top, 1, 65535));
      rects.push_back(x);
    }
    const int n = static_cast<int>(rects.size());
    // ShapeSet replaces the old outline. The server takes presses only inside a window's
    // bounding outline, so presses outside it reach what is below with no input shape of
    // its own, which would be a second request on every tick.
    XShapeCombineRectangles(c_.display, w->xid, ShapeBounding, 0, 0, rects.data(), n, ShapeSet,
                            Unsorted);
  }
  shapeErrors_.Close();
  return true;
}

void X11System::Paint(tk::WindowId id, const tk::Scene& scene) {
  NativeWindow* w = Find(id);
  if (w == nullptr) return;
  w->scene = scene;
  Redraw(*w);
}

void X11System::Redraw(NativeWindow& w) {
  // The image is the client area's: the X window, inside any frame.
  const int width =
      static_cast<int>(Extent(w.outer.right - w.outer.left - w.frame.left - w.frame.right));
  const int height =
      static_cast<int>(Extent(w.outer.bottom - w.outer.top - w.frame.top - w.frame.bottom));
  if (w.pixmap == 0 || w.pixmapWidth != width || w.pixmapHeight != height) {
    // A new image only when the size changes; the drawing context follows it.
    const Pixmap fresh = XCreatePixmap(c_.display, w.xid, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height),
                                       w.argb ? 32u : static_cast<unsigned>(c_.depth));
    if (w.draw == nullptr) {
      w.draw = w.argb ? XftDrawCreate(c_.display, fresh, c_.argbVisual, c_.argbColormap)
                      : XftDrawCreate(c_.display, fresh, c_.visual, c_.colormap);
    } else {
      XftDrawChange(w.draw, fresh);
    }
    if (w.pixmap != 0) XFreePixmap(c_.display, w.pixmap);
    w.pixmap = fresh;
    w.pixmapWidth = width;
    w.pixmapHeight = height;
  }
  painter_->Render(w.pixmap, w.draw, w.argb, width, height, *w.scene);
  // The image is the window's background, so the server itself repaints what comes into
  // view; setting it again after drawing makes the new content the background for sure.
  XSetWindowBackgroundPixmap(c_.display, w.xid, w.pixmap);
  XClearWindow(c_.display, w.xid);
}

float X11System::TextWidthPx(const tk::FontSpec& font, std::string_view utf8) {
  return fonts_->Width(font, utf8);
}

float X11System::TextHeightPx(const tk::FontSpec& font) { return fonts_->Height(font); }

SANPO_EVERY_TICK void X11System::Sleep(std::uint32_t ms) {
  fonts_->Release();  // text is drawn for a moment now and then, not on every tick
  // What the tick changed goes out before the wait, in one write; the reading is the
  // event pump's, after the wait.
  SendRequests(c_.display);
  tick_.Sleep(ms);
}

void X11System::WaitForInput(std::uint64_t deadline) {
  fonts_->Release();
  if (held_.empty()) Block(deadline);
}

void X11System::Block(std::uint64_t deadline) {
  // Sends what is buffered and reads what the server has sent; events read earlier, by a
  // reply's wait, count as well.
  tick_.Forget();
  if (XEventsQueued(c_.display, QueuedAfterFlush) > 0) return;
  pollfd connection{ConnectionNumber(c_.display), POLLIN, 0};
  for (;;) {
    int timeoutMs = -1;
    if (deadline != tk::kNoDeadline) {
      const std::uint64_t now = Milliseconds();
      if (now >= deadline) return;
      // poll waits at least this long, so the clock has reached the deadline when it ends.
      timeoutMs = static_cast<int>(std::min<std::uint64_t>(deadline - now, 1u << 30));
    }
    // Readable or hung up: the next read serves the input or reports the lost connection.
    if (poll(&connection, 1, timeoutMs) >= 0 || errno != EINTR) return;
  }
}

SANPO_EVERY_TICK std::uint64_t X11System::Milliseconds() { return tk::MonotonicMilliseconds(); }

std::int32_t X11System::SecondsOfDay() { return tk::LocalSecondsOfDay(); }

void X11System::Exit(int status) {
  CloseConnection();
  std::exit(status);
}

}  // namespace x11
